#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Signer.h"
#include "ProjectSchema/SupportType.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

#include <string>
#include <vector>

namespace vantorel {

// The surgical guide produced for the planning. Fields carry the names of their elements, so outside the
// class the records whose field shares their name are named with their class key
// (class VantorelGuide::BuildParameters).
class PROJECTSCHEMA_EXPORT VantorelGuide
{
public:
    enum class UndercutRemovalVectorType
    {
        Automatic = 0,
        CustomAngle = 1,
        CustomVector = 2,
    };

    enum class OverlapType
    {
        Automatic = 0,
        Custom = 1,
    };

    class CustomOverlapParameters
    {
    public:
        double BuccalOverlap = 0.0;
        double LingualOverlap = 0.0;
        double LeftOverlap = 0.0;
        double RightOverlap = 0.0;
    };

    // The optional values are not tied to the enumerations beside them.
    class BuildParameters
    {
    public:
        vantorel::SupportType SupportType = vantorel::SupportType::NotSet;
        // The surface the guide rests on.
        ObjectReference SupportingObject;
        Uuid GuideFamilyId;
        bool SpeedPath = false;
        std::vector<Uuid> ImplantIds;
        double PolymerTubeThickness = 0.0;
        double GuideThickness = 0.0;
        VantorelGuide::UndercutRemovalVectorType UndercutRemovalVectorType =
            VantorelGuide::UndercutRemovalVectorType::Automatic;
        vek::optional<double> UndercutRemovalCustomAngle;
        vek::optional<vek::Vector<double, 3>> UndercutRemovalCustomVector;
        VantorelGuide::OverlapType OverlapType = VantorelGuide::OverlapType::Automatic;
        vek::optional<VantorelGuide::CustomOverlapParameters> CustomOverlapParameters;
    };

    class OrderInformation
    {
    public:
        ObjectReference ViewableSupportingObject;
        // -1 when not given.
        int ToothExtractionCount = -1;
        vantorel::Signer Signer;
    };

    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    // In order.
    std::vector<Uuid> TubeIds;
    std::string ReportLabel;
    class BuildParameters BuildParameters;
    class OrderInformation OrderInformation;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VantorelGuide::UndercutRemovalVectorType& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VantorelGuide::UndercutRemovalVectorType& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VantorelGuide::OverlapType& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VantorelGuide::OverlapType& o_value);
// Writing refuses, before anything is written, a guide whose ids could not be read back.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VantorelGuide& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VantorelGuide& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class VantorelGuide::BuildParameters& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class VantorelGuide::BuildParameters& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VantorelGuide::CustomOverlapParameters& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VantorelGuide::CustomOverlapParameters& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class VantorelGuide::OrderInformation& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class VantorelGuide::OrderInformation& o_value);
} // namespace io

} // namespace vantorel
