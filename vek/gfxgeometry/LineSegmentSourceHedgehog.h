#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "VekUtility/Optional.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfxgeometry/TIRenderLayerContainer.h"
#include "vek/gfxgeometry/VIRenderLayerContainer.h"

#include <memory>

namespace vek {

class FaceVertexMesh;

// A hedgehog of a mesh's normals: one separate line per mesh vertex (per-vertex layers) or per triangle corner
// (per-corner layers), from the point along its normal. Only the normal layer is read; every vertex written
// gets the normal (0, 0, 1). Threads: immutable; a progress object belongs to one load.
class VEKGFXGEOMETRYSOURCES_EXPORT LineSegmentSourceHedgehog : public IGeometrySource
{
public:
    // Throw std::invalid_argument for a null mesh.
    static std::shared_ptr<LineSegmentSourceHedgehog> Create(std::shared_ptr<FaceVertexMesh const> ip_mesh,
                                                             VIRenderLayerContainer i_layers);
    static std::shared_ptr<LineSegmentSourceHedgehog> Create(std::shared_ptr<FaceVertexMesh const> ip_mesh,
                                                             TIRenderLayerContainer i_layers);
    LineSegmentSourceHedgehog(std::shared_ptr<FaceVertexMesh const> ip_mesh,
                              optional<VIRenderLayerContainer> i_vertexLayers,
                              optional<TIRenderLayerContainer> i_cornerLayers);

    std::shared_ptr<FaceVertexMesh const> GetMesh() const { return mp_mesh; }
    optional<VIRenderLayerContainer> const& GetVIRenderData() const { return m_vertexLayers; }
    optional<TIRenderLayerContainer> const& GetTIRenderData() const { return m_cornerLayers; }

    GeometryType GetGeometryType() const override { return GeometryType::Lines; }
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override { return GetUniqueVertexCount(); }
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;
    Flags<VertexAttribute> GetAvailableVertexData() const override;
    // The mesh's box grown by 1 on every side, so that unit normals stay inside; empty for a mesh without points.
    Rect<float, 3> GetBounds() const override;

private:
    std::shared_ptr<FaceVertexMesh const> mp_mesh;
    optional<VIRenderLayerContainer> m_vertexLayers;
    optional<TIRenderLayerContainer> m_cornerLayers;
};

} // namespace vek
