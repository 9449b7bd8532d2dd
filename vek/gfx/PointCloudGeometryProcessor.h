#pragma once

#include "VekGfxExport.h"

#include <list>
#include <memory>

namespace vek {

class IGeometrySource;
class IPointCloudGeometrySource;
class TriangleSourcePointCloudRects;

// A renderer's cache of one square-per-point source per point cloud. Rendering thread only.
class VEKGFX_EXPORT PointCloudGeometryProcessor
{
public:
    PointCloudGeometryProcessor();
    virtual ~PointCloudGeometryProcessor();

    // The same source for the same point cloud while the entry lives. Throws std::invalid_argument for null.
    std::shared_ptr<IGeometrySource> GetTriangleSource(std::shared_ptr<IPointCloudGeometrySource> const& ip_source);
    // Drops the entries whose point cloud nobody else holds any more.
    void CleanUpCache();

private:
    struct Entry
    {
        std::weak_ptr<IPointCloudGeometrySource> p_cloud;
        std::shared_ptr<TriangleSourcePointCloudRects> p_triangles;
    };
    std::list<Entry> m_cache;
};

} // namespace vek
