#pragma once

#include "ProjectSchemaExport.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>

namespace vek {
class FaceVertexMesh;
}

// Binary mesh fragments, without header, count or padding. Vertex records: x, y, z as signed 32-bit
// little-endian integers, each the single-precision coordinate times 10000 truncated toward zero.
// Triangle records: three unsigned 32-bit little-endian point indices. Failures show in the stream's
// state; these functions touch only the stream and mesh given, so any thread may call them.
namespace vantorel {
namespace io {

// Stops with the stream failed at a coordinate that is NaN or whose stored integer would leave the
// signed 32-bit range, before any byte of that vertex is written.
PROJECTSCHEMA_EXPORT std::ostream& WriteVerticesToStream(std::ostream& io_stream,
                                                         const std::shared_ptr<const vek::FaceVertexMesh>& ip_mesh);
PROJECTSCHEMA_EXPORT std::ostream& WriteTrianglesToStream(std::ostream& io_stream,
                                                          const std::shared_ptr<const vek::FaceVertexMesh>& ip_mesh);

// Appends up to i_count vertices; a short stream leaves the mesh with the vertices read completely before.
PROJECTSCHEMA_EXPORT std::istream& ReadVerticesFromStream(std::istream& io_stream,
                                                          const std::shared_ptr<vek::FaceVertexMesh>& iop_mesh,
                                                          std::size_t i_count);
// Appends up to i_count triangles; a triangle naming a point the mesh does not have fails the stream and
// is not added.
PROJECTSCHEMA_EXPORT std::istream& ReadTrianglesFromStream(std::istream& io_stream,
                                                           const std::shared_ptr<vek::FaceVertexMesh>& iop_mesh,
                                                           std::size_t i_count);

} // namespace io
} // namespace vantorel
