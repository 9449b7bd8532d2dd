#pragma once

#include "ProjectSchema/AbutmentLibraryModel.h"
#include "ProjectSchema/AbutmentParametricModel.h"
#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"

#include <string>

namespace vantorel {

// An abutment mounted on an implant. The field PlacementType shares its name with its enumeration, so
// outside the class the enumeration is named enum Abutment::PlacementType (its values stay
// Abutment::PlacementType::Custom and so on).
class PROJECTSCHEMA_EXPORT Abutment
{
public:
    enum class PlacementType
    {
        Automatic = 0,
        Lingual = 1,
        Buccal = 2,
        Custom = 3,
    };

    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    enum PlacementType PlacementType = PlacementType::Automatic;
    double RotationAngle = 0.0;
    double SchematicOffset = 0.0;
    vantorel::AbutmentLibraryModel AbutmentLibraryModel;
    vantorel::AbutmentParametricModel AbutmentParametricModel;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const enum Abutment::PlacementType& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, enum Abutment::PlacementType& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Abutment& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Abutment& o_value);
} // namespace io

} // namespace vantorel
