/*
 * Turns the normals of a mesh into separate lines and hands them out in pieces that fit the sink.
 * A line number is mapped to a mesh point, or to a triangle corner when corner layers are present,
 * and the line runs from that point to the point plus its normal. The progress object holds how
 * many lines were delivered, so a further GetGeometry call with the same object goes on from
 * there, while the source itself stays unchanged.
 */
#include "vek/gfxgeometry/LineSegmentSourceHedgehog.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "vek/gfxgeometry/IndexedGeometryWriter.h"
#include "vek/gfxgeometry/internal/LayerSizes.h"
#include "vek/gfxgeometry/internal/LineSegmentLoadingProgress.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

namespace {

std::shared_ptr<FaceVertexMesh const> CheckedMesh(std::shared_ptr<FaceVertexMesh const> ip_mesh, char const* ip_message)
{
    if (!ip_mesh)
        throw std::invalid_argument(ip_message);
    return ip_mesh;
}

} // namespace

std::shared_ptr<LineSegmentSourceHedgehog>
LineSegmentSourceHedgehog::Create(std::shared_ptr<FaceVertexMesh const> ip_mesh, VIRenderLayerContainer i_layers)
{
    // Checks a copy before the pointer is moved on, so a null mesh fails with this message and not
    // with the constructor's.
    CheckedMesh(ip_mesh, "No mesh data passed to geometry source.");
    return std::make_shared<LineSegmentSourceHedgehog>(std::move(ip_mesh), std::move(i_layers), nullopt);
}

std::shared_ptr<LineSegmentSourceHedgehog>
LineSegmentSourceHedgehog::Create(std::shared_ptr<FaceVertexMesh const> ip_mesh, TIRenderLayerContainer i_layers)
{
    CheckedMesh(ip_mesh, "No mesh data passed to geometry source.");
    return std::make_shared<LineSegmentSourceHedgehog>(std::move(ip_mesh), nullopt, std::move(i_layers));
}

// Accepts any combination of layers: with both, the corner layers win; with neither, construction
// succeeds and GetGeometry throws std::runtime_error.
LineSegmentSourceHedgehog::LineSegmentSourceHedgehog(std::shared_ptr<FaceVertexMesh const> ip_mesh,
                                                     optional<VIRenderLayerContainer> i_vertexLayers,
                                                     optional<TIRenderLayerContainer> i_cornerLayers)
    : mp_mesh(CheckedMesh(std::move(ip_mesh), "No mesh passed to geometry source.")),
      m_vertexLayers(std::move(i_vertexLayers)), m_cornerLayers(std::move(i_cornerLayers))
{
}

// This is also the number of lines, through GetPrimitiveCount: 12 triangles with corner layers
// give 36, even where corners share a point.
std::size_t LineSegmentSourceHedgehog::GetUniqueVertexCount() const
{
    return m_cornerLayers ? 3 * mp_mesh->GetNumTriangles() : mp_mesh->GetNumPoints();
}

Flags<VertexAttribute> LineSegmentSourceHedgehog::GetAvailableVertexData() const
{
    return VertexAttribute::Position3D | VertexAttribute::Normal;
}

Rect<float, 3> LineSegmentSourceHedgehog::GetBounds() const
{
    Rect<float, 3> const bounds = mp_mesh->GetBounds();
    if (bounds.IsEmpty())
        return bounds;
    // The origin moves by -1 and the extent grows by 2, so an axis spanning 0 to 4 becomes -1 to
    // 5. Normals aren't normalized here, so their unit length is up to whoever fills the layer.
    return Rect<float, 3>(bounds.GetOrigin() - Vector<float, 3>(1.0f, 1.0f, 1.0f),
                          bounds.GetExtent() + Vector<float, 3>(2.0f, 2.0f, 2.0f));
}

GeometryLoadingProgress
LineSegmentSourceHedgehog::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                       GeometrySink const& i_sink) const
{
    Flags<VertexAttribute> const requested = i_sink.GetRequestedVertexAttributes();
    if (!IsSubset(requested, GetAvailableVertexData()))
        throw std::invalid_argument("requested vertex attributes not available from this source");
    // The directions are read whatever is requested.
    if (m_cornerLayers)
        Internal::CheckLayerSizes(VertexAttribute::Normal, *m_cornerLayers, mp_mesh->GetNumTriangles(), "triangles");
    else if (m_vertexLayers)
        Internal::CheckLayerSizes(VertexAttribute::Normal, *m_vertexLayers, mp_mesh->GetNumPoints(), "points");
    else
        throw std::runtime_error("No render data contained in hedgehog source");

    auto outputs = IndexedGeometryWriter::GeometrySinkOutputIterators::FromSink(i_sink);
    Internal::LineSegmentLoadingProgress& progress = Internal::LineSegmentLoadingProgress::GetOrCreate(io_progress);
    std::uint64_t const start = progress.count;
    // A line takes two vertices: a sink for 10 primitives and 15 vertices has room for 7 lines.
    std::uint64_t const room = std::min<std::uint64_t>(i_sink.GetMaxPrimitives(), i_sink.GetMaxVertices() / 2);
    std::uint64_t const end = std::min<std::uint64_t>(start + room, GetPrimitiveCount());
    // Two entries, because layers are read by point index and a spike has the points 0 and 1.
    VIRenderLayerContainer const up(
        std::make_shared<TIndexedLayer<Vector<float, 3>>>(2, Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    for (std::uint64_t primitive = start; primitive < end; ++primitive) {
        Point<float, 3> point;
        Vector<float, 3> normal;
        if (m_cornerLayers) {
            std::size_t const corner = primitive % 3;
            point = mp_mesh->GetPoint(mp_mesh->GetTriangle(primitive / 3).GetVertexIndex(corner));
            normal = m_cornerLayers->GetNormalLayer()->GetValueAt(primitive / 3)[corner];
        } else {
            point = mp_mesh->GetPoint(primitive);
            normal = m_vertexLayers->GetNormalLayer()->GetValueAt(primitive);
        }
        Polyline<float, 3> const spike(
            std::make_shared<PolylineData<float, 3> const>(std::vector<Point<float, 3>>{point, point + normal}, false));
        // The end position is included, so 0 to 1 writes both ends, and outputs moves on from
        // spike to spike.
        IndexedGeometryWriter::WriteSegmentVertexData(requested, spike, 0, 1, up, outputs);
    }
    // If the count already lies past the last line, end is smaller than start; taking the larger
    // makes the differences below 0 where they would otherwise wrap around.
    progress.count = std::max(end, start);
    return GeometryLoadingProgress(2 * (progress.count - start), progress.count - start);
}

} // namespace vek
