#include "VekComponents/internal/ContourPolyline.h"

#include <cmath>

namespace VekComponents {
namespace Internal {

namespace {

const double kStraightTolerance = 0.001;
const double kCloseDistance = 3.0;

double distance(const vek::Point<double, 3>& a, const vek::Point<double, 3>& b)
{
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

vek::Point<double, 3> toDouble(const vek::Point<float, 3>& point)
{
    return vek::Point<double, 3>(point[0], point[1], point[2]);
}

} // namespace

std::vector<vek::Point<double, 3>> makeContourPolyline(const std::vector<vek::Point<float, 3>>& points, bool closed)
{
    std::vector<vek::Point<double, 3>> polyline;
    if (points.size() < 2)
        return polyline;
    // One more than the points, for the closing copy: appending never reallocates.
    polyline.reserve(points.size() + 1);

    {
        // Simplify: B is dropped when it lies on the straight path from A to the next point P.
        polyline.push_back(toDouble(points[0]));
        polyline.push_back(toDouble(points[1]));
        for (std::size_t index = 2; index < points.size(); ++index) {
            const vek::Point<double, 3> p = toDouble(points[index]);
            const vek::Point<double, 3>& a = polyline[polyline.size() - 2];
            const vek::Point<double, 3>& b = polyline.back();
            if (distance(a, b) + distance(b, p) > distance(a, p) + kStraightTolerance)
                polyline.push_back(p);
            else
                polyline.back() = p;
        }
    }

    {
        // Close: a closed contour, and an open one whose ends nearly meet, end with their first point.
        const vek::Point<double, 3>& first = polyline.front();
        const vek::Point<double, 3>& last = polyline.back();
        const bool differ = first[0] != last[0] || first[1] != last[1] || first[2] != last[2];
        if (differ && (closed || distance(last, first) < kCloseDistance)) {
            const vek::Point<double, 3> copy = first;
            polyline.push_back(copy);
        }
    }
    return polyline;
}

} // namespace Internal
} // namespace VekComponents
