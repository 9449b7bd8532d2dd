#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/RenderData.h"
#include "vek/math3d/Rect.h"

#include <cstddef>
#include <memory>

namespace vek {

// Where one pass of a point cloud writes: position and normal of point k at index k of the ranges. The sink
// does not own the memory; an empty range was not requested.
class VEKGFX_EXPORT PointCloudGeometrySink
{
public:
    PointCloudGeometrySink(std::size_t i_max_points, renderdata::OutputRange<renderdata::Vec3<float>> const& i_position,
                           renderdata::OutputRange<renderdata::Vec3<float>> const& i_normal)
        : m_maxPoints(i_max_points), m_position3D(i_position), m_normal(i_normal)
    {
    }

    std::size_t GetMaxPoints() const { return m_maxPoints; }
    renderdata::OutputRange<renderdata::Vec3<float>> const& GetPosition3D() const { return m_position3D; }
    renderdata::OutputRange<renderdata::Vec3<float>> const& GetNormal() const { return m_normal; }
    Flags<VertexAttribute> GetRequestedVertexAttributes() const;

private:
    std::size_t m_maxPoints;
    renderdata::OutputRange<renderdata::Vec3<float>> m_position3D;
    renderdata::OutputRange<renderdata::Vec3<float>> m_normal;
};

// Oriented points of one common size that a point-cloud provider supplies to the engine. The engine turns
// them into triangles (TriangleSourcePointCloud.h).
class IPointCloudGeometrySource
{
public:
    virtual ~IPointCloudGeometrySource() = default;

    // In world units.
    virtual float GetPointSize() const = 0;
    virtual std::size_t GetPointCount() const = 0;
    // Writes the points of one pass, keeping the resume point in io_progress as a geometry source does.
    virtual void GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>& io_progress,
                             PointCloudGeometrySink const& i_sink) const = 0;
    // The box of the point positions.
    virtual Rect<float, 3> GetBounds() const = 0;
};

} // namespace vek
