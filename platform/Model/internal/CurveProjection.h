#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <cstddef>
#include <optional>

namespace Model {
namespace Internal {

// The point of a curve closest to a given point.
struct CurveProjection
{
    std::size_t segment = 0;
    // Along the segment, 0 at its start and 1 at its end.
    double fraction = 0.0;
    double arcLength = 0.0;
};

// The closest point of the curve (the first one on ties), or nothing when the point projects beyond either end
// of an open curve: its closest point is an end point and it lies outside the end segment's extent.
std::optional<CurveProjection> projectOntoCurve(const vek::PolylineCurveLength<double>& curve,
                                                const vek::Point<double, 3>& point);

} // namespace Internal
} // namespace Model
