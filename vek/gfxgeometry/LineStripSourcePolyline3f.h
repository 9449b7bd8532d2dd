#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfxgeometry/VIRenderLayerContainer.h"
#include "vek/math3d/Polyline.h"

#include <memory>

namespace vek {

// A polyline as one line strip, with per-point layers looked up by point index (a closed polyline's last
// vertex repeats point 0 with its values). Each call's vertices form a strip of their own, starting again at
// the vertex where the previous call ended. Threads: immutable; a progress object belongs to one load.
class VEKGFXGEOMETRYSOURCES_EXPORT LineStripSourcePolyline3f : public IGeometrySource
{
public:
    static std::shared_ptr<LineStripSourcePolyline3f> Create(Polyline<float, 3> const& i_polyline,
                                                             VIRenderLayerContainer i_layers);
    LineStripSourcePolyline3f(Polyline<float, 3> const& i_polyline, VIRenderLayerContainer i_layers);

    Polyline<float, 3> GetPolyline() const { return m_polyline; }
    VIRenderLayerContainer const& GetVIRenderData() const { return m_layers; }
    VIRenderLayerContainer& GetVIRenderData() { return m_layers; }

    GeometryType GetGeometryType() const override { return GeometryType::LineStrip; }
    bool HasSharedVertices() const override { return false; }
    // The distinct points; a closed polyline's repeated first point is not counted.
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;
    Flags<VertexAttribute> GetAvailableVertexData() const override;
    Rect<float, 3> GetBounds() const override;

protected:
    GeometryLoadingProgress GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                  bool i_sharedVertices, std::size_t i_maxVertices,
                                                  std::size_t i_maxPrimitives) const override;

private:
    Polyline<float, 3> m_polyline;
    VIRenderLayerContainer m_layers;
};

} // namespace vek
