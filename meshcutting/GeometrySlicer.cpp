// The slicer's front: planes, the per-node cache of slicing data, and the job queue over four workers whose
// results are handed out in the order they finish. Mesh preparation lives in internal/SlicingMesh.cpp, the
// cutting itself in ContourTracing.cpp and CapTriangulation.cpp.

#include "meshcutting/GeometrySlicer.h"

#include "meshcutting/internal/SlicingMesh.h"
#include "vek/gfx/BackgroundTaskProcessor.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/logging/DefaultLog.h"
#include "vek/slicing/SliceGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace slice {

GeometrySlicer::GeometrySlicer()
{
    for (auto& worker : m_workers) {
        worker = std::make_unique<vek::BackgroundTaskProcessor>();
    }
}

GeometrySlicer::~GeometrySlicer()
{
    // Queued slicing jobs capture this and write into m_results, so they have to finish before the
    // members are destroyed.
    ClearResults();
}

vek::Frame<float> GeometrySlicer::MakePlaneFrame(const vek::Vector<float, 3>& i_normal, float i_distance)
{
    // k is the axis of the largest normal component and j another one; swapping the two components
    // and negating one gives a perpendicular vector. Normal (0, 0.6, 0.8) gives k = 2, j = 0 and
    // right (0.8, 0, 0). Taking the largest keeps right from vanishing for any usable normal.
    int k = 0;
    if (std::abs(i_normal[1]) > std::abs(i_normal[0])) {
        k = 1;
    }
    if (std::abs(i_normal[2]) > std::abs(i_normal[k])) {
        k = 2;
    }
    const int j = k == 0 ? 1 : 0;
    vek::Vector<float, 3> right(0.0f, 0.0f, 0.0f);
    right[k] = -i_normal[j];
    right[j] = i_normal[k];
    const vek::Point<float, 3> origin(i_distance * i_normal[0], i_distance * i_normal[1], i_distance * i_normal[2]);
    // Catches a zero or nearly zero normal, which has no perpendicular to build a frame from.
    if (GetSquaredLength(right) < internal::kSmallestSquaredLength) {
        throw std::invalid_argument("i_right can't have zero length.");
    }
    return vek::Frame<float>(origin, right, Cross(i_normal, right), 1.0f, 1.0f);
}

void GeometrySlicer::SetPlane(const vek::Plane<float>& i_plane)
{
    // Built before the old planes are dropped, so a normal that throws leaves the previous plane
    // in force.
    auto plane = std::make_unique<internal::UnboundedCuttingPlane>(MakePlaneFrame(i_plane.GetNormal(), i_plane.GetD()));
    while (!m_planes.empty()) {
        m_planes.pop_back();
    }
    m_planes.push_back(std::move(plane));
}

void GeometrySlicer::SetSlice(const vek::SliceGeometry& i_slice)
{
    // Jobs in flight hold their own copy of the list and are not affected. A slice without frames
    // leaves it empty, and the next Visit then throws from CheckPlanes.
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
    // The copy keeps the children alive and the loop independent of the subtree's own list while
    // Accept runs.
    const std::vector<std::shared_ptr<vek::scenegraph::Node>> children(io_subtree.begin(), io_subtree.end());
    for (const auto& child : children) {
        child->Accept(*this);
    }
}

void GeometrySlicer::Visit(vek::scenegraph::Geometry& io_geometry)
{
    CheckPlanes();
    CacheEntry& entry = m_cache[&io_geometry];
    // The key is an address, which a new node may reuse after the old one died; the expired owner
    // reveals that and forces a rebuild. Otherwise the data keeps the transforms of the visit that
    // created it until Reset.
    if (!entry.data || entry.owner.expired()) {
        entry.data = GeometryMetaData::Create(io_geometry, m_transforms);
        entry.owner = io_geometry.weak_from_this();
    }
    // Counts results still owed to the caller, one per visited geometry. Workers do not lower it;
    // GetNextSliceResult does.
    ++m_pending;
    std::shared_ptr<GeometryMetaData> data = entry.data;
    const SlicerMode mode = m_mode;
    // The job gets copies of data, planes and mode, so later SetPlane, SetSlice or Reset calls
    // cannot change what it cuts.
    Planes planes = m_planes;
    EnqueueAction([this, data, planes, mode] { DoActualSlicingAction(data, planes, mode); });
}

// Returns false at once when nothing is owed, leaving o_result alone; otherwise it blocks until
// some job has finished. With caps requested, the result may arrive while its meshes are still
// being made.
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
    // Has to follow the queue under the same lock: a flag left true on an empty queue would let
    // the next call read a missing front element.
    m_ready = !m_results.empty();
    return true;
}

// Waits for outstanding jobs instead of cancelling them, so it can take as long as they do.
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
    // Round robin: with four workers, cursor 5 picks worker 1. The counter is atomic because
    // slicing jobs enqueue cap jobs from worker threads; relaxed order is enough as it guards no
    // other data.
    const unsigned int worker = m_cursor.fetch_add(1, std::memory_order_relaxed) % m_workers.size();
    m_workers[worker]->Queue(std::move(i_job));
}

void GeometrySlicer::DoActualSlicingAction(std::shared_ptr<GeometryMetaData> ip_data, Planes i_planes,
                                           SlicerMode i_mode)
{
    std::shared_ptr<SliceResult> result;
    // Nothing may escape before the push below: each job owes exactly one result, and without it
    // GetNextSliceResult would wait forever.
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
        // A triangle cut by one plane may be cut by the next as well, so the flags start afresh.
        std::fill(visited.begin(), visited.end(), 0);
        // Marks where this plane's contours begin, so each is capped with its own plane's
        // transform. If the first plane left 3 contours, the second starts at index 3.
        const std::size_t before = result->m_contours.size();
        DoOctree(*i_data.octree, *plane, visited, result, i_mode);
        if (i_mode != SlicerMode::ContoursAndCaps) {
            continue;
        }
        for (std::size_t index = before; index < result->m_contours.size(); ++index) {
            // Raised before the job is queued, so the count already includes this cap even if a
            // worker finishes it immediately.
            ++result->m_pendingMeshes;
            auto transform = std::make_shared<vek::Matrix<float>>(plane->GetPlaneTransform());
            std::shared_ptr<vek::PolylineCurveLength<float>> contour = result->m_contours[index];
            // Shared ownership keeps the result alive until the cap is added, even if the caller
            // has dropped it. The job does not capture the slicer.
            std::shared_ptr<SliceResult> target = result;
            EnqueueAction([contour, transform, target] { TriangulateAction(contour, transform, target); });
        }
    }
    return result;
}

void GeometrySlicer::TriangulateAction(std::shared_ptr<vek::PolylineCurveLength<float>> ip_contour,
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
    // Reached with a null mesh too, after an exception or when Triangulate yields no cap, so each
    // queued cap reports back once.
    ip_result->AddMesh(std::move(mesh));
}

} // namespace slice
