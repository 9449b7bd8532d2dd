/*
 * Keeps a list of triangle sources keyed by point cloud identity: lookups scan it linearly and
 * append on a miss, and entries go only in CleanUpCache.
 */
#include "vek/gfx/PointCloudGeometryProcessor.h"

#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/gfx/TriangleSourcePointCloud.h"

#include <stdexcept>

namespace vek {

PointCloudGeometryProcessor::PointCloudGeometryProcessor() = default;

PointCloudGeometryProcessor::~PointCloudGeometryProcessor() = default;

std::shared_ptr<IGeometrySource>
PointCloudGeometryProcessor::GetTriangleSource(std::shared_ptr<IPointCloudGeometrySource> const& ip_source)
{
    if (!ip_source)
        throw std::invalid_argument("ip_source cannot be null");
    for (Entry const& entry : m_cache)
        if (entry.p_cloud.lock() == ip_source)
            return entry.p_triangles;
    auto p_triangles = TriangleSourcePointCloudRects::Create(ip_source);
    m_cache.push_back(Entry{ip_source, p_triangles});
    return p_triangles;
}

void PointCloudGeometryProcessor::CleanUpCache()
{
    // The entry's weak pointer adds no owner, so the triangle source itself is asked whether it is
    // the cloud's last holder.
    m_cache.remove_if([](Entry const& i_entry) { return i_entry.p_triangles->IsPointCloudGeometrySourceOwner(); });
}

} // namespace vek
