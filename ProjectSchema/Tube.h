#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <string>
#include <vector>

namespace vantorel {

// A guide tube over one implant or fixation screw. Fields carry the names of their elements, so outside
// the class the records whose field shares their name are named with their class key
// (class Tube::SafeSolution).
class PROJECTSCHEMA_EXPORT Tube
{
public:
    enum class TubeType
    {
        Safe = 0,
        Regular = 1,
        Fixation = 2,
        Dummy = 3,
        // No name: a tube cannot be written until its type is set.
        NotSet = 4,
    };

    // The cylinder of the screw the tube sits over.
    class ImplantCylinderParameters
    {
    public:
        vek::Point<double, 3> CenterBottom;
        vek::Point<double, 3> CenterTop;
        double Radius = 0.0;
    };

    class MetalTubeParameters
    {
    public:
        double Length = 0.0;
        double OuterDiameter = 0.0;
        double InnerDiameter = 0.0;
        // Stored as they come; nothing opens them.
        std::string DesignStlPath;
        std::string StlPath;
    };

    // A part delivered with a tube solution.
    class Component
    {
    public:
        Uuid Id;
        std::string Name;
        std::string ShortDescription;
        std::string Tags;
        // Free text, not a tube type.
        std::string Type;
        std::string ProductionSerialId;
    };

    class SafeSolution
    {
    public:
        Uuid Id;
        double Prolongation = 0.0;
        double UsedImplantLength = 0.0;
        double DrillLength = 0.0;
        double DrillRealLength = 0.0;
        double ImplantHolderLength = 0.0;
        bool DrillDepthControl = false;
        bool ImplantDepthControl = false;
        double InnerTubeCollarThickness = 0.0;
        Tube::MetalTubeParameters MetalTubeParameters;
        std::vector<Tube::Component> Components;
        double ExactMinimalProlongation = 0.0;
        double MetalTubeMaxPenetration = 0.0;
    };

    class RegularSolution
    {
    public:
        Uuid Id;
        double DrillDiameter = 0.0;
        Tube::MetalTubeParameters MetalTubeParameters;
        Tube::Component Component;
    };

    static const std::string& GetInternalName();

    Uuid Id;
    TubeType Type = TubeType::NotSet;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    // The implant or fixation screw the tube sits over.
    Uuid ScrewId;
    Uuid GuideTypeId;
    class ImplantCylinderParameters ImplantCylinderParameters;
    double MinimalProlongation = 0.0;
    // Not tied to Type: a tube may hold both solutions, one or none.
    vek::optional<class SafeSolution> SafeSolution;
    vek::optional<class RegularSolution> RegularSolution;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Tube::TubeType& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Tube::TubeType& o_value);
// Writing refuses, before anything is written, a tube whose ids could not be read back.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Tube& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Tube& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Tube::ImplantCylinderParameters& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Tube::ImplantCylinderParameters& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Tube::MetalTubeParameters& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Tube::MetalTubeParameters& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Tube::Component& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Tube::Component& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Tube::SafeSolution& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Tube::SafeSolution& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Tube::RegularSolution& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Tube::RegularSolution& o_value);
} // namespace io

} // namespace vantorel
