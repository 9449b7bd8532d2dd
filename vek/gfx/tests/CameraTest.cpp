/*
 * Checks the view mathematics and frame pacing with plain numbers, without drawing: the orthogonal
 * camera with its rays and frustum, the two view transformation strategies, the box intersection
 * and the frame rate throttle. Expected values are worked out by hand from small inputs. Several
 * tests read a derived result, change an input and read again, so that a result kept from before
 * the change would show.
 */
#include "vek/gfx/FrameRateThrottle.h"
#include "vek/gfx/Frustum.h"
#include "vek/gfx/OrthogonalCamera.h"
#include "vek/gfx/RayIntersectionStgyBBox.h"
#include "vek/gfx/ViewTransformationStrategies.h"
#include "vek/gfx/scenegraph/Geometry.h"

#include "MessageOf.h"
#include "TestGeometrySource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

void ExpectNear(Vector<float, 3> const& i_expected, Vector<float, 3> const& i_actual, float i_tolerance = 1e-5f)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
}

// Lets ExpectNear compare points as well as vectors.
Vector<float, 3> AsVector(Point<float, 3> const& i_point)
{
    return Vector<float, 3>(i_point[0], i_point[1], i_point[2]);
}

TEST(OrthogonalCamera, ProjectionOfTheViewingVolume)
{
    OrthogonalCamera camera;
    camera.SetViewingVolumeSize(Vector<float, 3>(200, 100, 400));
    camera.SetZoomLevel(2.0f);
    Matrix<float> const& projection = camera.GetProjectionTransform();
    // The first two entries are 2 * zoom / size: 4 / 200 = 0.02 and 4 / 100 = 0.04. Depth is -2 /
    // 400 = -0.005, without the zoom, and the sign flips z because the view looks along -z.
    float const diagonal[4] = {0.02f, 0.04f, -0.005f, 1.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(row == column ? diagonal[row] : 0.0f, projection(row, column), 1e-7f) << row << column;

    // A volume with no width or no depth would lead to a division by zero, so the result has to be
    // exactly the identity.
    for (Vector<float, 3> const& size : {Vector<float, 3>(0, 100, 400), Vector<float, 3>(200, 100, 0)}) {
        Matrix<float> const identity = OrthogonalCamera::CalculateProjectionTransform(size, 2.0f);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(row == column ? 1.0f : 0.0f, identity(row, column));
    }

    // The refused value must leave the earlier zoom level of 2 in place.
    EXPECT_EQ("i_factor cannot be negative", MessageOf<std::invalid_argument>([&] { camera.SetZoomLevel(-1.0f); }));
    EXPECT_EQ(2.0f, camera.GetZoomLevel());
}

TEST(OrthogonalCamera, RayThroughTheCornerOfTheView)
{
    OrthogonalCamera camera;
    camera.SetViewingVolumeSize(Vector<float, 3>(200, 100, 400));
    camera.SetZoomLevel(2.0f);
    Ray<float> const ray = camera.CalculateRayThrough(1.0f, 1.0f);
    // Half the width over the zoom is 100 / 2 = 50, half the height 50 / 2 = 25. The ray starts on
    // the near plane at z = 400 / 2 = 200.
    ExpectNear(Vector<float, 3>(50, 25, 200), AsVector(ray.origin), 1e-3f);
    ExpectNear(Vector<float, 3>(0, 0, -1), ray.direction);
}

TEST(OrthogonalCamera, FrustumFollowsTheProjection)
{
    OrthogonalCamera camera;
    camera.SetViewingVolumeSize(Vector<float, 3>(200, 100, 400));
    Frustum<float> const& frustum = camera.GetFrustum();
    // The near plane: -z >= -200 seen from inside, that is z <= 200.
    Plane<float> const& nearPlane = frustum.GetPlane(Frustum<float>::Near);
    EXPECT_NEAR(0.0f, nearPlane.GetSignedDistance(Point<float, 3>(0, 0, 200)), 1e-3f);
    EXPECT_GT(nearPlane.GetSignedDistance(Point<float, 3>(0, 0, 0)), 0.0f);
    Plane<float> const& left = frustum.GetPlane(Frustum<float>::Left);
    EXPECT_NEAR(0.0f, left.GetSignedDistance(Point<float, 3>(-100, 0, 0)), 1e-3f);

    // The right plane lies at x = 100. The second box spans 90 to 110 and is kept, because a
    // partial overlap is enough. The third starts at 101 and is culled.
    EXPECT_FALSE(frustum.Cull(Rect<float, 3>(Point<float, 3>(-10, -10, -10), Vector<float, 3>(20, 20, 20))));
    EXPECT_FALSE(frustum.Cull(Rect<float, 3>(Point<float, 3>(90, 0, 0), Vector<float, 3>(20, 1, 1))));
    EXPECT_TRUE(frustum.Cull(Rect<float, 3>(Point<float, 3>(101, 0, 0), Vector<float, 3>(20, 1, 1))));
    // A default rectangle counts as empty and is culled, whereas a rectangle of zero size at a
    // given point is kept as that point.
    EXPECT_TRUE(frustum.Cull(Rect<float, 3>()));
    EXPECT_FALSE(frustum.Cull(Rect<float, 3>(Point<float, 3>(0, 0, 0), Vector<float, 3>(0, 0, 0))));

    camera.SetZoomLevel(2.0f);
    // The frustum is asked for anew after the zoom: at level 2 the left plane has moved from -100
    // to -50.
    EXPECT_NEAR(0.0f, camera.GetFrustum().GetPlane(Frustum<float>::Left).GetSignedDistance(Point<float, 3>(-50, 0, 0)),
                1e-3f);

    float const zeroes[16] = {};
    // A plane needs a normal, and an all-zero matrix yields none, so building the frustum throws.
    EXPECT_EQ("i_a, i_b, i_c cannot be all zeroes",
              MessageOf<std::invalid_argument>([&] { Frustum<float>{Matrix<float>(zeroes)}; }));
}

TEST(EulerViewTransformationStrategy, AnglesAreKeptInMinusPiToPi)
{
    struct Case
    {
        float angle;
        float stored;
    };
    float const pi = 3.14159274f;
    // The range is half open: pi itself is stored as -pi. 3.5 loses one full turn and becomes
    // -2.783, and 7 * pi loses four turns and ends at -pi.
    for (Case const& item : std::vector<Case>{{3.5f, 3.5f - 2.0f * pi},
                                              {pi, -pi},
                                              {-pi, -pi},
                                              {1.0f, 1.0f},
                                              {-4.0f, -4.0f + 2.0f * pi},
                                              {7.0f * pi, -pi}}) {
        EulerViewTransformationStrategy strategy;
        strategy.SetRotationX(item.angle);
        EXPECT_NEAR(item.stored, strategy.GetRotationX(), 1e-5f) << item.angle;
        // The stored value may differ by rounding, but the bounds are checked without tolerance.
        EXPECT_LE(-pi, strategy.GetRotationX());
        EXPECT_LT(strategy.GetRotationX(), pi);
    }
    EXPECT_NEAR(-2.7831853f, EulerViewTransformationStrategy::Normalize(3.5f), 1e-6f);
    EXPECT_EQ(-pi, EulerViewTransformationStrategy::Normalize(-pi));
}

TEST(EulerViewTransformationStrategy, UnchangedValuesKeepTheCachedTransform)
{
    EulerViewTransformationStrategy strategy;
    strategy.SetRotationY(0.5f);
    strategy.SetPanX(3.0f);
    EXPECT_EQ(3.0f, strategy.GetViewTransform()(0, 3));
    // One full turn more is the same angle after normalizing, so the rotation stays near 0.5 and
    // the pan in the transform stays at 3.
    strategy.SetRotationY(0.5f + 6.28318548f);
    strategy.SetPanX(3.0f);
    EXPECT_NEAR(0.5f, strategy.GetRotationY(), 1e-5f);
    EXPECT_EQ(3.0f, strategy.GetViewTransform()(0, 3));
    // The transform has been read already, so a stale copy would still show 3 here.
    strategy.SetPanX(4.0f);
    EXPECT_EQ(4.0f, strategy.GetViewTransform()(0, 3));
    // A point turned about Y by 0.5 then moved by the pan.
    Point<float, 3> const moved = strategy.GetViewTransform() * Point<float, 3>(1, 0, 0);
    // The rotation takes (1, 0, 0) to (cos 0.5, 0, -sin 0.5), then the pan adds 4 to x. In the
    // opposite order the pan would be turned too.
    ExpectNear(Vector<float, 3>(4.0f + std::cos(0.5f), 0.0f, -std::sin(0.5f)), AsVector(moved));
}

TEST(QuaternionViewTransformationStrategy, ViewRotationsTurnAboutTheViewersAxes)
{
    float const quarter = 1.5707964f;
    QuaternionViewTransformationStrategy strategy;
    strategy.RotateViewX(quarter);
    // About world X: Y goes to Z.
    ExpectNear(Vector<float, 3>(0, 0, 1), strategy.GetViewTransform() * Vector<float, 3>(0, 1, 0));

    QuaternionViewTransformationStrategy turned;
    turned.RotateViewY(quarter);
    // Held by value, since the view before the second turn is still needed after it.
    Matrix<float> const afterY = turned.GetViewTransform();
    turned.RotateViewX(quarter);
    // Seen in view space the second turn is about X: the view's image of Y goes to the view's Z.
    Vector<float, 3> const worldY = afterY.GetInverse() * Vector<float, 3>(0, 1, 0);
    // The new turn is applied after the existing one. Applied before it, the X turn would take Y
    // to Z and the Y turn would then take Z to X, giving (1, 0, 0).
    ExpectNear(Vector<float, 3>(0, 0, 1), turned.GetViewTransform() * worldY);
    turned.SetPanX(2.0f);
    EXPECT_EQ(2.0f, turned.GetViewTransform()(0, 3));
}

TEST(RayIntersection, SlabsOfTheBox)
{
    Rect<float, 3> const box(Point<float, 3>(0, 0, 0), Vector<float, 3>(2, 2, 2));
    struct Case
    {
        Ray<float> ray;
        bool hit;
        float t;
    };
    std::vector<Case> const cases = {
        {{Point<float, 3>(1, 1, 5), Vector<float, 3>(0, 0, -1)}, true, 3.0f},
        // From inside: the exit point.
        {{Point<float, 3>(1, 1, 1), Vector<float, 3>(0, 0, -1)}, true, 1.0f},
        // The box lies behind the origin.
        {{Point<float, 3>(1, 1, -1), Vector<float, 3>(0, 0, -1)}, false, 0.0f},
        {{Point<float, 3>(5, 1, 5), Vector<float, 3>(0, 0, -1)}, false, 0.0f},
    };
    for (Case const& item : cases) {
        // The preset point and the t of -7 cannot pass the checks below, so a hit that fails to
        // fill in the location is noticed.
        IntersectionLocation<float> location{Point<float, 3>(9, 9, 9), -7.0f};
        EXPECT_EQ(item.hit, Intersects<float>(location, item.ray, box));
        if (item.hit) {
            EXPECT_FLOAT_EQ(item.t, location.t);
            EXPECT_GE(location.t, 0.0f);
            ExpectNear(AsVector(item.ray.origin + item.t * item.ray.direction), AsVector(location.point));
        }
    }

    // The same box, now reached through a scene node and its geometry source. A miss must append
    // nothing to the list, a hit exactly one location.
    auto const source = std::make_shared<VekGfxTests::TestGeometrySource>();
    source->bounds = box;
    auto const node = scenegraph::Geometry::Create(source, nullptr);
    std::deque<IntersectionLocation<float>> locations;
    auto const strategy = RayIntersectionStgyBBox::Create();
    EXPECT_FALSE(strategy->Intersects(locations, cases[2].ray, *node));
    EXPECT_TRUE(locations.empty());
    EXPECT_TRUE(strategy->Intersects(locations, cases[0].ray, *node));
    ASSERT_EQ(1u, locations.size());
    EXPECT_FLOAT_EQ(3.0f, locations.back().t);
}

TEST(FrameRateThrottle, RecommendsEnoughPeriodsForMeanPlusTwoDeviations)
{
    FrameRateThrottle steady(60.0, 1, 1, 4);
    // 0.03 s at 60 Hz is 1.8 periods, rounded up to 2.
    steady.AddFrameTime(0.03);
    EXPECT_EQ(2, steady.GetRecommendedFrameInterval());

    FrameRateThrottle alternating(60.0, 4, 1, 4);
    // The mean is 0.02 s and the deviation 0.005 s, so mean plus two deviations is 0.03 s, again
    // 1.8 periods.
    for (double seconds : {0.015, 0.025, 0.015, 0.025})
        alternating.AddFrameTime(seconds);
    EXPECT_EQ(2, alternating.GetRecommendedFrameInterval());

    FrameRateThrottle clamped(60.0, 2, 2, 3);
    // With no frame time added yet, the recommendation is the lower bound. One second would be 60
    // periods and is cut to the upper bound of 3.
    EXPECT_EQ(2, clamped.GetRecommendedFrameInterval());
    clamped.AddFrameTime(1.0);
    EXPECT_EQ(3, clamped.GetRecommendedFrameInterval());
    // The upper bound has to hold even for an infinite mean, where a deviation computed as
    // infinity minus infinity is NaN.
    clamped.AddFrameTime(std::numeric_limits<double>::infinity());
    EXPECT_EQ(3, clamped.GetRecommendedFrameInterval());

    FrameRateThrottle timed(60.0, 1, 1, 100);
    timed.BeginFrame();
    timed.EndFrame();
    // Nothing happens between the two calls, so the measured time is expected to fit in one period
    // of 1/60 s.
    EXPECT_EQ(1, timed.GetRecommendedFrameInterval());
}

TEST(FrameRateThrottle, ConstructionErrorsInOrder)
{
    // Each call also breaks the rules that are checked later, so the message reveals the order:
    // frequency, lower bound, bounds against each other, window size. Only the last call has a
    // single wrong argument.
    EXPECT_EQ("i_vsync_frequency must be strictly positive",
              MessageOf<std::out_of_range>([] { FrameRateThrottle(0.0, 0, 0, -1); }));
    EXPECT_EQ("i_min_interval must be >= 1", MessageOf<std::out_of_range>([] { FrameRateThrottle(60.0, 0, 0, -1); }));
    EXPECT_EQ("i_min_interval must be <= i_max_interval",
              MessageOf<std::out_of_range>([] { FrameRateThrottle(60.0, 0, 2, 1); }));
    EXPECT_EQ("i_window_size must be strictly positive",
              MessageOf<std::out_of_range>([] { FrameRateThrottle(60.0, 0, 1, 1); }));
}

} // namespace
