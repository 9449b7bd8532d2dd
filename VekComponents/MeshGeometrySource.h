#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx/GeometrySource.h"

#include <memory>

namespace vek {
class FaceVertexMesh;
}

namespace VekComponents {

// A face-vertex mesh seen by the engine as a triangle source of positions and indices only, delivered in one pass.
//
// Threads: the mesh is shared with its creator and must not change while the engine loads it.
class VEKCOMPONENTS_EXPORT MeshGeometrySource : public vek::IGeometrySource
{
public:
    explicit MeshGeometrySource(std::shared_ptr<vek::FaceVertexMesh> mesh);
    ~MeshGeometrySource() override;

    vek::GeometryType GetGeometryType() const override;
    bool HasSharedVertices() const override;
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    // A sink too small for the whole mesh is fatal: the mesh is never split over passes.
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             vek::GeometrySink const& i_sink) const override;
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override;
    vek::Rect<float, 3> GetBounds() const override;

private:
    std::shared_ptr<vek::FaceVertexMesh> m_mesh;
};

} // namespace VekComponents
