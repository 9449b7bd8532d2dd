/*
 * Feeds the two triangles of a quad to a geometry sink, in one call or over several when the sink
 * has room for only one. The caller owns the progress object: GetGeometry creates it when empty,
 * reads from it where to resume and stores the new count, while GetEstimatedProgress_ only looks
 * at it. Both count whole triangles, and each triangle is written with its own three vertices.
 */
#include "vek/gfx/QuadTriangleSource.h"

#include "vek/math3d/GetNormalized.h"

#include <algorithm>

namespace vek {

namespace {

struct PrimitivesWritten : IInternalGeometryLoadingProgress
{
    std::size_t count = 0;
};

// Indices into the corners; both triangles start at corner 0, so the quad is split along the
// diagonal from corner 0 to corner 2.
constexpr std::size_t kCornersOfTriangle[2][3] = {{0, 1, 2}, {0, 2, 3}};

// Null progress, or progress of another type, counts as nothing written.
std::size_t WrittenSoFar(std::unique_ptr<IInternalGeometryLoadingProgress> const& ip_progress)
{
    auto const* written = dynamic_cast<PrimitivesWritten const*>(ip_progress.get());
    return written ? std::min<std::size_t>(written->count, 2) : 0;
}

renderdata::Vec3<float> ToVec3(Point<float, 3> const& i_point)
{
    return {i_point[0], i_point[1], i_point[2]};
}

} // namespace

QuadTriangleSource::QuadTriangleSource(std::array<CornerPoint, 4> const& i_corners)
    : m_corners(i_corners), m_bounds(i_corners[0].position, Vector<float, 3>())
{
    for (std::size_t corner = 1; corner < 4; ++corner)
        m_bounds += m_corners[corner].position;
}

std::shared_ptr<QuadTriangleSource> QuadTriangleSource::Create(CornerPoint const& i_corner1,
                                                               CornerPoint const& i_corner2,
                                                               CornerPoint const& i_corner3,
                                                               CornerPoint const& i_corner4)
{
    return std::shared_ptr<QuadTriangleSource>(
        new QuadTriangleSource(std::array<CornerPoint, 4>{i_corner1, i_corner2, i_corner3, i_corner4}));
}

std::shared_ptr<QuadTriangleSource> QuadTriangleSource::CreateFullscreen(SizePixels i_workingSize,
                                                                         SizePixels i_allocationSize)
{
    // A working size of 800 x 600 in a 1024 x 1024 allocation gives su = 0.78125 and sv =
    // 0.5859375, so the coordinates span only the used part.
    float const su = static_cast<float>(i_workingSize.GetWidth()) / static_cast<float>(i_allocationSize.GetWidth());
    float const sv = static_cast<float>(i_workingSize.GetHeight()) / static_cast<float>(i_allocationSize.GetHeight());
    return Create(CornerPoint(Point<float, 3>(-1.0f, 1.0f, 0.0f), 0.0f, sv),
                  CornerPoint(Point<float, 3>(-1.0f, -1.0f, 0.0f), 0.0f, 0.0f),
                  CornerPoint(Point<float, 3>(1.0f, -1.0f, 0.0f), su, 0.0f),
                  CornerPoint(Point<float, 3>(1.0f, 1.0f, 0.0f), su, sv));
}

Flags<VertexAttribute> QuadTriangleSource::GetAvailableVertexData() const
{
    return VertexAttribute::Position3D | VertexAttribute::Normal | VertexAttribute::TextureCoords2D;
}

GeometryLoadingProgress
QuadTriangleSource::GetEstimatedProgress_(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress, bool,
                                          std::size_t i_maxVertices, std::size_t i_maxPrimitives) const
{
    std::size_t const written = WrittenSoFar(io_progress);
    // Room for 5 vertices gives 5 / 3 = 1 triangle; once one triangle is written, at most 2 - 1 =
    // 1 remains.
    std::size_t const triangles = std::min({i_maxVertices / 3, i_maxPrimitives, std::size_t(2) - written});
    return GeometryLoadingProgress(3 * triangles, triangles);
}

GeometryLoadingProgress QuadTriangleSource::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                                        GeometrySink const& i_sink) const
{
    if (!io_progress)
        io_progress = std::make_unique<PrimitivesWritten>();
    // A progress object of another type throws std::bad_cast here.
    auto& written = dynamic_cast<PrimitivesWritten&>(*io_progress);
    std::size_t const first = std::min<std::size_t>(written.count, 2);
    // Clamping the sink's limit to 2 before adding keeps the sum from overflowing. With room for
    // one triangle, successive calls cover 0 to 1, then 1 to 2, then nothing.
    std::size_t const end = std::min<std::size_t>(first + std::min<std::size_t>(i_sink.GetMaxPrimitives(), 2), 2);

    auto positions = i_sink.GetPosition3D().begin();
    auto normals = i_sink.GetNormal().begin();
    auto texCoords = i_sink.GetTexCoords2D().begin();
    for (std::size_t triangle = first; triangle < end; ++triangle) {
        CornerPoint const& a = m_corners[kCornersOfTriangle[triangle][0]];
        CornerPoint const& b = m_corners[kCornersOfTriangle[triangle][1]];
        CornerPoint const& c = m_corners[kCornersOfTriangle[triangle][2]];
        // An attribute whose range is empty is skipped, so its iterator is never written through.
        if (!i_sink.GetPosition3D().IsEmpty())
            for (CornerPoint const* corner : {&a, &b, &c})
                positions.Write(ToVec3(corner->position));
        if (!i_sink.GetNormal().IsEmpty()) {
            // One flat normal per triangle, its side set by the corner order: for the first
            // fullscreen triangle the edges (0, -2, 0) and (2, -2, 0) give (0, 0, 4), normalized
            // to (0, 0, 1).
            Vector<float, 3> const n = GetNormalized(Cross(b.position - a.position, c.position - a.position));
            for (int vertex = 0; vertex < 3; ++vertex)
                normals.Write({n[0], n[1], n[2]});
        }
        if (!i_sink.GetTexCoords2D().IsEmpty())
            for (CornerPoint const* corner : {&a, &b, &c})
                texCoords.Write({corner->u, corner->v});
    }
    written.count = end;
    return GeometryLoadingProgress(3 * (end - first), end - first);
}

} // namespace vek
