// Contour tracing: from a start triangle near the plane, the cut is followed across shared edges until it
// closes, reaches the mesh's border or leaves a bounded plane's rectangle. Runs on the slicer's workers and
// touches nothing but its arguments.

#include "meshcutting/GeometrySlicer.h"
#include "meshcutting/internal/SlicingMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace slice {

namespace {

using TracingPoint = vek::Point<float, 3>;
using TracingVector = vek::Vector<float, 3>;

// A new point this close to the last one (squared, in scene units, i.e. 0.01 mm) repeats it: crossings of
// nearly parallel edges at a vertex would otherwise leave zero-length segments that the cap triangulation
// and the contour lengths trip over.
constexpr float kRepeatedPointSquaredDistance = 1e-4f;
// Normal components below this count as zero when the area frame picks its axes.
constexpr float kAxisAlignedNormalComponent = 1e-10f;

// World to (u, v, n) coordinates of the signed area sum that tells outer contours from holes.
struct AreaFrame
{
    explicit AreaFrame(const internal::BaseCuttingPlane& i_plane) : origin(i_plane.GetOrigin()), n(i_plane.GetNormal())
    {
        if (std::abs(n[1]) < kAxisAlignedNormalComponent && std::abs(n[2]) < kAxisAlignedNormalComponent) {
            v = n[0] > 0.0f ? TracingVector(0.0f, 0.0f, 1.0f) : TracingVector(0.0f, 1.0f, 0.0f);
        } else {
            v = vek::GetNormalized(TracingVector(0.0f, n[2], -n[1]));
        }
        u = Cross(v, n);
    }

    TracingPoint Map(const TracingPoint& i_point) const
    {
        const TracingVector offset = i_point - origin;
        return TracingPoint(Dot(offset, u), Dot(offset, v), Dot(offset, n));
    }

    TracingPoint origin;
    TracingVector n;
    TracingVector u;
    TracingVector v;
};

float AreaTerm(const TracingPoint& p, const TracingPoint& q)
{
    return (q[1] + p[1]) * (q[0] - p[0]);
}

// Which of the triangle's edges is this one; -1 when it holds another (a third triangle took the edge over).
int EdgeSlot(const internal::Triangle& i_triangle, const internal::Edge* ip_edge)
{
    for (int slot = 0; slot < 3; ++slot) {
        if (i_triangle.edges[slot] == ip_edge) {
            return slot;
        }
    }
    return -1;
}

} // namespace

void GeometrySlicer::DoOctree(const internal::OctreeNode& i_node, const internal::BaseCuttingPlane& i_plane,
                              std::vector<char>& io_visited, std::shared_ptr<SliceResult>& io_result, SlicerMode i_mode)
{
    if (!i_plane.IntersectsWithOctreeNode(i_node)) {
        return;
    }
    for (const internal::Triangle* triangle : i_node.GetTriangles()) {
        if (std::abs(i_plane.GetSignedDistanceTo(triangle->sphereCentre)) > triangle->sphereRadius ||
            io_visited[triangle->index]) {
            continue;
        }
        std::unique_ptr<vek::PolylineCurveLength<float>> polyline;
        bool outer = false;
        if (CutTriangleStrip(*triangle, i_plane, io_visited, polyline, outer) &&
            (i_mode == SlicerMode::Contours || outer)) {
            io_result->m_contours.push_back(std::shared_ptr<vek::PolylineCurveLength<float>>(std::move(polyline)));
        }
    }
    for (const internal::OctreeNode& child : i_node.GetChildren()) {
        DoOctree(child, i_plane, io_visited, io_result, i_mode);
    }
}

bool GeometrySlicer::WalkEdge(const internal::Triangle* ip_current, const internal::Edge* ip_edge,
                              const internal::Triangle** o_next, std::vector<char>& io_visited)
{
    if (!ip_edge->secondTriangle) {
        return false;
    }
    *o_next = ip_edge->firstTriangle == ip_current ? ip_edge->secondTriangle : ip_edge->firstTriangle;
    return !io_visited[(*o_next)->index];
}

bool GeometrySlicer::CutTriangleStrip(const internal::Triangle& i_start, const internal::BaseCuttingPlane& i_plane,
                                      std::vector<char>& io_visited,
                                      std::unique_ptr<vek::PolylineCurveLength<float>>& o_polyline, bool& o_outer)
{
    using internal::EdgeCrossing;

    // The start: two of its edges cross the plane. The third is only tested when one of the first two does not.
    std::array<TracingPoint, 3> hits;
    std::array<EdgeCrossing, 3> crossings;
    crossings[0] = i_plane.IntersectsWithEdge(*i_start.edges[0], hits[0]);
    crossings[1] = i_plane.IntersectsWithEdge(*i_start.edges[1], hits[1]);
    crossings[2] = (crossings[0] == EdgeCrossing::None || crossings[1] == EdgeCrossing::None)
                       ? i_plane.IntersectsWithEdge(*i_start.edges[2], hits[2])
                       : EdgeCrossing::None;
    io_visited[i_start.index] = 1;

    const auto insideCount = std::count(crossings.begin(), crossings.end(), EdgeCrossing::Inside);
    if (insideCount == 1) {
        // The cut enters the rectangle here and leaves it at once: clamp the outside crossing to the border.
        const auto outside = std::find(crossings.begin(), crossings.end(), EdgeCrossing::OutsideRectangle);
        if (outside == crossings.end()) {
            return false;
        }
        const auto inside = std::find(crossings.begin(), crossings.end(), EdgeCrossing::Inside);
        TracingPoint& clamped = hits[outside - crossings.begin()];
        clamped = i_plane.GetPointOnPlaneEdge(hits[inside - crossings.begin()], clamped);
    } else if (insideCount != 2) {
        return false;
    }
    const bool walk = insideCount == 2;

    // The crossed pair (k, k + 1) in edge order; the walk leaves over edge k + 1.
    int first = 2;
    if (crossings[2] == EdgeCrossing::None) {
        first = 0;
    } else if (crossings[1] != EdgeCrossing::None) {
        first = 1;
    }
    std::vector<TracingPoint> points = {hits[first], hits[(first + 1) % 3]};
    const internal::Edge* exit = i_start.edges[(first + 1) % 3];
    if (GetSquaredLength(points[1] - points[0]) < internal::kSmallestSquaredLength) {
        io_visited[i_start.index] = 0;
        return false;
    }

    const AreaFrame frame(i_plane);
    float area = AreaTerm(frame.Map(points[0]), frame.Map(points[1]));
    const TracingVector firstDirection = points[1] - points[0];

    if (walk) {
        const internal::Triangle* current = &i_start;
        const internal::Edge* crossing = exit;
        const internal::Triangle* next = nullptr;
        while (WalkEdge(current, crossing, &next, io_visited)) {
            const int entry = EdgeSlot(*next, crossing);
            if (entry < 0) {
                break;
            }
            // The cut leaves the neighbour over the first of its two other edges that crosses the plane.
            const std::array<const internal::Edge*, 2> onward = {next->edges[(entry + 1) % 3],
                                                                 next->edges[(entry + 2) % 3]};
            TracingPoint hit;
            EdgeCrossing found = EdgeCrossing::None;
            const internal::Edge* leaving = onward[1];
            for (const internal::Edge* edge : onward) {
                found = i_plane.IntersectsWithEdge(*edge, hit);
                if (found != EdgeCrossing::None) {
                    leaving = edge;
                    break;
                }
            }
            // Ends at a crossing outside the rectangle (clamped to its border), or where none is found.
            const bool last = found != EdgeCrossing::Inside;
            if (found == EdgeCrossing::OutsideRectangle) {
                hit = i_plane.GetPointOnPlaneEdge(points.back(), hit);
            }
            const TracingPoint previous = points.back();
            if (found != EdgeCrossing::None && GetSquaredLength(hit - previous) > kRepeatedPointSquaredDistance) {
                points.push_back(hit);
                area += AreaTerm(frame.Map(previous), frame.Map(hit));
            }
            io_visited[next->index] = 1;
            current = next;
            crossing = leaving;
            if (last) {
                break;
            }
        }
    }

    // Contours run one way round the material; the area's sign in that orientation tells an outer boundary.
    const float side = Dot(Cross(i_start.normal, i_plane.GetNormal()), firstDirection);
    o_outer = area > 0.0f;
    if (side < 0.0f) {
        o_outer = !(area > 0.0f);
        std::reverse(points.begin(), points.end());
    }
    vek::CurveClosed closed = vek::CurveClosed::Open;
    if (points.size() > 2 && points.front() == points.back()) {
        points.pop_back();
        closed = vek::CurveClosed::Closed;
    }
    o_polyline = std::make_unique<vek::PolylineCurveLength<float>>(std::move(points), closed);
    return true;
}

} // namespace slice
