#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "VekUtility/Optional.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"
#include "vek/gfxgeometry/VIRenderLayerContainer.h"
#include "vek/math3d/Lazy.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vek {

class FaceVertexMesh;
class TriangleRegionGrowProgress;

// The engine's geometry source over a face-vertex mesh: positions from the mesh, everything else from per-vertex
// layers (shared vertices, written indexed) or per-corner layers (three vertices of their own per triangle).
// Written whole when the sink is large enough, otherwise resumably in parts: in mesh order into unindexed sinks,
// or triangle by triangle, seeded as the last estimate prepared, into indexed ones.
// Threads: every IGeometrySource operation may run on several threads for different loads; a progress object
// belongs to one load. The layer sets are replaced only while no load runs.
class VEKGFXGEOMETRYSOURCES_EXPORT TriangleSourceFVMesh : public IGeometrySource
{
public:
    // Throw std::invalid_argument for a null mesh.
    static std::shared_ptr<TriangleSourceFVMesh> Create(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                                        VIRenderLayerContainer i_layers);
    static std::shared_ptr<TriangleSourceFVMesh> Create(std::shared_ptr<FaceVertexMesh> ip_mesh,
                                                        TIRenderLayerContainer i_layers);
    // Throws std::invalid_argument for a null mesh or when neither layer set is given.
    TriangleSourceFVMesh(std::shared_ptr<FaceVertexMesh> ip_mesh, optional<VIRenderLayerContainer> i_vertexLayers,
                         optional<TIRenderLayerContainer> i_cornerLayers);
    ~TriangleSourceFVMesh() override;

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    bool HasSharedVertices() const override { return !m_cornerLayers.has_value(); }
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    // Checks the request and every layer it reads (its size against the mesh) before writing anything:
    // std::invalid_argument for attributes or layers that are missing or of the wrong size.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;
    Flags<VertexAttribute> GetAvailableVertexData() const override;
    Rect<float, 3> GetBounds() const override;

    // Whole triangles, each with three vertices and three indices of its own, within the sink's limits.
    GeometryLoadingProgress GetGeometrySegment(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                               GeometrySink const& i_sink) const;

    std::shared_ptr<FaceVertexMesh> GetMesh() const { return mp_mesh; }
    optional<VIRenderLayerContainer>& GetVIRenderData() { return m_vertexLayers; }
    optional<VIRenderLayerContainer> const& GetVIRenderData() const { return m_vertexLayers; }
    optional<TIRenderLayerContainer>& GetTIRenderData() { return m_cornerLayers; }
    optional<TIRenderLayerContainer> const& GetTIRenderData() const { return m_cornerLayers; }

protected:
    GeometryLoadingProgress GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                  bool i_sharedVertices, std::size_t i_maxVertices,
                                                  std::size_t i_maxPrimitives) const override;

private:
    using VertexTriangles = TIndexedLayer<std::vector<std::uint32_t>>;

    TriangleRegionGrowProgress&
    GetOrCreateProgress(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress) const;
    void CheckLayers(Flags<VertexAttribute> i_requested, bool i_cornerLayers) const;

    std::shared_ptr<FaceVertexMesh> mp_mesh;
    optional<VIRenderLayerContainer> m_vertexLayers;
    optional<TIRenderLayerContainer> m_cornerLayers;
    Lazy<std::shared_ptr<VertexTriangles const>> m_vertexTriangles;
};

} // namespace vek
