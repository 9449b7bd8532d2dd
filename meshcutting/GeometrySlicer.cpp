#include "meshcutting/GeometrySlicer.h"

#include "meshcutting/CuttingPlane.h"
#include "meshcutting/GeosTriangulation.h"
#include "meshcutting/OctreeNode.h"
#include "meshcutting/Poly2TriGeometrySource.h"
#include "vek/gfx/BackgroundTaskProcessor.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/logging/DefaultLog.h"
#include "vek/math3d/PointHash.h"
#include "vek/slicing/SliceGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace slice {

using internal::BaseCuttingPlane;
using internal::Edge;
using internal::OctreeNode;
using internal::Triangle;
using internal::Vertex;
using Point3 = vek::Point<float, 3>;
using Vector3 = vek::Vector<float, 3>;
using Contour = vek::PolylineCurveLength<float>;

struct GeometrySlicer::GeometryMetaData
{
    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<Triangle> triangles;
    std::unique_ptr<OctreeNode> octree;

    // Reads the node's triangles in world coordinates; a source whose indices run past its vertices gives
    // no triangles and one ERROR line.
    static std::shared_ptr<GeometryMetaData> Create(const vek::scenegraph::Geometry& i_geometry,
                                                    const vek::TransformStack<float>& i_transforms);
};

namespace {

constexpr float kGeometrySlicerSmallestNormal = std::numeric_limits<float>::min();

// The two vertex indices of an edge, the smaller in the high half: the same key from either triangle.
std::uint64_t EdgeKey(std::uint32_t i_a, std::uint32_t i_b)
{
    return (std::uint64_t(std::min(i_a, i_b)) << 32) | std::max(i_a, i_b);
}

using RawVec3 = vek::renderdata::Vec3<float>;

// Reads every primitive of the source, also over several calls; unindexed sources get indices 0 … 3P − 1.
// Returns the number of primitives delivered.
std::size_t ReadGeometry(const vek::IGeometrySource& i_source, std::size_t i_primitives, std::size_t i_vertices,
                         std::vector<std::uint32_t>& o_indices, std::vector<RawVec3>& o_positions)
{
    const bool shared = i_source.HasSharedVertices();
    o_indices.assign(3 * i_primitives, 0u);
    o_positions.assign(i_vertices, RawVec3{0.0f, 0.0f, 0.0f});
    std::vector<RawVec3> normals(i_vertices, RawVec3{0.0f, 0.0f, 0.0f});
    const bool withNormals =
        (i_source.GetAvailableVertexData() & vek::Flags<vek::VertexAttribute>(vek::VertexAttribute::Normal))
            .GetBits() != 0;

    // The source makes its own resume point on the first call.
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> position;
    std::size_t primitivesDone = 0;
    std::size_t verticesDone = 0;
    while (primitivesDone < i_primitives && verticesDone <= i_vertices) {
        using vek::renderdata::OutputIterator;
        using vek::renderdata::OutputRange;
        char* indexBase = reinterpret_cast<char*>(o_indices.data() + 3 * primitivesDone);
        char* positionBase = reinterpret_cast<char*>(o_positions.data() + verticesDone);
        char* normalBase = reinterpret_cast<char*>(normals.data() + verticesDone);
        const std::size_t vertexRoom = i_vertices - verticesDone;
        const std::size_t primitiveRoom = i_primitives - primitivesDone;
        OutputRange<unsigned int> indexRange;
        if (shared) {
            indexRange = OutputRange<unsigned int>(OutputIterator<unsigned int>(indexBase, 4),
                                                   OutputIterator<unsigned int>(indexBase + 12 * primitiveRoom, 4));
        }
        OutputRange<RawVec3> positionRange(OutputIterator<RawVec3>(positionBase, 12),
                                           OutputIterator<RawVec3>(positionBase + 12 * vertexRoom, 12));
        OutputRange<RawVec3> normalRange;
        if (withNormals) {
            normalRange = OutputRange<RawVec3>(OutputIterator<RawVec3>(normalBase, 12),
                                               OutputIterator<RawVec3>(normalBase + 12 * vertexRoom, 12));
        }
        const vek::GeometrySink sink(primitiveRoom, indexRange, vertexRoom, positionRange, normalRange,
                                     OutputRange<vek::renderdata::Vec2<float>>(),
                                     OutputRange<vek::renderdata::Vec4<unsigned char>>());
        const vek::GeometryLoadingProgress written = i_source.GetGeometry(position, sink);
        if (written.GetPrimitivesLoaded() == 0) {
            break;
        }
        if (shared && verticesDone > 0) {
            // A later part numbers its vertices from its own start.
            for (std::size_t index = 3 * primitivesDone; index < 3 * (primitivesDone + written.GetPrimitivesLoaded());
                 ++index) {
                o_indices[index] += static_cast<std::uint32_t>(verticesDone);
            }
        }
        primitivesDone += std::min(written.GetPrimitivesLoaded(), primitiveRoom);
        verticesDone += std::min(written.GetVerticesLoaded(), vertexRoom);
    }
    if (!shared) {
        for (std::size_t index = 0; index < o_indices.size(); ++index) {
            o_indices[index] = static_cast<std::uint32_t>(index);
        }
    }
    return primitivesDone;
}

Point3 ToPoint(const RawVec3& i_value)
{
    return Point3(i_value.x, i_value.y, i_value.z);
}

} // namespace

std::shared_ptr<GeometrySlicer::GeometryMetaData>
GeometrySlicer::GeometryMetaData::Create(const vek::scenegraph::Geometry& i_geometry,
                                         const vek::TransformStack<float>& i_transforms)
{
    auto data = std::make_shared<GeometryMetaData>();
    const std::shared_ptr<vek::IGeometrySource> source = i_geometry.GetGeometrySource();
    const std::size_t primitiveCount = source ? source->GetPrimitiveCount() : 0;
    if (primitiveCount == 0 || source->GetGeometryType() != vek::GeometryType::Triangles) {
        data->octree = OctreeNode::CreateRoot(Point3(), Point3(), nullptr, 0);
        return data;
    }
    const std::size_t vertexCount = source->GetUniqueVertexCount();
    std::vector<std::uint32_t> indices;
    std::vector<RawVec3> positions;
    const std::size_t primitives = ReadGeometry(*source, primitiveCount, vertexCount, indices, positions);
    indices.resize(3 * primitives);

    if (!source->HasSharedVertices()) {
        // Per-corner sources repeat their points; welding them joins the triangles into one surface.
        std::unordered_map<Point3, std::uint32_t> welded;
        std::vector<RawVec3> unique;
        for (std::uint32_t& index : indices) {
            if (index >= positions.size()) {
                continue; // caught below
            }
            const auto inserted = welded.emplace(ToPoint(positions[index]), static_cast<std::uint32_t>(unique.size()));
            if (inserted.second) {
                unique.push_back(positions[index]);
            }
            index = inserted.first->second;
        }
        positions.swap(unique);
    }
    for (std::uint32_t index : indices) {
        if (index >= positions.size()) {
            vek::DefaultLog::Start(vek::Log::Error)
                << "GeometrySlicer: vertex index " << index << " out of range of " << positions.size()
                << " vertices; the geometry is not sliced" << std::endl;
            data->octree = OctreeNode::CreateRoot(Point3(), Point3(), nullptr, 0);
            return data;
        }
    }

    const vek::Matrix<float> world = i_transforms.GetCurrentTransform() * i_geometry.GetTransform();
    data->vertices.resize(positions.size());
    Point3 lower;
    Point3 upper;
    for (std::size_t index = 0; index < positions.size(); ++index) {
        const Point3 point = world * ToPoint(positions[index]);
        data->vertices[index] = point;
        for (int axis = 0; axis < 3; ++axis) {
            if (index == 0 || point[axis] < lower[axis]) {
                lower[axis] = point[axis];
            }
            if (index == 0 || point[axis] > upper[axis]) {
                upper[axis] = point[axis];
            }
        }
    }

    data->edges.resize(3 * primitives);
    data->triangles.resize(primitives);
    std::unordered_map<std::uint64_t, Edge*> edgeMap;
    edgeMap.reserve(3 * primitives / 2 + 16);
    std::size_t usedEdges = 0;
    for (std::size_t t = 0; t < primitives; ++t) {
        Triangle& triangle = data->triangles[t];
        triangle.index = static_cast<std::uint32_t>(t);
        const std::uint32_t corners[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        triangle.CalculateNormal(data->vertices[corners[0]], data->vertices[corners[1]], data->vertices[corners[2]]);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = corners[k];
            const std::uint32_t b = corners[(k + 1) % 3];
            const auto found = edgeMap.find(EdgeKey(a, b));
            if (found != edgeMap.end()) {
                found->second->secondTriangle = &triangle;
                triangle.edges[k] = found->second;
            } else {
                Edge& edge = data->edges[usedEdges++];
                edge.first = &data->vertices[a];
                edge.second = &data->vertices[b];
                edge.CalculateDirectionAndLength();
                edge.firstTriangle = &triangle;
                edgeMap.emplace(EdgeKey(a, b), &edge);
                triangle.edges[k] = &edge;
            }
        }
        triangle.CalculateBoundingSphere();
    }
    data->octree = OctreeNode::CreateRoot(lower, upper, data->triangles.data(), data->triangles.size());
    data->octree->Build();
    return data;
}

GeometrySlicer::GeometrySlicer()
{
    for (auto& worker : m_workers) {
        worker = std::make_unique<vek::BackgroundTaskProcessor>();
    }
}

GeometrySlicer::~GeometrySlicer()
{
    ClearResults();
}

vek::Frame<float> GeometrySlicer::MakePlaneFrame(const Vector3& i_normal, float i_distance)
{
    int k = 0;
    if (std::abs(i_normal[1]) > std::abs(i_normal[0])) {
        k = 1;
    }
    if (std::abs(i_normal[2]) > std::abs(i_normal[k])) {
        k = 2;
    }
    const int j = k == 0 ? 1 : 0;
    Vector3 right(0.0f, 0.0f, 0.0f);
    right[k] = -i_normal[j];
    right[j] = i_normal[k];
    const Point3 origin(i_distance * i_normal[0], i_distance * i_normal[1], i_distance * i_normal[2]);
    if (GetSquaredLength(right) < kGeometrySlicerSmallestNormal) {
        throw std::invalid_argument("i_right can't have zero length.");
    }
    return vek::Frame<float>(origin, right, Cross(i_normal, right), 1.0f, 1.0f);
}

void GeometrySlicer::SetPlane(const vek::Plane<float>& i_plane)
{
    auto plane = std::make_unique<internal::UnboundedCuttingPlane>(MakePlaneFrame(i_plane.GetNormal(), i_plane.GetD()));
    while (!m_planes.empty()) {
        m_planes.pop_back();
    }
    m_planes.push_back(std::move(plane));
}

void GeometrySlicer::SetSlice(const vek::SliceGeometry& i_slice)
{
    while (!m_planes.empty()) {
        m_planes.pop_back();
    }
    for (const vek::Frame<double> frame : i_slice.GetFrames()) {
        m_planes.push_back(std::make_unique<internal::BoundedCuttingPlane>(vek::Frame<float>(frame)));
    }
}

void GeometrySlicer::CheckPlanes() const
{
    if (m_planes.empty()) {
        throw std::logic_error("Cutting plane has not been set yet");
    }
}

void GeometrySlicer::Visit(vek::scenegraph::Subtree& io_subtree)
{
    CheckPlanes();
    vek::ScopedTransform<float> scoped(m_transforms, io_subtree.GetTransform());
    const std::vector<std::shared_ptr<vek::scenegraph::Node>> children(io_subtree.begin(), io_subtree.end());
    for (const auto& child : children) {
        child->Accept(*this);
    }
}

void GeometrySlicer::Visit(vek::scenegraph::Geometry& io_geometry)
{
    CheckPlanes();
    CacheEntry& entry = m_cache[&io_geometry];
    if (!entry.data || entry.owner.expired()) {
        entry.data = GeometryMetaData::Create(io_geometry, m_transforms);
        entry.owner = io_geometry.weak_from_this();
    }
    ++m_pending;
    std::shared_ptr<GeometryMetaData> data = entry.data;
    const SlicerMode mode = m_mode;
    Planes planes = m_planes;
    EnqueueAction([this, data, planes, mode] { DoActualSlicingAction(data, planes, mode); });
}

bool GeometrySlicer::GetNextSliceResult(std::shared_ptr<SliceResult>& o_result)
{
    if (m_pending == 0) {
        return false;
    }
    --m_pending;
    std::unique_lock<std::mutex> lock(m_resultsMutex);
    m_resultsCondition.wait(lock, [this] { return m_ready; });
    o_result = std::move(m_results.front());
    m_results.pop_front();
    m_ready = !m_results.empty();
    return true;
}

void GeometrySlicer::ClearResults()
{
    std::shared_ptr<SliceResult> result;
    while (GetNextSliceResult(result)) {
        result.reset();
    }
}

void GeometrySlicer::Reset()
{
    ClearResults();
    m_cache.clear();
}

void GeometrySlicer::EnqueueAction(std::function<void()>&& i_job)
{
    const unsigned int worker = m_cursor.fetch_add(1, std::memory_order_relaxed) % m_workers.size();
    m_workers[worker]->Queue(std::move(i_job));
}

void GeometrySlicer::DoActualSlicingAction(std::shared_ptr<GeometryMetaData> ip_data, Planes i_planes,
                                           SlicerMode i_mode)
{
    std::shared_ptr<SliceResult> result;
    try {
        result = DoActualSlicing(*ip_data, i_planes, i_mode);
    } catch (const std::exception& error) {
        vek::DefaultLog::Start(vek::Log::Error) << "GeometrySlicer: slicing failed: " << error.what() << std::endl;
    } catch (...) {
        vek::DefaultLog::Start(vek::Log::Error) << "GeometrySlicer: slicing failed" << std::endl;
    }
    if (!result) {
        // Cap jobs already queued hold their own result; this one is delivered without contours.
        result = std::make_shared<SliceResult>();
    }
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    m_results.push_back(std::move(result));
    m_ready = true;
    m_resultsCondition.notify_one();
}

std::shared_ptr<SliceResult> GeometrySlicer::DoActualSlicing(const GeometryMetaData& i_data, const Planes& i_planes,
                                                             SlicerMode i_mode)
{
    auto result = std::make_shared<SliceResult>();
    // Each job has its own flags, so one node may have several jobs in flight.
    std::vector<char> visited(i_data.triangles.size(), 0);
    for (const auto& plane : i_planes) {
        std::fill(visited.begin(), visited.end(), 0);
        const std::size_t before = result->m_contours.size();
        DoOctree(*i_data.octree, *plane, visited, result, i_mode);
        if (i_mode != SlicerMode::ContoursAndCaps) {
            continue;
        }
        for (std::size_t index = before; index < result->m_contours.size(); ++index) {
            ++result->m_pendingMeshes;
            auto transform = std::make_shared<vek::Matrix<float>>(plane->GetPlaneTransform());
            std::shared_ptr<Contour> contour = result->m_contours[index];
            std::shared_ptr<SliceResult> target = result;
            EnqueueAction([contour, transform, target] { TriangulateAction(contour, transform, target); });
        }
    }
    return result;
}

void GeometrySlicer::DoOctree(const OctreeNode& i_node, const BaseCuttingPlane& i_plane, std::vector<char>& io_visited,
                              std::shared_ptr<SliceResult>& io_result, SlicerMode i_mode)
{
    if (!i_plane.IntersectsWithOctreeNode(i_node)) {
        return;
    }
    for (const Triangle* triangle : i_node.GetTriangles()) {
        if (std::abs(i_plane.GetSignedDistanceTo(triangle->sphereCentre)) > triangle->sphereRadius ||
            io_visited[triangle->index]) {
            continue;
        }
        std::unique_ptr<Contour> polyline;
        bool outer = false;
        if (CutTriangleStrip(*triangle, i_plane, io_visited, polyline, outer) &&
            (i_mode == SlicerMode::Contours || outer)) {
            io_result->m_contours.push_back(std::shared_ptr<Contour>(std::move(polyline)));
        }
    }
    for (const OctreeNode& child : i_node.GetChildren()) {
        DoOctree(child, i_plane, io_visited, io_result, i_mode);
    }
}

bool GeometrySlicer::WalkEdge(const Triangle* ip_current, const Edge* ip_edge, const Triangle** o_next,
                              std::vector<char>& io_visited)
{
    if (!ip_edge->secondTriangle) {
        return false;
    }
    *o_next = ip_edge->firstTriangle == ip_current ? ip_edge->secondTriangle : ip_edge->firstTriangle;
    return !io_visited[(*o_next)->index];
}

namespace {

// World to (u, v, n) coordinates of the area sum.
struct AreaFrame
{
    explicit AreaFrame(const BaseCuttingPlane& i_plane) : origin(i_plane.GetOrigin()), n(i_plane.GetNormal())
    {
        if (std::abs(n[1]) < 1e-10f && std::abs(n[2]) < 1e-10f) {
            v = n[0] > 0.0f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
        } else {
            v = vek::GetNormalized(Vector3(0.0f, n[2], -n[1]));
        }
        u = Cross(v, n);
    }

    Point3 Map(const Point3& i_point) const
    {
        const Vector3 offset = i_point - origin;
        return Point3(Dot(offset, u), Dot(offset, v), Dot(offset, n));
    }

    Point3 origin;
    Vector3 n;
    Vector3 u;
    Vector3 v;
};

float AreaTerm(const Point3& p, const Point3& q)
{
    return (q[1] + p[1]) * (q[0] - p[0]);
}

} // namespace

bool GeometrySlicer::CutTriangleStrip(const Triangle& i_start, const BaseCuttingPlane& i_plane,
                                      std::vector<char>& io_visited, std::unique_ptr<Contour>& o_polyline,
                                      bool& o_outer)
{
    Point3 p0;
    Point3 p1;
    Point3 p2;
    const int a = i_plane.IntersectsWithEdge(*i_start.edges[0], p0);
    const int b = i_plane.IntersectsWithEdge(*i_start.edges[1], p1);
    const int c = (a == 0 || b == 0) ? i_plane.IntersectsWithEdge(*i_start.edges[2], p2) : 0;
    io_visited[i_start.index] = 1;

    const int inside = (a == 1) + (b == 1) + (c == 1);
    bool walk = false;
    if (inside == 2) {
        walk = true;
    } else if (inside == 1) {
        if (a == 2) {
            p0 = i_plane.GetPointOnPlaneEdge(b == 1 ? p1 : p2, p0);
        } else if (b == 2) {
            p1 = i_plane.GetPointOnPlaneEdge(a == 1 ? p0 : p2, p1);
        } else if (c == 2) {
            p2 = i_plane.GetPointOnPlaneEdge(b == 1 ? p1 : p0, p2);
        } else {
            return false;
        }
    } else {
        return false;
    }

    std::vector<Point3> points;
    const Edge* exit = nullptr;
    if (c == 0) {
        points = {p0, p1};
        exit = i_start.edges[1];
    } else if (b != 0) {
        points = {p1, p2};
        exit = i_start.edges[2];
    } else {
        points = {p2, p0};
        exit = i_start.edges[0];
    }
    if (GetSquaredLength(points[1] - points[0]) < kGeometrySlicerSmallestNormal) {
        io_visited[i_start.index] = 0;
        return false;
    }

    const AreaFrame frame(i_plane);
    float area = AreaTerm(frame.Map(points[0]), frame.Map(points[1]));
    const Vector3 firstDirection = points[1] - points[0];

    if (walk) {
        const Triangle* current = &i_start;
        const Edge* crossing = exit;
        for (;;) {
            if (!crossing->secondTriangle) {
                break;
            }
            const Triangle* next =
                crossing->firstTriangle == current ? crossing->secondTriangle : crossing->firstTriangle;
            if (io_visited[next->index]) {
                break;
            }
            int k = 0;
            while (k < 3 && next->edges[k] != crossing) {
                ++k;
            }
            if (k == 3) {
                break; // an edge the neighbour does not hold: a third triangle replaced it
            }
            const Edge* first = next->edges[(k + 1) % 3];
            const Edge* second = next->edges[(k + 2) % 3];
            Point3 q0;
            Point3 q1;
            const int r1 = i_plane.IntersectsWithEdge(*first, q0);
            const int r2 = r1 == 0 ? i_plane.IntersectsWithEdge(*second, q1) : 0;
            const bool last = r1 != 1 && r2 != 1;
            if (last) {
                if (r1 == 2) {
                    q0 = i_plane.GetPointOnPlaneEdge(points.back(), q0);
                } else if (r2 == 2) {
                    q1 = i_plane.GetPointOnPlaneEdge(points.back(), q1);
                }
            }
            const Point3 newPoint = r1 != 0 ? q0 : q1;
            const Edge* newExit = r1 != 0 ? first : second;
            const Point3 previous = points.back();
            if (r1 != 0 || r2 != 0) {
                if (GetSquaredLength(newPoint - previous) > 1e-4f) {
                    points.push_back(newPoint);
                    area += AreaTerm(frame.Map(previous), frame.Map(newPoint));
                }
            }
            io_visited[next->index] = 1;
            current = next;
            crossing = newExit;
            if (last) {
                break;
            }
        }
    }

    const float s = Dot(Cross(i_start.normal, i_plane.GetNormal()), firstDirection);
    o_outer = area > 0.0f;
    if (s < 0.0f) {
        o_outer = !(area > 0.0f);
        std::reverse(points.begin(), points.end());
    }
    vek::CurveClosed closed = vek::CurveClosed::Open;
    if (points.size() > 2 && points.front() == points.back()) {
        points.pop_back();
        closed = vek::CurveClosed::Closed;
    }
    o_polyline = std::make_unique<Contour>(std::move(points), closed);
    return true;
}

std::shared_ptr<vek::IGeometrySource> GeometrySlicer::Triangulate(std::shared_ptr<Contour> ip_contour,
                                                                  std::shared_ptr<vek::Matrix<float>> ip_planeTransform)
{
    const std::vector<Point3> sequence = ip_contour->GetPointSequence();
    if (sequence.size() <= 2) {
        return nullptr;
    }
    auto nearlyEqual = [](double i_a, double i_b) {
        if (i_a == 0.0 || i_b == 0.0) {
            return i_a == i_b;
        }
        return std::abs(i_a - i_b) * 1e12 <= std::min(std::abs(i_a), std::abs(i_b));
    };
    auto nudge = [](double i_value) {
        const double moved = i_value + 1e-5;
        return moved != i_value ? moved : std::nextafter(i_value, std::numeric_limits<double>::infinity());
    };
    struct PairHash
    {
        std::size_t operator()(const std::pair<double, double>& i_point) const
        {
            return 42 * 42 + 42 * std::hash<double>()(i_point.first) + std::hash<double>()(i_point.second);
        }
    };
    std::vector<std::pair<double, double>> kept;
    std::unordered_set<std::pair<double, double>, PairHash> seen;
    for (auto point = sequence.rbegin(); point != sequence.rend(); ++point) {
        const Point3 mapped = *ip_planeTransform * *point;
        std::pair<double, double> planar(mapped[0], mapped[1]);
        if (!kept.empty() && nearlyEqual(planar.first, kept.back().first) &&
            nearlyEqual(planar.second, kept.back().second)) {
            continue;
        }
        while (seen.count(planar) != 0) {
            if (!std::isfinite(planar.first) || !std::isfinite(planar.second)) {
                vek::DefaultLog::Start(vek::Log::Warning)
                    << "GeometrySlicer: a repeated contour point cannot be moved apart; no cap" << std::endl;
                return nullptr;
            }
            // Beyond about 1e11 the step vanishes in a double: take the next representable value instead.
            planar.first = nudge(planar.first);
            planar.second = nudge(planar.second);
        }
        seen.insert(planar);
        kept.push_back(planar);
    }
    if (kept.size() < 3) {
        return nullptr;
    }
    std::vector<internal::Poly2TriGeometrySource::PlaneTriangle> triangles;
    if (!internal::TriangulatePolygon(kept, triangles)) {
        return nullptr;
    }
    return std::make_shared<internal::Poly2TriGeometrySource>(std::move(triangles), ip_planeTransform->GetInverse());
}

void GeometrySlicer::TriangulateAction(std::shared_ptr<Contour> ip_contour,
                                       std::shared_ptr<vek::Matrix<float>> ip_planeTransform,
                                       std::shared_ptr<SliceResult> ip_result)
{
    std::shared_ptr<vek::IGeometrySource> mesh;
    try {
        mesh = Triangulate(std::move(ip_contour), std::move(ip_planeTransform));
    } catch (const std::exception& error) {
        vek::DefaultLog::Start(vek::Log::Error)
            << "GeometrySlicer: cap triangulation failed: " << error.what() << std::endl;
    } catch (...) {
        vek::DefaultLog::Start(vek::Log::Error) << "GeometrySlicer: cap triangulation failed" << std::endl;
    }
    ip_result->AddMesh(std::move(mesh));
}

} // namespace slice
