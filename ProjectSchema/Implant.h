#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/ImplantLibraryModel.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/ScrewParametricModel.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Matrix.h"

#include <string>

namespace vantorel {

// A planned implant.
class PROJECTSCHEMA_EXPORT Implant
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    vantorel::ImplantLibraryModel ImplantLibraryModel;
    vantorel::ScrewParametricModel ScrewParametricModel;
    Uuid RestorativeSpaceId;
    vek::optional<Uuid> AbutmentId;
    // -1 for none.
    int ToothIndex = -1;
};

namespace io {
// Writing refuses, before anything is written, an implant whose ids could not be read back.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Implant& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Implant& o_value);
} // namespace io

} // namespace vantorel
