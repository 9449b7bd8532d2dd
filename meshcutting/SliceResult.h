#pragma once

#include "MeshCuttingExport.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace vek {
class IGeometrySource;
}

namespace slice {

class GeometrySlicer;

// What the slicer hands out for one geometry node: its contours, complete when handed out, and in the caps mode
// one cap mesh per kept contour, which keep arriving from background jobs.
// Threads: contours are read by the caller only; cap jobs append meshes under the result's own mutex.
class MESHCUTTING_EXPORT SliceResult
{
public:
    using Contour = vek::PolylineCurveLength<float>;

    SliceResult() = default;
    // Takes and drops the pending meshes; every cap job holds the result, so this never waits.
    ~SliceResult();

    SliceResult(const SliceResult&) = delete;
    SliceResult& operator=(const SliceResult&) = delete;

    std::size_t GetContourCount() const { return m_contours.size(); }
    std::uint32_t GetMeshCount() const { return static_cast<std::uint32_t>(m_pendingMeshes); }

    // The last contour found first; false (o_contour untouched) when none is left.
    bool GetNextContour(std::shared_ptr<Contour>& o_contour);
    // Waits for the next cap job to finish; an empty mesh means its contour could not be filled. False
    // (o_mesh untouched) when no cap job is pending.
    bool GetNextMesh(std::shared_ptr<vek::IGeometrySource>& o_mesh);

private:
    friend class GeometrySlicer;

    void AddMesh(std::shared_ptr<vek::IGeometrySource> ip_mesh);

    std::vector<std::shared_ptr<Contour>> m_contours;
    std::deque<std::shared_ptr<vek::IGeometrySource>> m_meshes;
    std::int32_t m_pendingMeshes = 0;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_ready = false;
};

} // namespace slice
