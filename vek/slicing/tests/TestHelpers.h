/*
 * Gives the slicing tests short point and vector names, contour builders and comparison helpers.
 * The functions are templates or inline, so several test sources can include them.
 */
#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineData.h"
#include "vek/math3d/Vector.h"

#include "testsupport/views/TestCurves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vek {
namespace testing_helpers {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// The whole message has to match, not just a part of it. Types derived from Exception are accepted
// too, while an unrelated exception is not caught here and leaves the helper.
template <typename Exception, typename Function> void ExpectThrowWith(Function&& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const Exception& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

inline Polyline<double, 3> MakePolyline(std::vector<P3> i_points, bool i_closed = false)
{
    return Polyline<double, 3>(std::make_shared<const PolylineData<double, 3>>(std::move(i_points), i_closed));
}

// The L-shaped contour (0,0,0), (2,0,0), (2,2,0); with up z its focal point is (0,2,0).
inline Polyline<double, 3> LContour()
{
    return TestSupport::lCurve(2.0);
}

inline void ExpectNear(V3 const& i_expected, V3 const& i_actual, double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

inline void ExpectNear(P3 const& i_expected, P3 const& i_actual, double i_tolerance = 1e-12)
{
    // Subtracting the same point from both sides turns them into vectors, so the per-axis
    // comparison above serves both overloads.
    ExpectNear(i_expected - P3(), i_actual - P3(), i_tolerance);
}

} // namespace testing_helpers
} // namespace vek
