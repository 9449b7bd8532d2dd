/*
 * Decides whether a triangle mesh is closed, which way it faces, and whether its back faces can be
 * left out under a given transform. GetSurfaceShape reads the corners from the source, derives
 * bounds and signed volume from them, then welds equal positions into numbers and checks that the
 * directed edges pair up. AreBackFacesHidden needs only that result and a matrix, so one shape can
 * be tested against many transforms without reading the mesh again. Doubtful cases such as
 * unpaired edges or a box touching the near plane get the cautious answer, Open or false.
 */
#include "vek/gfx/Internal/SurfaceClosure.h"

#include "vek/gfx/GeometrySource.h"
#include "vek/math3d/Matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vek {

namespace {

using SurfaceCorner = std::array<float, 3>;

// Every triangle's three corners, read pass by pass as the engine's buffers read them.
std::vector<SurfaceCorner> ReadTriangleCorners(IGeometrySource const& i_source)
{
    std::vector<SurfaceCorner> corners;
    std::size_t const primitives = i_source.GetPrimitiveCount();
    bool const shared = i_source.HasSharedVertices();
    corners.reserve(3 * primitives);
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    std::size_t loaded = 0;
    std::vector<renderdata::Vec3<float>> positions;
    std::vector<unsigned int> indices;
    while (loaded < primitives) {
        std::size_t const remaining = primitives - loaded;
        // Upper bound on the vertices this pass can need: three per remaining triangle, but with
        // shared vertices no more than the unique ones. An indexed cube with 12 triangles and 8
        // vertices gets min(36, 8) = 8.
        std::uint64_t budget = 3 * std::uint64_t(remaining);
        if (shared)
            budget = std::min<std::uint64_t>(budget, i_source.GetUniqueVertexCount());
        GeometryLoadingProgress const estimate =
            i_source.GetEstimatedProgress(progress, shared, static_cast<std::size_t>(budget), remaining);
        // The estimate only sizes the buffers, and it is capped so that a generous one cannot
        // allocate more than the remaining triangles need.
        std::size_t const maxPrimitives = std::min(estimate.GetPrimitivesLoaded(), remaining);
        std::size_t const maxVertices = std::min<std::size_t>(estimate.GetVerticesLoaded(), budget);
        positions.assign(maxVertices, renderdata::Vec3<float>());
        indices.assign(shared ? 3 * maxPrimitives : 0, 0u);
        using PositionIterator = renderdata::OutputIterator<renderdata::Vec3<float>>;
        using IndexIterator = renderdata::OutputIterator<unsigned int>;
        char* const positionBytes = reinterpret_cast<char*>(positions.data());
        char* const indexBytes = reinterpret_cast<char*>(indices.data());
        renderdata::OutputRange<unsigned int> indexRange;
        if (!indices.empty())
            indexRange = renderdata::OutputRange<unsigned int>(
                IndexIterator(indexBytes, sizeof(unsigned int)),
                IndexIterator(indexBytes + indices.size() * sizeof(unsigned int), sizeof(unsigned int)));
        renderdata::OutputRange<renderdata::Vec3<float>> positionRange;
        if (!positions.empty())
            positionRange = renderdata::OutputRange<renderdata::Vec3<float>>(
                PositionIterator(positionBytes, sizeof(renderdata::Vec3<float>)),
                PositionIterator(positionBytes + positions.size() * sizeof(renderdata::Vec3<float>),
                                 sizeof(renderdata::Vec3<float>)));
        GeometrySink const sink(maxPrimitives, indexRange, maxVertices, positionRange,
                                renderdata::OutputRange<renderdata::Vec3<float>>(),
                                renderdata::OutputRange<renderdata::Vec2<float>>(),
                                renderdata::OutputRange<renderdata::Vec4<unsigned char>>());
        // Passing the same progress object to each call lets the source continue where the
        // previous pass stopped. The counts it returns are clamped to the buffer sizes before they
        // are used as loop limits.
        GeometryLoadingProgress const written = i_source.GetGeometry(progress, sink);
        std::size_t const triangles = std::min(written.GetPrimitivesLoaded(), maxPrimitives);
        std::size_t const vertices = std::min(written.GetVerticesLoaded(), maxVertices);
        // A pass without triangles would leave the loaded count unchanged and repeat forever, so
        // reading ends with the corners gathered so far.
        if (triangles == 0)
            break;
        for (std::size_t corner = 0; corner < 3 * triangles; ++corner) {
            // Indices refer to the positions written in this same pass; without sharing, the
            // corners lie in the buffer one after another.
            std::size_t const vertex = shared ? indices[corner] : corner;
            // An index beyond the written vertices discards everything, and the empty result makes
            // the caller report an open surface with default bounds.
            if (vertex >= vertices)
                return {};
            renderdata::Vec3<float> const& position = positions[vertex];
            corners.push_back({position.x, position.y, position.z});
        }
        loaded += triangles;
    }
    return corners;
}

// Bit patterns give a strict order for every value, NaN included, which std::sort requires and
// float comparison would not provide. The order is not numeric for negative numbers, but welding
// only needs equal positions to become neighbours.
std::array<std::uint32_t, 3> CornerBits(SurfaceCorner const& i_corner)
{
    std::array<std::uint32_t, 3> bits;
    // Plus and minus zero are one place.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        float const value = i_corner[axis] == 0.0f ? 0.0f : i_corner[axis];
        std::memcpy(&bits[axis], &value, sizeof(float));
    }
    return bits;
}

// One number per distinct position, corner by corner.
std::vector<std::uint32_t> WeldCorners(std::vector<SurfaceCorner> const& i_corners)
{
    // Sorts corner indices by position so that equal positions are adjacent, then gives each run
    // one number and writes it back at the original corner. Triangles A B C and C B D, with
    // positions sorting in the order A, B, C, D, become 0 1 2 and 2 1 3.
    std::vector<std::uint32_t> order(i_corners.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    std::sort(order.begin(), order.end(), [&i_corners](std::uint32_t i_a, std::uint32_t i_b) {
        return CornerBits(i_corners[i_a]) < CornerBits(i_corners[i_b]);
    });
    std::vector<std::uint32_t> welded(i_corners.size());
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && CornerBits(i_corners[order[i]]) != CornerBits(i_corners[order[i - 1]]))
            ++next;
        welded[order[i]] = next;
    }
    return welded;
}

// Expects three numbers per triangle and returns true only if each directed edge occurs once and
// its reverse occurs too. A tetrahedron passes with 12 directed edges forming 6 opposite pairs.
bool AreEdgesPaired(std::vector<std::uint32_t> const& i_welded)
{
    std::vector<std::uint64_t> edges;
    edges.reserve(i_welded.size());
    for (std::size_t triangle = 0; 3 * triangle < i_welded.size(); ++triangle) {
        std::uint32_t const* const corners = &i_welded[3 * triangle];
        // A triangle that lost a corner to another covers no pixel.
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0])
            continue;
        // The start corner fills the upper 32 bits and the end corner the lower, so direction is
        // part of the key: 2 to 5 is 0x0000000200000005 and 5 to 2 is 0x0000000500000002. The cast
        // must come before the shift, which would otherwise overflow 32 bits.
        for (std::size_t corner = 0; corner < 3; ++corner)
            edges.push_back(std::uint64_t(corners[corner]) << 32 | corners[(corner + 1) % 3]);
    }
    if (edges.empty())
        return false;
    // Both searches below rely on this order. Equal neighbours mean two triangles run along an
    // edge the same way, through inconsistent winding or more than two triangles at one edge.
    std::sort(edges.begin(), edges.end());
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end())
        return false;
    for (std::uint64_t const edge : edges) {
        // Swapping the halves turns the edge around; a missing reverse is a border of the surface.
        std::uint64_t const reverse = (edge << 32) | (edge >> 32);
        if (!std::binary_search(edges.begin(), edges.end(), reverse))
            return false;
    }
    return true;
}

} // namespace

SurfaceShape GetSurfaceShape(IGeometrySource const& i_source)
{
    SurfaceShape shape;
    if (i_source.GetGeometryType() != GeometryType::Triangles)
        return shape;
    std::vector<SurfaceCorner> const corners = ReadTriangleCorners(i_source);
    if (corners.empty())
        return shape;

    SurfaceCorner low = corners.front();
    SurfaceCorner high = corners.front();
    double volume = 0.0;
    for (std::size_t triangle = 0; 3 * triangle + 2 < corners.size(); ++triangle) {
        SurfaceCorner const& a = corners[3 * triangle];
        SurfaceCorner const& b = corners[3 * triangle + 1];
        SurfaceCorner const& c = corners[3 * triangle + 2];
        // Adds a · (b × c), six times the signed volume of the tetrahedron from the origin to the
        // triangle; only the sign of the sum is used. The corners (1,0,0), (0,1,0), (0,0,1) give 1
        // · (1 · 1 - 0) = 1, counter-clockwise seen from outside, hence positive. Double keeps
        // each product of two floats exact.
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) +
                  double(a[1]) * (double(b[2]) * c[0] - double(b[0]) * c[2]) +
                  double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    for (SurfaceCorner const& corner : corners)
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], corner[axis]);
            high[axis] = std::max(high[axis], corner[axis]);
        }
    // Set before the closure test, so an open surface still reports its bounds.
    shape.bounds = Rect<float, 3>(Point<float, 3>(low[0], low[1], low[2]),
                                  Vector<float, 3>(high[0] - low[0], high[1] - low[1], high[2] - low[2]));
    // Zero volume leaves no side to call outward, as with a triangle and its reversed copy, whose
    // edges do pair. Testing it first also spares the sorting.
    if (!(volume != 0.0) || !AreEdgesPaired(WeldCorners(corners)))
        return shape;
    shape.closure = volume > 0.0 ? SurfaceClosure::Outward : SurfaceClosure::Inward;
    return shape;
}

bool AreBackFacesHidden(SurfaceShape const& i_shape, Matrix<float> const& i_modelToClip)
{
    if (i_shape.closure == SurfaceClosure::Open || i_shape.bounds.IsEmpty())
        return false;
    double const determinant = i_modelToClip.GetDeterminant();
    bool const mirrors = determinant < 0.0;
    // An outward surface needs a negative determinant and an inward one a positive: Outward with
    // -2 goes on, Inward with -2 returns false. A zero determinant flattens the surface and
    // decides nothing.
    if (!(determinant != 0.0) || mirrors != (i_shape.closure == SurfaceClosure::Outward))
        return false;
    // The clip-space w and near-plane distance z + w are affine in the position: true at the box's eight corners,
    // they hold inside it. A margin keeps rounding at the plane out.
    Point<float, 3> const& origin = i_shape.bounds.GetOrigin();
    Vector<float, 3> const& extent = i_shape.bounds.GetExtent();
    // The three bits of the counter choose origin or far side per axis: corner 5, binary 101,
    // takes the far x and z and the near y.
    for (int corner = 0; corner < 8; ++corner) {
        double position[4] = {origin[0] + ((corner & 1) ? extent[0] : 0.0f),
                              origin[1] + ((corner & 2) ? extent[1] : 0.0f),
                              origin[2] + ((corner & 4) ? extent[2] : 0.0f), 1.0};
        double clip[4] = {0.0, 0.0, 0.0, 0.0};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                clip[row] += double(i_modelToClip(row, column)) * position[column];
        double const w = clip[3];
        // The margin scales with w: for w = 2 the sum must exceed 0.0002, so z = -1.99 passes and
        // z = -1.9999 fails. Both tests are negated comparisons, so a NaN also returns false.
        if (!(w > 0.0) || !(clip[2] + w > 1e-4 * w))
            return false;
    }
    return true;
}

} // namespace vek
