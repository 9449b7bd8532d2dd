/*
 * Checks planes, frames and polylines, including the errors they report for bad input. Points go
 * into a PolylineData, which a Polyline shares rather than copies. A curve length parameterization
 * built on the polyline turns a distance along the curve into a PolylineIndex, that is, a segment
 * and a position from 0 to 1 inside it. PolylineCurveLength holds both together, and Project maps
 * a whole polyline onto a plane.
 */
#include "vek/math3d/CurveLengthParameterization.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/PolylineProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using vek::Frame;
using vek::Plane;
using vek::PolylineIndex;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Points3 = std::vector<P3>;

// The exception must be of this type or derived from it, and its message must match exactly;
// unrelated types are not caught here.
template <typename TException>
void PlanesFramesPolylinesExpectThrowWith(const std::function<void()>& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const TException& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

// Compares each axis by itself, so a failure names the component that is off. A NaN component
// fails too.
void PlanesFramesPolylinesExpectNear(const V3& i_expected, const V3& i_actual)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], 1e-12) << "axis " << axis;
    }
}

// Takes the points by value so that they can be moved into the shared data. The polyline keeps
// that data alive after the function returns.
vek::Polyline<double, 3> MakePolyline(Points3 i_points, bool i_closed)
{
    return vek::Polyline<double, 3>(
        std::make_shared<const vek::PolylineData<double, 3>>(std::move(i_points), i_closed));
}

TEST(PlanesFramesPolylines, PlaneFromNormalAndPointAndFromCoefficients)
{
    // The normal is scaled to length 1 and D is its dot product with the point, here 3. A point at
    // z = 7 is therefore 7 - 3 = 4 away on the positive side.
    const Plane<double> plane(V3(0, 0, 2), P3(5, 5, 3));
    EXPECT_EQ(V3(0, 0, 1), plane.GetNormal());
    EXPECT_EQ(3.0, plane.GetD());
    EXPECT_EQ(4.0, plane.GetSignedDistance(P3(1, 1, 7)));
    // The four numbers stand for 2z - 6 = 0, which is z = 3. The last coefficient has the opposite
    // sign of the value from GetD.
    EXPECT_EQ(plane, Plane<double>(0, 0, 2, -6));

    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>([] { Plane<double>(V3(0, 0, 0), P3(1, 1, 1)); },
                                                                "i_normal must not be a zero-length vector");
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>([] { Plane<float>(0, 0, 0, 1); },
                                                                "i_a, i_b, i_c cannot be all zeroes");
    // Just above the float threshold the normal is still accepted.
    EXPECT_NO_THROW(Plane<float>(vek::Vector<float, 3>(0, 0, 1.1e-19f), vek::Point<float, 3>(0, 0, 0)));
}

TEST(PlanesFramesPolylines, PlanesMeetInALine)
{
    // The outputs start with values that fit neither plane, so a result that was not written would
    // show.
    P3 point(9, 9, 9);
    V3 direction(9, 9, 9);
    ASSERT_TRUE(Plane<double>(V3(0, 0, 1), P3(0, 0, 0))
                    .TryIntersect(point, direction, Plane<double>(V3(1, 0, 0), P3(1, 0, 0))));
    // The direction is the cross product of the two normals in this order, z with x, which gives
    // +y; swapping the planes would turn it round.
    EXPECT_EQ(V3(0, 1, 0), direction);
    // Every point (1, y, 0) lies on both planes. The one expected is the point closest to the
    // origin.
    EXPECT_EQ(P3(1, 0, 0), point);

    // Oblique planes: the point lies on both.
    const Plane<double> a(V3(1, 1, 0), P3(1, 2, 3));
    const Plane<double> b(V3(0, 1, 1), P3(-1, 0, 4));
    ASSERT_TRUE(a.TryIntersect(point, direction, b));
    EXPECT_NEAR(0.0, a.GetSignedDistance(point), 1e-12);
    EXPECT_NEAR(0.0, b.GetSignedDistance(point), 1e-12);
}

TEST(PlanesFramesPolylines, ParallelPlanesLeaveTheOutputsAlone)
{
    // Equal and opposite normals are both parallel, so neither pair has a line in common.
    for (const double normalZ : {1.0, -1.0}) {
        P3 point(9, 9, 9);
        V3 direction(7, 7, 7);
        EXPECT_FALSE(Plane<double>(V3(0, 0, 1), P3(0, 0, 0))
                         .TryIntersect(point, direction, Plane<double>(V3(0, 0, normalZ), P3(0, 0, 4))));
        // On failure the caller's values must survive, so both outputs still hold what was put in.
        EXPECT_EQ(P3(9, 9, 9), point);
        EXPECT_EQ(V3(7, 7, 7), direction);
    }
}

TEST(PlanesFramesPolylines, FrameNormalisesButKeepsDirections)
{
    // The axis lengths 2 and 3 are dropped. The size comes from the width and height arguments
    // alone.
    const Frame<double> frame(P3(1, 2, 3), V3(2, 0, 0), V3(0, 3, 0), 4, 5);
    EXPECT_EQ(V3(1, 0, 0), frame.GetRight());
    EXPECT_EQ(V3(0, 1, 0), frame.GetUp());
    EXPECT_EQ(V3(0, 0, 1), frame.GetNormal());
    EXPECT_EQ(4.0, frame.GetWidth());
    EXPECT_EQ(5.0, frame.GetHeight());

    // The up axis is normalised but not made perpendicular to the right axis. The normal is still
    // of length 1, although the cross product of the two unit axes is only about 0.71 long.
    const Frame<double> skewed(P3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), 1, 1);
    PlanesFramesPolylinesExpectNear(V3(std::sqrt(0.5), std::sqrt(0.5), 0), skewed.GetUp());
    PlanesFramesPolylinesExpectNear(V3(0, 0, 1), skewed.GetNormal());

    // Parallel axes have no cross product to normalise, and the frame is built all the same. The
    // constructor does not report this; it shows only as NaN in the normal.
    const Frame<double> parallel(P3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), 1, 1);
    EXPECT_TRUE(std::isnan(parallel.GetNormal()[0]));
}

TEST(PlanesFramesPolylines, FrameRejectsZeroAxesAndSizes)
{
    const P3 origin(0, 0, 0);
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { Frame<double>(origin, V3(0, 0, 0), V3(0, 1, 0), 1, 1); }, "i_right can't have zero length.");
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { Frame<double>(origin, V3(1, 0, 0), V3(0, 0, 0), 1, 1); }, "i_up can't have zero length.");
    // Both sizes are 0 and the width is reported, so it is checked before the height.
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { Frame<double>(origin, V3(1, 0, 0), V3(0, 1, 0), 0, 0); }, "i_width must be positive.");
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { Frame<double>(origin, V3(1, 0, 0), V3(0, 1, 0), 1, -1); }, "i_height must be positive.");
    // NaN is not greater than zero, so it has to fail the check for a positive width.
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { Frame<double>(origin, V3(1, 0, 0), V3(0, 1, 0), std::numeric_limits<double>::quiet_NaN(), 1); },
        "i_width must be positive.");
}

TEST(PlanesFramesPolylines, FloatFrameFromDoubleFrameChecksInFloat)
{
    Frame<float> frame(vek::Point<float, 3>(0, 0, 0), vek::Vector<float, 3>(1, 0, 0), vek::Vector<float, 3>(0, 1, 0), 1,
                       1);
    frame = Frame<double>(P3(1, 2, 3), V3(0, 2, 0), V3(0, 0, 1), 2, 3);
    EXPECT_EQ((vek::Point<float, 3>(1, 2, 3)), frame.GetOrigin());
    EXPECT_EQ((vek::Vector<float, 3>(0, 1, 0)), frame.GetRight());
    // Right is +y and up is +z, so the normal is y cross z, which is +x.
    EXPECT_EQ((vek::Vector<float, 3>(1, 0, 0)), frame.GetNormal());
    EXPECT_EQ(3.0f, frame.GetHeight());

    // 1e-50 is positive as a double but rounds to 0 as a float; the target stays as it was.
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [&] { frame = Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 1e-50, 1); }, "i_width must be positive.");
    // The failed assignment left the width of 2 from the earlier one.
    EXPECT_EQ(2.0f, frame.GetWidth());
}

TEST(PlanesFramesPolylines, PolylineIndexOrderAndRange)
{
    // The segment is compared first and the position only within the same segment. The end of
    // segment 0 thus sorts before the start of segment 1, even though both name the same spot on a
    // curve.
    EXPECT_LT(PolylineIndex(0, 1.0), PolylineIndex(1, 0.0));
    EXPECT_LT(PolylineIndex(1, 0.25), PolylineIndex(1, 0.5));
    const vek::Range<PolylineIndex> range(PolylineIndex(1, 0.5), PolylineIndex(3, 0.25));
    // (0, 0.9) lies below the range and becomes its lower end; (3, 0.5) lies above and becomes the
    // upper end; (2, 0) is inside and stays as it is.
    EXPECT_EQ(PolylineIndex(1, 0.5), range.Clamp(PolylineIndex(0, 0.9)));
    EXPECT_EQ(PolylineIndex(3, 0.25), range.Clamp(PolylineIndex(3, 0.5)));
    EXPECT_EQ(PolylineIndex(2, 0.0), range.Clamp(PolylineIndex(2, 0.0)));
    // A reversed range can be constructed; the error comes only when it is used for clamping.
    PlanesFramesPolylinesExpectThrowWith<std::logic_error>(
        [] { vek::Range<PolylineIndex>(PolylineIndex(2, 0), PolylineIndex(1, 0)).Clamp(PolylineIndex()); },
        "Cannot clamp a value to an empty range.");
    // The limits 0 and 1 themselves are allowed, so the test uses values just beyond them.
    for (const double position : {-0.01, 1.01}) {
        PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
            [&] { PolylineIndex(0, position); }, "Error: i_position_inside_segment should lie in [0, 1].");
    }
}

TEST(PlanesFramesPolylines, OpenPolylineOfOneSegment)
{
    const vek::PolylineCurveLength<double> curve({P3(0, 0, 0), P3(3, 4, 0)}, vek::CurveClosed::Open);
    const vek::Polyline<double, 3>& polyline = curve.GetPolyline();
    EXPECT_EQ(1u, polyline.GetSegments().size());
    EXPECT_EQ(5.0, polyline.GetLength());
    EXPECT_EQ(PolylineIndex(0, 0.0), polyline.GetIndexRange().GetLower());
    EXPECT_EQ(PolylineIndex(0, 1.0), polyline.GetIndexRange().GetUpper());
    const auto& parameterization = curve.GetParameterization();
    // The segment is 5 long, so a length of 2.5 is at 2.5 / 5 = 0.5. Lengths before the start or
    // beyond the end stop at the nearest end.
    EXPECT_EQ(PolylineIndex(0, 0.5), parameterization.ToIndex(2.5));
    EXPECT_EQ(PolylineIndex(0, 0.0), parameterization.ToIndex(-1));
    EXPECT_EQ(PolylineIndex(0, 1.0), parameterization.ToIndex(7));
    // NaN does not fail or spread into the index; it gives the start of the curve.
    EXPECT_EQ(PolylineIndex(0, 0.0), parameterization.ToIndex(std::numeric_limits<double>::quiet_NaN()));
}

TEST(PlanesFramesPolylines, ClosedPolylineReturnsToItsFirstPoint)
{
    const Points3 points = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    const vek::Polyline<double, 3> polyline = MakePolyline(points, true);
    // Closing adds the first index again at the end instead of storing the point twice, so three
    // points give four indices and three segments.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 0}), polyline.GetData()->GetIndices());
    EXPECT_TRUE(polyline.IsClosed());
    EXPECT_EQ(3u, polyline.GetSegments().size());
    // The sides are 1, the square root of 2, and 1 for the closing segment.
    EXPECT_DOUBLE_EQ(2 + std::sqrt(2.0), polyline.GetLength());
    // The repeated first point is left out, so an open and a closed polyline over the same points
    // give the same sequence.
    EXPECT_EQ(points, polyline.GetPointSequence());
    EXPECT_EQ(points, MakePolyline(points, false).GetPointSequence());
    EXPECT_EQ(PolylineIndex(2, 1.0), polyline.GetIndexRange().GetUpper());
}

TEST(PlanesFramesPolylines, ZeroLengthSegmentsAreSkippedByArcLength)
{
    // Segment 1 runs between two equal points, so the lengths at the four points are 0, 1, 1 and
    // 2.
    const vek::Polyline<double, 3> polyline = MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}, false);
    EXPECT_TRUE(polyline.ContainsZeroLengthSegments());
    EXPECT_FALSE(MakePolyline({P3(0, 0, 0), P3(1, 0, 0)}, false).ContainsZeroLengthSegments());
    const vek::CurveLengthParameterization<double, 3> parameterization(polyline);
    EXPECT_EQ((std::vector<double>{0, 1, 1, 2}), parameterization.GetCumulativeLengths());
    // A length of 1 fits the end of segment 0, all of segment 1 and the start of segment 2; the
    // earliest place is returned. For 1.5 the search passes over the empty segment, and (1.5 - 1)
    // / 1 gives 0.5 in segment 2.
    EXPECT_EQ(PolylineIndex(0, 1.0), parameterization.ToIndex(1));
    EXPECT_EQ(PolylineIndex(2, 0.5), parameterization.ToIndex(1.5));
    EXPECT_EQ(PolylineIndex(0, 0.25), parameterization.ToIndex(0.25));
}

TEST(PlanesFramesPolylines, PolylineDataNeedsTwoPoints)
{
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [] { MakePolyline({P3(1, 1, 1)}, false); }, "i_points must contain at least two points to form a polyline");
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [] { MakePolyline({}, true); }, "i_points must contain at least two points to form a polyline");
    // The rule is about the number of points, not about distinct ones: two equal points form one
    // segment of length 0.
    const vek::Polyline<double, 3> degenerate = MakePolyline({P3(1, 1, 1), P3(1, 1, 1)}, false);
    EXPECT_EQ(1u, degenerate.GetSegments().size());
    EXPECT_EQ(0.0, degenerate.GetLength());
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>(
        [] { vek::PolylineSegmentIterator<double, 3>(nullptr, 0); }, "ip_data cannot be null");
    PlanesFramesPolylinesExpectThrowWith<std::invalid_argument>([] { vek::Polyline<double, 3>(nullptr); },
                                                                "ip_data cannot be null");
}

TEST(PlanesFramesPolylines, PointsKnowTheirBounds)
{
    const vek::PolylineData<float, 2> data({vek::Point<float, 2>(1, 5), vek::Point<float, 2>(-1, 2)}, false);
    // The rectangle is given by its lowest corner and its size: the smallest x and y are -1 and 2,
    // and the size is 1 + 1 = 2 by 5 - 2 = 3.
    EXPECT_EQ((vek::Rect<float, 2>(vek::Point<float, 2>(-1, 2), vek::Vector<float, 2>(2, 3))),
              data.GetPoints()->GetBounds());
}

TEST(PlanesFramesPolylines, CopiesShareTheirData)
{
    const vek::PolylineCurveLength<float> curve({vek::Point<float, 3>(0, 0, 0), vek::Point<float, 3>(1, 0, 0)},
                                                vek::CurveClosed::Closed);
    const vek::PolylineCurveLength<float> copy = curve;
    // These compare pointers, so they show that a copy uses the same data and the same
    // parameterization.
    EXPECT_EQ(curve.GetPolyline().GetData(), copy.GetPolyline().GetData());
    EXPECT_EQ(curve.GetSharedParameterization(), copy.GetSharedParameterization());
    // A closed curve of two points runs there and back, so its length is twice the distance of 1.
    EXPECT_EQ(2.0f, copy.GetParameterization().GetLengthRange().GetUpper());
}

TEST(PlanesFramesPolylines, ProjectionOntoAPlaneKeepsClosedness)
{
    const vek::Polyline<double, 3> polyline = MakePolyline({P3(0, 0, 1), P3(2, 0, 3), P3(0, 2, -4)}, true);
    const Plane<double> plane(V3(1, 1, 1), P3(0, 0, 1));
    const vek::Polyline<double, 3> projected = vek::Project(plane, polyline);
    EXPECT_TRUE(projected.IsClosed());
    const Points3 points = projected.GetPointSequence();
    ASSERT_EQ(3u, points.size());
    for (const P3& point : points) {
        // Each projected point has to lie on the plane, up to rounding.
        EXPECT_NEAR(0.0, plane.GetSignedDistance(point), 1e-12);
    }
    // The closing segment is still there as segment 2; an open result would end at segment 1.
    EXPECT_EQ(PolylineIndex(2, 1.0), projected.GetIndexRange().GetUpper());
}

} // namespace
