#pragma once

#include "vek/math3d/Point.h"

#include <cstdint>
#include <optional>

namespace vek {

// The outcome of a search for a point on a field's isosurface.
class IsosurfacePointResult
{
public:
    enum ResultCase : std::uint32_t
    {
        // A point was tried but missed the isovalue by more than the tolerance, or the search did not converge.
        ToleranceNotMet = 0,
        // The isovalue lies below the field's minimum: there is no isosurface.
        IsovalueOutOfRange = 1,
        Found = 2
    };

    explicit IsosurfacePointResult(ResultCase i_case) : m_case(i_case) {}
    explicit IsosurfacePointResult(const Point<double, 3>& i_point) : m_case(Found), m_point(i_point) {}

    ResultCase GetResultCase() const { return m_case; }
    // Set only when the case is Found.
    const std::optional<Point<double, 3>>& GetIsosurfacePoint() const { return m_point; }

private:
    ResultCase m_case;
    std::optional<Point<double, 3>> m_point;
};

} // namespace vek
