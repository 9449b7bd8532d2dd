/*
 * Turns the points of a point cloud into flat shapes across their normals: one triangle per point,
 * or one indexed square made of two triangles. GetGeometry takes the size of a pass from the
 * sink's primitive limit and lets PointPass fetch positions and normals into temporary arrays.
 * PointFrame then spans a plane at a point, and the corners go out through the sink's iterators in
 * order. The caller's progress object wraps the point cloud's own, so a load in several passes
 * must hand the same object back each time.
 */
#include "vek/gfx/TriangleSourcePointCloud.h"

#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace vek {

using renderdata::OutputIterator;
using renderdata::OutputRange;
using renderdata::Vec3;

// A range with room in it counts as a request, so the flags follow from the buffers given and
// can't disagree with them.
Flags<VertexAttribute> PointCloudGeometrySink::GetRequestedVertexAttributes() const
{
    Flags<VertexAttribute> requested;
    if (!m_position3D.IsEmpty())
        requested |= VertexAttribute::Position3D;
    if (!m_normal.IsEmpty())
        requested |= VertexAttribute::Normal;
    return requested;
}

namespace {

// The plane across a point's normal: a local (x, y) goes to origin + x xAxis + y yAxis.
struct PointFrame
{
    Vector<float, 3> origin;
    Vector<float, 3> xAxis;
    Vector<float, 3> yAxis;
    Vec3<float> normal;

    PointFrame(Vec3<float> const& i_position, Vec3<float> const& i_normal)
        : origin(i_position.x, i_position.y, i_position.z)
    {
        // The unit normal m serves as the third axis, so the length of the incoming normal does
        // not change the size of the shape.
        Vector<float, 3> const m = GetNormalized(Vector<float, 3>(i_normal.x, i_normal.y, i_normal.z));
        // The helper axis must not be nearly parallel to m, or the cross product would shrink
        // towards zero and could not be normalised reliably. X is the usual helper; a normal
        // within 0.999 of the x axis takes negative y instead.
        bool const alongX = std::fabs(static_cast<double>(m[0])) > 0.999;
        Vector<float, 3> const a = alongX ? Vector<float, 3>(0.0f, -1.0f, 0.0f) : Vector<float, 3>(1.0f, 0.0f, 0.0f);
        yAxis = GetNormalized(Cross(m, a));
        // The order of both products makes xAxis, yAxis and m right-handed. For the normal (0, 0,
        // 1), yAxis becomes (0, 1, 0) and xAxis (1, 0, 0), so corners that run counter-clockwise
        // in (x, y) also do so seen from the tip of the normal.
        xAxis = GetNormalized(Cross(yAxis, m));
        normal = {m[0], m[1], m[2]};
    }

    Vec3<float> At(float i_x, float i_y) const
    {
        Vector<float, 3> const p = origin + i_x * xAxis + i_y * yAxis;
        return {p[0], p[1], p[2]};
    }
};

// Asks the point cloud for the points of one pass into arrays of i_points zeroed slots.
struct PointPass
{
    std::vector<Vec3<float>> positions;
    std::vector<Vec3<float>> normals;

    PointPass(IPointCloudGeometrySource const& i_source, std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
              std::size_t i_points)
        : positions(i_points, Vec3<float>{0.0f, 0.0f, 0.0f}), normals(i_points, Vec3<float>{0.0f, 0.0f, 0.0f})
    {
        // A null progress marks the first pass. On later passes the cast below is unchecked, so
        // the object must be one created here and not that of another kind of source.
        if (!io_progress)
            io_progress = std::make_unique<GeneratedTrianglesWrittenProgress>();
        auto& progress = static_cast<GeneratedTrianglesWrittenProgress&>(*io_progress);
        // Normals are requested even when the caller wants none, because PointFrame needs them to
        // orient the shape. The ranges point into the two vectors, which must not be resized while
        // the source writes.
        i_source.GetGeometry(progress.p_pointProgress,
                             PointCloudGeometrySink(i_points, Range(positions), Range(normals)));
    }

    static OutputRange<Vec3<float>> Range(std::vector<Vec3<float>>& io_values)
    {
        // The iterators step in bytes, so the end lies size times sizeof(Vec3<float>) bytes after
        // the start.
        char* const p_begin = reinterpret_cast<char*>(io_values.data());
        return OutputRange<Vec3<float>>(
            OutputIterator<Vec3<float>>(p_begin, sizeof(Vec3<float>)),
            OutputIterator<Vec3<float>>(p_begin + io_values.size() * sizeof(Vec3<float>), sizeof(Vec3<float>)));
    }
};

} // namespace

PointCloudTriangleSourceBase::PointCloudTriangleSourceBase(std::shared_ptr<IPointCloudGeometrySource> const& ip_source)
    : mp_source(ip_source)
{
    // Rejecting null here lets the other methods use mp_source without a check.
    if (!mp_source)
        throw std::invalid_argument("ip_source cannot be null");
}

Flags<VertexAttribute> PointCloudTriangleSourceBase::GetAvailableVertexData() const
{
    return VertexAttribute::Position3D | VertexAttribute::Normal;
}

Rect<float, 3> PointCloudTriangleSourceBase::GetBounds() const
{
    return mp_source->GetBounds();
}

std::shared_ptr<TriangleSourcePointCloud>
TriangleSourcePointCloud::Create(std::shared_ptr<IPointCloudGeometrySource> const& ip_source)
{
    // The inherited constructor is not public, so std::make_shared could not call it.
    return std::shared_ptr<TriangleSourcePointCloud>(new TriangleSourcePointCloud(ip_source));
}

std::size_t TriangleSourcePointCloud::GetUniqueVertexCount() const
{
    return 3 * mp_source->GetPointCount();
}

std::size_t TriangleSourcePointCloud::GetPrimitiveCount() const
{
    return mp_source->GetPointCount();
}

GeometryLoadingProgress
TriangleSourcePointCloud::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                      GeometrySink const& i_sink) const
{
    std::size_t const count = i_sink.GetMaxPrimitives();
    PointPass const pass(*mp_source, io_progress, count);
    if (i_sink.GetPosition3D().IsEmpty())
        throw std::runtime_error("There is no space to write positions.");
    float const size = mp_source->GetPointSize();
    OutputIterator<Vec3<float>> position = i_sink.GetPosition3D().begin();
    OutputIterator<Vec3<float>> normal = i_sink.GetNormal().begin();
    // Normals are optional in the sink; its normal iterator is written only when that range has
    // room.
    bool const writeNormals = !i_sink.GetNormal().IsEmpty();
    for (std::size_t k = 0; k < count; ++k) {
        PointFrame const frame(pass.positions[k], pass.normals[k]);
        // An equilateral triangle centred on the point, its corners 2 * size away and its edges
        // size away, so a disc of radius size just fits inside. With size 1 the corners are (0,
        // 2), (-1.732, -1) and (1.732, -1), counter-clockwise seen from the normal's side.
        position.Write(frame.At(0.0f, 2.0f * size));
        position.Write(frame.At(-1.732f * size, -size));
        position.Write(frame.At(1.732f * size, -size));
        if (writeNormals)
            for (int corner = 0; corner < 3; ++corner)
                normal.Write(frame.normal);
    }
    // No vertex is shared, so 10 primitives report 30 vertices.
    return GeometryLoadingProgress(3 * count, count);
}

std::shared_ptr<TriangleSourcePointCloudRects>
TriangleSourcePointCloudRects::Create(std::shared_ptr<IPointCloudGeometrySource> const& ip_source)
{
    return std::shared_ptr<TriangleSourcePointCloudRects>(new TriangleSourcePointCloudRects(ip_source));
}

std::size_t TriangleSourcePointCloudRects::GetUniqueVertexCount() const
{
    return 4 * mp_source->GetPointCount();
}

std::size_t TriangleSourcePointCloudRects::GetPrimitiveCount() const
{
    return 2 * mp_source->GetPointCount();
}

GeometryLoadingProgress
TriangleSourcePointCloudRects::GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                           GeometrySink const& i_sink) const
{
    std::size_t const slots = i_sink.GetMaxPrimitives();
    PointPass const pass(*mp_source, io_progress, slots);
    if (i_sink.GetPosition3D().IsEmpty())
        throw std::runtime_error("There is no space to write positions.");
    if (i_sink.GetPrimitiveVertices().IsEmpty())
        throw std::runtime_error("Can't generate non-indexed geometry");
    // The point size is the full side of the square, while for the triangles it is the radius of
    // the inner disc.
    float const half = 0.5f * mp_source->GetPointSize();
    // Each square takes two primitives: a limit of 7 gives 3 squares, reported as 12 vertices and
    // 6 primitives.
    std::size_t const squares = slots / 2;
    OutputIterator<Vec3<float>> position = i_sink.GetPosition3D().begin();
    OutputIterator<Vec3<float>> normal = i_sink.GetNormal().begin();
    OutputIterator<unsigned int> index = i_sink.GetPrimitiveVertices().begin();
    bool const writeNormals = !i_sink.GetNormal().IsEmpty();
    for (std::size_t k = 0; k < squares; ++k) {
        PointFrame const frame(pass.positions[k], pass.normals[k]);
        position.Write(frame.At(-half, -half));
        position.Write(frame.At(half, -half));
        position.Write(frame.At(-half, half));
        position.Write(frame.At(half, half));
        // Indices count from the first vertex of this pass. Square 2 starts at 8 and writes 9, 10,
        // 8 and 9, 11, 10; both triangles share the diagonal 1-2 and run counter-clockwise seen
        // from the normal's side.
        unsigned int const first = static_cast<unsigned int>(4 * k);
        for (unsigned int corner : {1u, 2u, 0u, 1u, 3u, 2u})
            index.Write(first + corner);
        if (writeNormals)
            for (int corner = 0; corner < 4; ++corner)
                normal.Write(frame.normal);
    }
    // An odd last primitive would be half a square: it is neither written nor reported.
    return GeometryLoadingProgress(4 * squares, 2 * squares);
}

} // namespace vek
