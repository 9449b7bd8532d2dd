/*
 * Delivers a polyline as line strips, in as many pieces as the sink's limits require. The progress
 * object holds the number of segments delivered: GetGeometry reads it, writes the vertices of the
 * next segments and stores the new count. Points and layer values are both found through the
 * polyline's index sequence, so a point that occurs twice brings the same values each time.
 */
#include "vek/gfxgeometry/LineStripSourcePolyline3f.h"

#include "vek/gfxgeometry/IndexedGeometryWriter.h"
#include "vek/gfxgeometry/internal/LayerSizes.h"
#include "vek/gfxgeometry/internal/LineSegmentLoadingProgress.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

std::shared_ptr<LineStripSourcePolyline3f> LineStripSourcePolyline3f::Create(Polyline<float, 3> const& i_polyline,
                                                                             VIRenderLayerContainer i_layers)
{
    return std::make_shared<LineStripSourcePolyline3f>(i_polyline, std::move(i_layers));
}

LineStripSourcePolyline3f::LineStripSourcePolyline3f(Polyline<float, 3> const& i_polyline,
                                                     VIRenderLayerContainer i_layers)
    : m_polyline(i_polyline), m_layers(std::move(i_layers))
{
}

std::size_t LineStripSourcePolyline3f::GetUniqueVertexCount() const
{
    // The index sequence of a closed polyline ends with its first point again: 0, 1, 2, 0 has four
    // positions but three distinct points.
    std::size_t const positions = m_polyline.GetData()->GetIndices().size();
    return m_polyline.IsClosed() ? positions - 1 : positions;
}

std::size_t LineStripSourcePolyline3f::GetPrimitiveCount() const
{
    return m_polyline.GetData()->GetSegmentCount();
}

Flags<VertexAttribute> LineStripSourcePolyline3f::GetAvailableVertexData() const
{
    return m_layers.GetAvailableRenderData() | VertexAttribute::Position3D;
}

// Grows a default box point by point; without points that default box is returned.
Rect<float, 3> LineStripSourcePolyline3f::GetBounds() const
{
    Rect<float, 3> bounds;
    for (Point<float, 3> const& point : m_polyline.GetPointSequence())
        bounds += point;
    return bounds;
}

GeometryLoadingProgress
LineStripSourcePolyline3f::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                       GeometrySink const& i_sink) const
{
    Flags<VertexAttribute> const requested = i_sink.GetRequestedVertexAttributes();
    if (!IsSubset(requested, GetAvailableVertexData()))
        throw std::invalid_argument("requested vertex attributes not available from this source");
    IndexedGeometryWriter::ValidateInputAgainstFlags(requested, m_layers);
    // The layers can be changed through the non-const GetVIRenderData, so they are checked on each
    // load. Their length is compared with the stored points, not with the index positions, because
    // values are looked up by point index.
    Internal::CheckLayerSizes(requested, m_layers, m_polyline.GetData()->GetPoints()->GetPoints().size(), "points");

    auto outputs = IndexedGeometryWriter::GeometrySinkOutputIterators::FromSink(i_sink);
    Internal::LineSegmentLoadingProgress& progress = Internal::LineSegmentLoadingProgress::GetOrCreate(io_progress);
    std::uint64_t const start = progress.count;
    // A strip of m lines needs m + 1 vertex slots.
    std::uint64_t const room = i_sink.GetMaxVertices() == 0
                                   ? 0
                                   : std::min<std::uint64_t>(i_sink.GetMaxPrimitives(), i_sink.GetMaxVertices() - 1);
    // Take five segments and a sink for 4 vertices and 10 primitives: room is 3, so the first call
    // writes positions 0 to 3 and the second 3 to 5, repeating position 3. The zero test above
    // keeps the unsigned subtraction from wrapping to a huge room.
    std::uint64_t const end = std::min<std::uint64_t>(start + room, GetPrimitiveCount());
    // Nothing left (or no room): no strip, not the lone vertex where the last one ended.
    if (end <= start)
        return GeometryLoadingProgress();
    IndexedGeometryWriter::WriteSegmentVertexData(requested, m_polyline, start, end, m_layers, outputs);
    progress.count = end;
    return GeometryLoadingProgress(end - start + 1, end - start);
}

GeometryLoadingProgress
LineStripSourcePolyline3f::GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                 bool i_sharedVertices, std::size_t i_maxVertices,
                                                 std::size_t i_maxPrimitives) const
{
    std::uint64_t const primitives = GetPrimitiveCount();
    // An existing progress object is rewound, so a later GetGeometry with it starts at the first
    // segment, and the whole strip is reported whatever the limits are. When there is none, none
    // is created.
    if (io_progress) {
        Internal::LineSegmentLoadingProgress::GetOrCreate(io_progress).count = 0;
        return GeometryLoadingProgress(primitives + 1, primitives);
    }
    if (i_sharedVertices)
        return GeometryLoadingProgress(primitives + 1, primitives);
    return GeometryLoadingProgress(std::min<std::uint64_t>(primitives + 1, i_maxVertices),
                                   std::min<std::uint64_t>(primitives, i_maxPrimitives));
}

} // namespace vek
