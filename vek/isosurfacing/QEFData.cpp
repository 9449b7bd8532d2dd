/*
 * Computes the records of one octree cell in a fixed chain: corner values, then edge crossings
 * with normals, then a vertex per face, then the cell's own vertex. Faces and cube both minimise
 * the error of their edge crossings and move the result onto the surface by Newton steps. If that
 * fails, marching cubes on a grid of quarter-cell voxels looks for a point, and if no crossing was
 * usable, the corner closest to zero is taken. Everything is in unit-cube coordinates.
 */
#include "vek/isosurfacing/QEFData.h"

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/NewtonRoot.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/internal/QEFMatrix.h"
#include "vek/isosurfacing/internal/TriangleProcessorFindOptimalQEFPoint.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeSpace.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/RootFinding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace vek {
namespace Isosurfacing {

namespace {

constexpr double singularThreshold = 0.02;
// Limits the Newton search of faces and cubes alike; a search that needs more steps goes to the
// fallback.
constexpr unsigned newtonSteps = 10;

Rect<double, 3> CellBox(const octree::IndexStack& i_cell)
{
    // At level 2 the edge is 0.25, so x = 3 spans 0.75 to 1. Powers of two make these products
    // exact, so neighbouring cells agree on their shared corners. The shift needs a level below
    // 32.
    const double edge = 1.0 / static_cast<double>(std::uint32_t(1) << i_cell.GetLevel());
    return Rect<double, 3>(Point<double, 3>(i_cell.GetX() * edge, i_cell.GetY() * edge, i_cell.GetZ() * edge),
                           Vector<double, 3>(edge, edge, edge));
}

Point<double, 3> CornerPosition(const Rect<double, 3>& i_box, std::uint32_t i_vertex)
{
    return TriangleProcessorFindOptimalQEFPoint::ElementRect(i_box, i_vertex).GetOrigin();
}

bool IsFinite(const Point<double, 3>& i_point)
{
    return std::isfinite(i_point[0]) && std::isfinite(i_point[1]) && std::isfinite(i_point[2]);
}

// Bounds included; only strict comparisons reject.
bool Contains(const Rect<double, 3>& i_rect, const Point<double, 3>& i_point)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        // A NaN coordinate fails both comparisons and so counts as inside; callers test IsFinite
        // first.
        if (i_point[axis] < i_rect.GetOrigin()[axis] ||
            i_point[axis] > i_rect.GetOrigin()[axis] + i_rect.GetExtent()[axis]) {
            return false;
        }
    }
    return true;
}

// Index of an edge in the array of twelve records. It holds because QEFData fills that array in
// the order of the same iterable.
std::size_t EdgePosition(CubeElementIds::Edge i_edge)
{
    return CubeEdgeIterable<CubeElementIds::Cube>().IndexOf(i_edge);
}

// The corner of least |f| (the first of equal ones; NaN never wins), or nothing.
template <typename TCorners>
optional<Point<double, 3>> CornerFallback(const TCorners& i_corners, const Rect<double, 3>& i_box,
                                          const std::array<QEFVertexData, 8>& i_vertices)
{
    optional<Point<double, 3>> best;
    // Starting at infinity with a strict comparison means infinite values cannot win either, so
    // the result is empty when no corner is finite. Values -0.5, 0.2, NaN, -0.2 select the second
    // corner.
    double magnitude = std::numeric_limits<double>::infinity();
    for (const CubeElementIds::Vertex corner : i_corners) {
        const double candidate = std::abs(i_vertices[corner].value);
        if (candidate < magnitude) {
            magnitude = candidate;
            best = CornerPosition(i_box, corner);
        }
    }
    return best;
}

// Walks the marching cubes from every crossed edge of the element that no earlier walk has reached, on the grid
// given, and returns the finder's best point. An edge whose seed search finds no crossed cell is not walked from.
template <typename TEdges>
optional<Point<double, 3>> MarchingCubesFallback(const ImplicitSurface& i_surface, const Rect<double, 3>& i_box,
                                                 std::uint32_t i_element, const QEFMatrix& i_qef, const Grid& i_grid,
                                                 const TEdges& i_element_edges,
                                                 const std::array<QEFEdgeData, 12>& i_edges, double i_tolerance)
{
    // One finder serves all walks, so the best point is chosen across every sheet that was
    // reached.
    auto finder = std::make_shared<TriangleProcessorFindOptimalQEFPoint>(i_box, CubeElement<3>(i_element), i_qef);
    std::bitset<12> handled;
    for (const CubeElementIds::Edge edge : i_element_edges) {
        const std::size_t position = EdgePosition(edge);
        if (handled.test(position) || !i_edges[position].IsCrossed()) {
            continue;
        }
        const optional<Vector<std::size_t, 3>> seed =
            CalculateIsosurfaceSeedCellIndex(i_surface, i_grid, i_edges[position].point);
        if (!seed) {
            continue;
        }
        SingleShellMarchingCubes(finder, i_surface, i_grid, *seed, i_tolerance);
        // A sheet usually crosses several edges of the element. Marking them all keeps it from
        // being walked again: if a walk from position 0 also reaches 3, position 3 is skipped.
        handled |= finder->GetEdgesHandled();
    }
    return finder->GetOptimalPoint();
}

// Without a fallback point the record keeps the point it holds, moved into the element, or the corner fallback's
// point when it is not finite.
Point<double, 3> KeptPoint(const Point<double, 3>& i_point, const Rect<double, 3>& i_element,
                           const optional<Point<double, 3>>& i_corner)
{
    if (IsFinite(i_point)) {
        return i_element.Clamp(i_point);
    }
    // The element's origin is the last resort, for when no corner value was finite either.
    return i_corner ? *i_corner : i_element.GetOrigin();
}

} // namespace

QEFVertexData::QEFVertexData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell,
                             CubeElementIds::Vertex i_vertex)
    : value(i_surface.GetFunction()->Evaluate(CornerPosition(CellBox(i_cell), i_vertex)))
{
}

bool QEFEdgeData::IsCrossed() const
{
    // The constructor leaves the NaN default in place when it finds no crossing. A gradient that
    // normalises to NaN has the same effect, even though the point is then set.
    return !std::isnan(normal[0]) && !std::isnan(normal[1]) && !std::isnan(normal[2]);
}

QEFEdgeData::QEFEdgeData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell,
                         CubeElementIds::Edge i_edge, const std::array<QEFVertexData, 8>& i_vertices,
                         double i_tolerance)
{
    // The negation catches NaN as well. It comes before the sign test, so even an uncrossed edge
    // reports a bad tolerance.
    if (!(i_tolerance > 0.0)) {
        throw std::invalid_argument("[QEFData] Edge calculation tolerance must be strictly larger than zero.");
    }
    const CubeVertexIterable<CubeElementIds::Edge> ends(i_edge);
    // Ends of equal sign have a positive product and no crossing. Values -1 and 3 give -3 and go
    // on; an end of exactly 0 gives 0 and goes on too.
    const double low = i_vertices[ends[0]].value;
    const double high = i_vertices[ends[1]].value;
    // A NaN end has no crossing to search for.
    if (low * high > 0.0 || std::isnan(low) || std::isnan(high)) {
        return;
    }
    const Segment<double, 3> segment = CellBox(i_cell).GetEdge(i_edge);
    const Point<double, 3>& a = segment.GetStart();
    const Vector<double, 3> along = segment.GetEnd() - a;
    const IFunction3D& function = *i_surface.GetFunction();
    double t = 0.0;
    // Both ends on the surface: the crossing is the low end, as for any end value of 0 first.
    if (!(low == 0.0 && high == 0.0)) {
        // The ends return the stored corner values, which saves two evaluations and keeps the
        // signs that were tested above. Between them the parameter is clamped, so the function is
        // not evaluated beyond the edge.
        t = RootFinding::RegulaFalsi(
            [&](double i_t) {
                if (i_t == 0.0) {
                    return low;
                }
                if (i_t == 1.0) {
                    return high;
                }
                return function.Evaluate(a + std::min(std::max(i_t, 0.0), 1.0) * along);
            },
            Range<double>(0.0, 1.0), i_tolerance);
    }
    // The clamp below would let NaN through into the point, so the edge is left uncrossed here.
    if (std::isnan(t)) {
        return;
    }
    const Point<double, 3> crossing = a + std::min(std::max(t, 0.0), 1.0) * along;
    const Vector<double, 3> crossingNormal = GetNormalized(function.EvaluateWithGradient(crossing).Gradient);
    point = crossing;
    normal = crossingNormal;
}

QEFFaceData::QEFFaceData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell,
                         CubeElementIds::Face i_face, const std::array<QEFEdgeData, 12>& i_edges,
                         const std::array<QEFVertexData, 8>& i_vertices, QEFClampBehavior i_clamp, double i_tolerance)
{
    const Rect<double, 3> box = CellBox(i_cell);
    // Bits 3 to 5 of an element id name the axes it spans. A face id of 24 gives 3 after the
    // shift, and 7 ^ 3 leaves 4, the single axis the face does not span.
    const unsigned normalAxis = CubeSpace(7u ^ (i_face >> 3)).GetCoordinateIndex();
    QEFMatrix qef;
    bool anyAccepted = false;
    const CubeEdgeIterable<CubeElementIds::Face> faceEdges(i_face);
    for (const CubeElementIds::Edge edge : faceEdges) {
        const QEFEdgeData& data = i_edges[EdgePosition(edge)];
        if (!data.IsCrossed()) {
            continue;
        }
        // Dropping the component across the face and normalising again makes the error measure
        // distances within the face plane only.
        Vector<double, 3> inPlane = data.normal;
        inPlane[normalAxis] = 0.0;
        // Update stands on the left of the || so that it runs for every crossing; the other way
        // round, the first accepted one would stop the rest from being added.
        anyAccepted = qef.Update(data.point, GetNormalized(inPlane)) || anyAccepted;
    }
    const optional<Point<double, 3>> corner =
        CornerFallback(CubeVertexIterable<CubeElementIds::Face>(i_face), box, i_vertices);
    if (!anyAccepted) {
        // Without a finite corner the point keeps its default of (0, 0, 0).
        if (corner) {
            point = *corner;
        }
        return;
    }
    const IFunction3D& function = *i_surface.GetFunction();
    point = qef.Solve(singularThreshold).point;
    ValueAndGradient evaluation = function.EvaluateWithGradient(point);
    // With no component across the face, the Newton steps below cannot leave its plane. This has
    // to be repeated after each evaluation.
    evaluation.Gradient[normalAxis] = 0.0;
    for (unsigned step = 0; step < newtonSteps && std::abs(evaluation.Value) > i_tolerance; ++step) {
        const Vector<double, 3>& g = evaluation.Gradient;
        const double squared = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
        // No in-plane slope gives no step: the last finite point stays, for the fallback below.
        if (!(squared > 0.0) || !std::isfinite(squared)) {
            break;
        }
        // One Newton step along the gradient. A value of 0.1 with gradient (2, 0, 0) moves x by
        // -(0.1 / 4) * 2 = -0.05, which lowers a linear function by exactly 0.1.
        const Point<double, 3> next = point - (evaluation.Value / squared) * g;
        if (!IsFinite(next)) {
            break;
        }
        point = next;
        evaluation = function.EvaluateWithGradient(point);
        evaluation.Gradient[normalAxis] = 0.0;
    }
    const Rect<double, 3> rect = TriangleProcessorFindOptimalQEFPoint::ElementRect(box, i_face);
    // A value or point that is not a number is no converged vertex either.
    const bool converged = std::abs(evaluation.Value) < i_tolerance && IsFinite(point);
    if (converged && (i_clamp == DoNotClamp || Contains(rect, point))) {
        return;
    }
    const double voxel = box.GetExtent()[0] / 4.0;
    // A face is flat and would give the grid no volume, so it is grown by one voxel and cut back
    // to the cell. For a unit cell's face at z = 0 the voxel is 0.25: x and y stay 0 to 1, and z
    // becomes 0 to 0.25.
    Rect<double, 3> region = rect;
    for (unsigned axis = 0; axis < 3; ++axis) {
        const double low = std::max(rect.GetOrigin()[axis] - voxel, box.GetOrigin()[axis]);
        const double high = std::min(rect.GetOrigin()[axis] + rect.GetExtent()[axis] + voxel,
                                     box.GetOrigin()[axis] + box.GetExtent()[axis]);
        Point<double, 3> origin = region.GetOrigin();
        Vector<double, 3> extent = region.GetExtent();
        origin[axis] = low;
        extent[axis] = high - low;
        region = Rect<double, 3>(origin, extent);
    }
    // Passes the face's own error, so candidate points are judged by the same in-plane measure as
    // the solution above.
    const optional<Point<double, 3>> found = MarchingCubesFallback(
        i_surface, box, i_face, qef, CreateEquidistantGrid(region, voxel), faceEdges, i_edges, i_tolerance);
    point = found ? *found : KeptPoint(point, rect, corner);
}

QEFCubeData::QEFCubeData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell,
                         const std::array<QEFEdgeData, 12>& i_edges, const std::array<QEFVertexData, 8>& i_vertices,
                         QEFClampBehavior i_clamp, double i_tolerance)
{
    const Rect<double, 3> box = CellBox(i_cell);
    QEFMatrix qef;
    bool anyAccepted = false;
    for (const QEFEdgeData& edge : i_edges) {
        if (edge.IsCrossed()) {
            // The normals keep all three components here, unlike for a face, since the vertex may
            // lie anywhere in the cell. Update again comes first so that no crossing is skipped.
            anyAccepted = qef.Update(edge.point, edge.normal) || anyAccepted;
        }
    }
    const optional<Point<double, 3>> corner =
        CornerFallback(CubeVertexIterable<CubeElementIds::Cube>(), box, i_vertices);
    if (!anyAccepted) {
        if (corner) {
            point = *corner;
        }
        rank = 0;
        return;
    }
    const QEFSolution solution = qef.Solve(singularThreshold);
    point = solution.point;
    // Stored before the Newton search, so a vertex that converges keeps the rank of the solution
    // it started from.
    rank = solution.rank;
    const optional<Functions3D::NewtonRoot> root =
        Functions3D::CalculateRootNewton(*i_surface.GetFunction(), point, i_tolerance, newtonSteps);
    // IsFinite must come before Contains, which would accept NaN.
    if (root && IsFinite(root->Position) && (i_clamp == DoNotClamp || Contains(box, root->Position))) {
        point = root->Position;
        return;
    }
    Grid grid;
    grid.bounds = box;
    // Four voxels per axis give the same voxel size as the face fallback.
    grid.voxels = SizeVoxels(4, 4, 4);
    // 56 is 7 << 3: all three axis bits are set, which makes the whole cell the element.
    const optional<Point<double, 3>> found = MarchingCubesFallback(
        i_surface, box, 56u, qef, grid, CubeEdgeIterable<CubeElementIds::Cube>(), i_edges, i_tolerance);
    // The point still holds the solution from before the failed Newton search, so that is what
    // gets clamped when no walk finds anything.
    point = found ? *found : KeptPoint(point, box, corner);
    // Replaces the solution's rank even when the kept point is used.
    rank = 1;
}

QEFData::QEFData(const ImplicitSurface& i_surface, const octree::IndexStack& i_cell, double i_tolerance,
                 QEFClampBehavior i_clamp)
{
    // The order of the four stages matters, since each constructor reads the finished arrays of
    // the earlier ones. Vertices are indexed directly by their id.
    for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
        vertices[vertex] = QEFVertexData(i_surface, i_cell, CubeElementIds::Vertex(vertex));
    }
    std::size_t position = 0;
    // Filling in iterable order is what EdgePosition relies on when faces look up their edges. The
    // first edge is also where an invalid tolerance throws.
    for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
        edges[position++] = QEFEdgeData(i_surface, i_cell, edge, vertices, i_tolerance);
    }
    position = 0;
    for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
        faces[position++] = QEFFaceData(i_surface, i_cell, face, edges, vertices, i_clamp, i_tolerance);
    }
    cube = QEFCubeData(i_surface, i_cell, edges, vertices, i_clamp, i_tolerance);
}

} // namespace Isosurfacing
} // namespace vek
