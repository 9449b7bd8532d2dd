#pragma once

// The current cell of the walk: the map of the unit cube onto it (written out so that its points equal those of
// the cell's matrix to the last bit, without a matrix per cell), the placing container that hands the operator's
// unit-cube triangles on in world coordinates, and the root-found crossing placed in the cell. The grid entry
// places through these; the point entry inlines the same map in its mesh builder. Used only by Isosurfacing.cpp.

#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/internal/LatticeValues.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/RootFinding.h"
#include "vek/math3d/Segment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {
namespace detail {

// The map of the unit cube onto the current cell: the product of the cell's matrix (origin at the cell's first
// lattice point, axes the steps) written out with its zero terms, so that the points are those of that matrix to
// the last bit without a matrix per cell.
class CellFrame
{
public:
    explicit CellFrame(const double (&i_step)[3]) : m_step{i_step[0], i_step[1], i_step[2]} {}

    void MoveTo(const Point<double, 3>& i_origin) { m_origin = i_origin; }

    __attribute__((always_inline)) Point<double, 3> ToWorld(const Point<double, 3>& i_local) const
    {
        return Point<double, 3>(m_step[0] * i_local[0] + 0.0 * i_local[1] + 0.0 * i_local[2] + m_origin[0],
                                0.0 * i_local[0] + m_step[1] * i_local[1] + 0.0 * i_local[2] + m_origin[1],
                                0.0 * i_local[0] + 0.0 * i_local[1] + m_step[2] * i_local[2] + m_origin[2]);
    }

private:
    const double m_step[3];
    Point<double, 3> m_origin;
};

// Places the operator's unit-cube triangles in the current cell and hands them on through the target's public
// operations.
class CellPlacement : public ITriangleContainer
{
public:
    CellPlacement(std::shared_ptr<ITriangleContainer> ip_target, const CellFrame& i_frame)
        : mp_target(std::move(ip_target)), m_frame(i_frame)
    {
        if (!mp_target) {
            throw std::invalid_argument("ip_container cannot be null");
        }
    }

protected:
    void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) override
    {
        mp_target->AddTriangle(
            {m_frame.ToWorld(i_corners[0]), m_frame.ToWorld(i_corners[1]), m_frame.ToWorld(i_corners[2])});
    }
    void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override
    {
        mp_target->AddTriangles(World(i_points), i_triangles);
    }
    void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) override
    {
        mp_target->AddTriangleFan(World(i_points), i_status);
    }
    void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) override
    {
        mp_target->AddTriangleStrip(World(i_points));
    }

private:
    const std::vector<Point<double, 3>>& World(const std::vector<Point<double, 3>>& i_points)
    {
        m_world.clear();
        for (const auto& point : i_points) {
            m_world.push_back(m_frame.ToWorld(point));
        }
        return m_world;
    }

    std::shared_ptr<ITriangleContainer> mp_target;
    const CellFrame& m_frame;
    std::vector<Point<double, 3>> m_world;
};

// The crossing by root finding on the field along the edge, placed in the current cell.
inline OperatorMarchingCubes::CrossingFunction RootCrossing(const IFunction3D& i_function, const CellFrame& i_frame,
                                                            double i_tolerance)
{
    return [&i_function, &i_frame, i_tolerance](double i_low, double i_high, const Segment<double, 3>& i_edge) {
        const auto along = [&](double i_t) {
            if (i_t == 0.0) {
                return i_low;
            }
            if (i_t == 1.0) {
                return i_high;
            }
            const double t = i_t < 0.0 ? 0.0 : (i_t > 1.0 ? 1.0 : i_t);
            const Point<double, 3>& a = i_edge.GetStart();
            const Point<double, 3>& b = i_edge.GetEnd();
            const Point<double, 3> local(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]));
            return i_function.Evaluate(i_frame.ToWorld(local));
        };
        const double root = RootFinding::RegulaFalsi(along, Range<double>(0.0, 1.0), i_tolerance);
        // A field that never comes within the tolerance (a jump across zero) still crosses between two samples of
        // different sides: the linear crossing keeps the sheet closed there.
        if (std::isnan(root) && !std::isnan(i_low) && !std::isnan(i_high) && (i_low >= 0.0) != (i_high >= 0.0)) {
            return OperatorMarchingCubes::DefaultCrossing(i_low, i_high, i_edge);
        }
        return root;
    };
}

} // namespace detail
} // namespace Isosurfacing
} // namespace vek
