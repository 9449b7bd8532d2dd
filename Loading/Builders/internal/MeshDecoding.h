#pragma once

#include "LoadingExport.h"

#include "VekMesh3D/ILayer3Vector3f.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vantorel {
class Mesh;
}

namespace vek {
class FaceVertexMesh;
}

namespace Loading {

struct Context;

namespace Builders {
namespace internal {

// Reports finished work units; false when the load was cancelled.
using ReportWork = std::function<bool(std::uint64_t units)>;

// Decodes the mesh record's vertex and triangle fragments into a new mesh, computes its corner normals and, when
// asked, checks it for bad edges unless hasBadEdges is already set; logs with the prefix "SurfaceBuilder: ".
// False after a logged reading failure or when a report answers that the load was cancelled.
LOADING_EXPORT bool buildMesh(const Context& context, const vantorel::Mesh& description,
                              std::shared_ptr<vek::FaceVertexMesh>& mesh,
                              std::shared_ptr<vek::ILayer3Vector3f>& normals, bool& hasBadEdges, bool checkBadEdges,
                              const ReportWork& report, const std::function<QString()>& surfaceName);

} // namespace internal
} // namespace Builders
} // namespace Loading
