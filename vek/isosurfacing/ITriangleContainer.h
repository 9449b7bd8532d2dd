#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/math3d/Point.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

// The sink every extractor hands its triangles to. The public operations check their input, throwing
// std::out_of_range before anything reaches the container, and then call the hooks.
class VEKISOSURFACING_EXPORT ITriangleContainer
{
public:
    enum TriangleFanStatus : std::uint32_t
    {
        // The fan ends at its last point.
        Open = 0,
        // A last triangle joins the last point back to the first point of the rim.
        Closed = 1
    };

    virtual ~ITriangleContainer();

    void AddTriangle(const std::array<Point<double, 3>, 3>& i_corners);
    // Every index must name one of the points; the container stays unchanged otherwise.
    void AddTriangles(const std::vector<Point<double, 3>>& i_points,
                      const std::vector<std::array<std::size_t, 3>>& i_triangles);
    // The first point is the centre, the others the rim in order.
    void AddTriangleFan(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status);
    // Every three consecutive points form a triangle, all of the first one's winding.
    void AddTriangleStrip(const std::vector<Point<double, 3>>& i_points);

protected:
    virtual void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) = 0;
    virtual void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                               const std::vector<std::array<std::size_t, 3>>& i_triangles) = 0;
    virtual void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) = 0;
    virtual void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) = 0;
};

} // namespace vek
