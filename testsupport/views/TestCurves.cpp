/*
 * Computes the points of test curves and hands them to polylineOf, which moves them into shared,
 * immutable polyline data. The straight, L-shaped and arc curves take its default and so stay
 * open.
 */
#include "testsupport/views/TestCurves.h"

#include "vek/math3d/PolylineData.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace TestSupport {

vek::Polyline<double, 3> polylineOf(std::vector<vek::Point<double, 3>> points, bool closed)
{
    return vek::Polyline<double, 3>(std::make_shared<const vek::PolylineData<double, 3>>(std::move(points), closed));
}

vek::Polyline<double, 3> straightCurve(const vek::Point<double, 3>& start, const vek::Point<double, 3>& end, int count)
{
    // At least two points keep the divisor count - 1 from being zero.
    count = std::max(count, 2);
    std::vector<vek::Point<double, 3>> points;
    // With count 5 the fractions are 0, 0.25, 0.5, 0.75 and 1, so both ends are included.
    for (int i = 0; i < count; ++i)
        points.push_back(start + (end - start) * (static_cast<double>(i) / (count - 1)));
    return polylineOf(std::move(points));
}

vek::Polyline<double, 3> lCurve(double size, const vek::Point<double, 3>& offset)
{
    const vek::Vector<double, 3> shift = offset - vek::Point<double, 3>(0, 0, 0);
    return polylineOf({vek::Point<double, 3>(0, 0, 0) + shift, vek::Point<double, 3>(size, 0, 0) + shift,
                       vek::Point<double, 3>(size, size, 0) + shift});
}

vek::Polyline<double, 3> arcCurve(const vek::Point<double, 3>& centre, double radius, double startAngle,
                                  double endAngle, int count)
{
    count = std::max(count, 2);
    std::vector<vek::Point<double, 3>> points;
    for (int i = 0; i < count; ++i) {
        // From 0 to pi with count 3 the angles are 0, pi/2 and pi; an end angle below the start
        // runs clockwise.
        const double angle = startAngle + (endAngle - startAngle) * i / (count - 1);
        points.emplace_back(centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), centre[2]);
    }
    return polylineOf(std::move(points));
}

} // namespace TestSupport
