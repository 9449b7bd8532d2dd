/*
 * Declares a plain record that keeps one transform beside two separate meshes, and the pair of
 * io::Process overloads through which an archive writes or reads it as a whole.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

#include <string>

namespace vantorel {

// A bone graft: a lower and an upper surface.
class PROJECTSCHEMA_EXPORT BoneGraft
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    // The record holds one matrix, not one per mesh, so a change here concerns the graft as a
    // unit.
    vek::Matrix<double> Transform;
    vantorel::Mesh BottomMesh;
    vantorel::Mesh TopMesh;
    vek::Vector<double, 3> UndercutDirection;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const BoneGraft& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, BoneGraft& o_value);
} // namespace io

} // namespace vantorel
