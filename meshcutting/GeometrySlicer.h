#pragma once

#include "MeshCuttingExport.h"
#include "meshcutting/SliceResult.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/treequencer/IVisitor.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/TransformStack.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vek {
class BackgroundTaskProcessor;
class SliceGeometry;
namespace scenegraph {
class Node;
}
} // namespace vek

namespace slice {

namespace internal {
class BaseCuttingPlane;
class OctreeNode;
struct Edge;
struct Triangle;
struct Vertex;
} // namespace internal

enum class SlicerMode : std::uint32_t
{
    Contours = 0,
    // Only outer contours are kept, each filled with a cap mesh.
    ContoursAndCaps = 1
};

// Cuts the triangle meshes of a scene with one or more planes on four background workers: visiting a geometry
// node queues one slicing job, whose result GetNextSliceResult hands out. The slicing data of a node (its mesh
// in world coordinates with edge adjacency and an octree) is cached by node until Reset, so a node moved since
// its first visit is still cut at its old place.
// Threads: the public operations are called from one thread at a time; nodes are only touched there.
class MESHCUTTING_EXPORT GeometrySlicer : public vek::treequencer::IVisitor
{
public:
    struct GeometryMetaData;

    GeometrySlicer();
    // Waits for the pending slicing jobs; cap jobs still queued finish before the workers stop.
    virtual ~GeometrySlicer();

    GeometrySlicer(const GeometrySlicer&) = delete;
    GeometrySlicer& operator=(const GeometrySlicer&) = delete;

    void Visit(vek::scenegraph::Subtree& io_subtree) override;
    void Visit(vek::scenegraph::Geometry& io_geometry) override;
    void Visit(vek::scenegraph::PointCloud&) override {}

    // Applies to the nodes visited afterwards.
    void SetMode(SlicerMode i_mode) { m_mode = i_mode; }
    SlicerMode GetMode() const { return m_mode; }
    // One unbounded plane; a zero normal throws std::invalid_argument and keeps the old planes.
    void SetPlane(const vek::Plane<float>& i_plane);
    // The unit frame through distance × normal that SetPlane cuts with: right is perpendicular to the normal
    // in the plane of its largest component and the next axis. A zero normal throws std::invalid_argument.
    static vek::Frame<float> MakePlaneFrame(const vek::Vector<float, 3>& i_normal, float i_distance);
    // One plane bounded to each frame; a bad frame throws std::invalid_argument, keeping the planes before it.
    void SetSlice(const vek::SliceGeometry& i_slice);

    std::uint32_t GetSliceResultCount() const { return m_pending; }
    // Blocks until the next job finishes; false at once (o_result untouched) when nothing is pending.
    bool GetNextSliceResult(std::shared_ptr<SliceResult>& o_result);
    void ClearResults();
    // Also forgets the cached slicing data; planes and mode stay.
    void Reset();

    // Traces every contour of one plane through the octree; touches nothing but its arguments (public for its
    // tests, which cut hand-made meshes).
    static void DoOctree(const internal::OctreeNode& i_node, const internal::BaseCuttingPlane& i_plane,
                         std::vector<char>& io_visited, std::shared_ptr<SliceResult>& io_result, SlicerMode i_mode);
    // Empty when no cap can be made.
    static std::shared_ptr<vek::IGeometrySource>
    Triangulate(std::shared_ptr<vek::PolylineCurveLength<float>> ip_contour,
                std::shared_ptr<vek::Matrix<float>> ip_planeTransform);

private:
    // One contour from a start triangle; true when one was produced (then o_polyline and o_outer are set).
    static bool CutTriangleStrip(const internal::Triangle& i_start, const internal::BaseCuttingPlane& i_plane,
                                 std::vector<char>& io_visited,
                                 std::unique_ptr<vek::PolylineCurveLength<float>>& o_polyline, bool& o_outer);
    // The walk's step: false at the mesh's border; otherwise *o_next is the edge's other triangle and the
    // result says whether it is still unvisited.
    static bool WalkEdge(const internal::Triangle* ip_current, const internal::Edge* ip_edge,
                         const internal::Triangle** o_next, std::vector<char>& io_visited);

    struct CacheEntry
    {
        std::weak_ptr<vek::scenegraph::Node> owner;
        std::shared_ptr<GeometryMetaData> data;
    };

    void EnqueueAction(std::function<void()>&& i_job);
    using Planes = std::vector<std::shared_ptr<const internal::BaseCuttingPlane>>;

    // A job takes the planes of its visit, so setting new planes never pulls them from under it.
    void DoActualSlicingAction(std::shared_ptr<GeometryMetaData> ip_data, Planes i_planes, SlicerMode i_mode);
    std::shared_ptr<SliceResult> DoActualSlicing(const GeometryMetaData& i_data, const Planes& i_planes,
                                                 SlicerMode i_mode);
    static void TriangulateAction(std::shared_ptr<vek::PolylineCurveLength<float>> ip_contour,
                                  std::shared_ptr<vek::Matrix<float>> ip_planeTransform,
                                  std::shared_ptr<SliceResult> ip_result);
    void CheckPlanes() const;

    SlicerMode m_mode = SlicerMode::Contours;
    Planes m_planes;
    vek::TransformStack<float> m_transforms;
    std::map<const vek::scenegraph::Geometry*, CacheEntry> m_cache;
    std::array<std::unique_ptr<vek::BackgroundTaskProcessor>, 4> m_workers;
    std::atomic<unsigned int> m_cursor{0};
    std::mutex m_resultsMutex;
    std::deque<std::shared_ptr<SliceResult>> m_results;
    std::condition_variable m_resultsCondition;
    std::uint32_t m_pending = 0;
    bool m_ready = false;
};

} // namespace slice
