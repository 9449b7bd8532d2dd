/*
 * Hands out contours from the back of a list and cap meshes from a queue filled by other threads.
 * m_pendingMeshes counts the meshes still owed to the caller, queued or not, so GetNextMesh only
 * waits when one is due.
 */
#include "meshcutting/SliceResult.h"

#include "vek/gfx/GeometrySource.h"

namespace slice {

SliceResult::~SliceResult()
{
    std::shared_ptr<vek::IGeometrySource> mesh;
    while (GetNextMesh(mesh)) {
    }
}

bool SliceResult::GetNextContour(std::shared_ptr<Contour>& o_contour)
{
    if (m_contours.empty()) {
        return false;
    }
    o_contour = std::move(m_contours.back());
    m_contours.pop_back();
    return true;
}

bool SliceResult::GetNextMesh(std::shared_ptr<vek::IGeometrySource>& o_mesh)
{
    if (m_pendingMeshes <= 0) {
        return false;
    }
    --m_pendingMeshes;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_ready; });
    o_mesh = std::move(m_meshes.front());
    m_meshes.pop_front();
    // Must match the queue's state, or the next wait would pass on an empty queue.
    m_ready = !m_meshes.empty();
    return true;
}

void SliceResult::AddMesh(std::shared_ptr<vek::IGeometrySource> ip_mesh)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_meshes.push_back(std::move(ip_mesh));
    m_ready = true;
    m_condition.notify_one();
}

} // namespace slice
