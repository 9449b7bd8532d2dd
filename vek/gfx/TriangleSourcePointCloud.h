#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GeometrySource.h"

#include <cstddef>
#include <memory>

namespace vek {

class IPointCloudGeometrySource;

// The resume point of a point-cloud triangle source: the point-cloud source's own resume point.
class GeneratedTrianglesWrittenProgress : public IInternalGeometryLoadingProgress
{
public:
    std::unique_ptr<IInternalGeometryLoadingProgress> p_pointProgress;
};

// Shared by the two shapes: the point cloud, its fixed answers, the owner test.
class VEKGFX_EXPORT PointCloudTriangleSourceBase : public IGeometrySource
{
public:
    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    Flags<VertexAttribute> GetAvailableVertexData() const override;
    // The points' box; it does not grow by the point size.
    Rect<float, 3> GetBounds() const override;
    // True while this object holds the only reference to its point cloud.
    bool IsPointCloudGeometrySourceOwner() const { return mp_source.use_count() == 1; }

protected:
    // Throws std::invalid_argument for a null source.
    explicit PointCloudTriangleSourceBase(std::shared_ptr<IPointCloudGeometrySource> const& ip_source);

    std::shared_ptr<IPointCloudGeometrySource> mp_source;
};

// One triangle per point, in the plane across the point's normal.
class VEKGFX_EXPORT TriangleSourcePointCloud : public PointCloudTriangleSourceBase
{
public:
    static std::shared_ptr<TriangleSourcePointCloud>
    Create(std::shared_ptr<IPointCloudGeometrySource> const& ip_source);

    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    // Turns every slot of the pass into a triangle. Throws std::runtime_error without a position range.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;

private:
    using PointCloudTriangleSourceBase::PointCloudTriangleSourceBase;
};

// One indexed square of two triangles per point, across the point's normal.
class VEKGFX_EXPORT TriangleSourcePointCloudRects : public PointCloudTriangleSourceBase
{
public:
    static std::shared_ptr<TriangleSourcePointCloudRects>
    Create(std::shared_ptr<IPointCloudGeometrySource> const& ip_source);

    bool HasSharedVertices() const override { return true; }
    std::size_t GetUniqueVertexCount() const override;
    std::size_t GetPrimitiveCount() const override;
    // Writes a square per two primitives of the pass and reports only what it wrote: an odd last primitive
    // stays unused. Throws std::runtime_error without a position or an index range.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                                        GeometrySink const& i_sink) const override;

private:
    using PointCloudTriangleSourceBase::PointCloudTriangleSourceBase;
};

} // namespace vek
