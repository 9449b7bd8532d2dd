#pragma once

#include "vek/nurbs/internal/NURBS_library.h"

#include <vector>

namespace NurbsTest {

// k equal knots at each end and n − k evenly spaced interior knots on [0, 1].
inline std::vector<double> ClampedKnots(int k, long n)
{
    std::vector<double> knots(static_cast<std::size_t>(n + k), 0.0);
    for (long i = k; i < n; ++i) {
        knots[static_cast<std::size_t>(i)] = static_cast<double>(i - k + 1) / static_cast<double>(n - k + 1);
    }
    for (long i = n; i < n + k; ++i) {
        knots[static_cast<std::size_t>(i)] = 1.0;
    }
    return knots;
}

// n homogeneous control points of a wavy space curve with weights other than 1.
inline std::vector<INeedToBeForwardDeclaredPoint4D> RationalPoints(long n)
{
    std::vector<INeedToBeForwardDeclaredPoint4D> points;
    for (long i = 0; i < n; ++i) {
        const double w = 0.5 + 0.25 * static_cast<double>(i % 3);
        const double x = static_cast<double>(i);
        const double y = (i % 2 == 0) ? 1.0 : -0.5;
        const double z = 0.1 * static_cast<double>(i * i);
        points.push_back({w * x, w * y, w * z, w});
    }
    return points;
}

// The same points with all weights 1: each span of the curve is a polynomial.
inline std::vector<INeedToBeForwardDeclaredPoint4D> PolynomialPoints(long n)
{
    std::vector<INeedToBeForwardDeclaredPoint4D> points = RationalPoints(n);
    for (INeedToBeForwardDeclaredPoint4D& point : points) {
        point = INeedToBeForwardDeclaredPoint4D{point.x / point.w, point.y / point.w, point.z / point.w, 1.0};
    }
    return points;
}

} // namespace NurbsTest
