#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Certificate.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/MeshSourceType.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"
#include "vek/math3d/Matrix.h"

#include <string>

namespace vantorel {

// The certified surface of a wax-up tooth; the eight certified surfaces share their fields.
class PROJECTSCHEMA_EXPORT WaxUpTooth
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    vek::Matrix<double> Transform;
    vantorel::Mesh Mesh;
    vantorel::MeshSourceType MeshSourceType = vantorel::MeshSourceType::Unknown;
    bool BackfaceVisible = false;
    // When present, the surface stands for the certificate's technical object.
    vek::optional<vantorel::Certificate> Certificate;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const WaxUpTooth& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, WaxUpTooth& o_value);
} // namespace io

} // namespace vantorel
