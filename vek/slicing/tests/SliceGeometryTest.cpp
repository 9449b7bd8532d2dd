/*
 * Checks how a slice geometry maps slice coordinates, arc length first and height offset second,
 * to points in space, and how it breaks its contour into planar frames. Geometries are built
 * either from a single frame or from a contour polyline with an up vector and a height. Only
 * contour segments that have a length yield a frame, so frame numbers and segment numbers can
 * drift apart, and the last group of checks pins down that mapping.
 */
#include "vek/slicing/SliceGeometry.h"
#include "TestHelpers.h"

#include <cmath>
#include <iterator>

using namespace vek;
using namespace vek::testing_helpers;

TEST(SliceGeometry, PlanarSliceOfAFrame)
{
    const Frame<double> frame(P3(1, 2, 3), V3(0.6, 0.8, 0), V3(0, 0, 1), 40, 30);
    const SliceGeometry geometry(frame);
    EXPECT_EQ((Size<double, 2>(40.0, 30.0)), geometry.GetSize());
    EXPECT_EQ(0.0, geometry.GetCurveLengthParameterization().GetLengthRange().GetLower());
    EXPECT_NEAR(40.0, geometry.GetCurveLengthParameterization().GetLengthRange().GetUpper(), 1e-12);
    // An ASSERT stops the test here if there is no frame, since front() below needs at least one.
    ASSERT_EQ(1u, geometry.GetFrames().size());
    const Frame<double> only = geometry.GetFrames().front();
    ExpectNear(frame.GetOrigin(), only.GetOrigin());
    ExpectNear(frame.GetRight(), only.GetRight());
    ExpectNear(frame.GetUp(), only.GetUp());
    EXPECT_NEAR(40.0, only.GetWidth(), 1e-12);
    EXPECT_EQ(30.0, only.GetHeight());

    ExpectNear(P3(1, 2, 3) + 10.0 * V3(0.6, 0.8, 0) + 5.0 * V3(0, 0, 1), geometry.GetPointAt(Point<double, 2>(10, 5)));
    // Offsets and arc lengths are clamped onto the slice.
    ExpectNear(P3(1, 2, 33) + 10.0 * V3(0.6, 0.8, 0), geometry.GetPointAt(Point<double, 2>(10, 99)));
    ExpectNear(P3(1, 2, 3) + 10.0 * V3(0.6, 0.8, 0), geometry.GetPointAt(Point<double, 2>(10, -4)));
    // Arc length 55 stops at the slice's width of 40, while the height offset 5 is kept and gives
    // z = 3 + 5 = 8.
    ExpectNear(P3(1, 2, 8) + 40.0 * V3(0.6, 0.8, 0), geometry.GetPointAt(Point<double, 2>(55, 5)));
}

TEST(SliceGeometry, CurvedSliceChecksUpAndHeight)
{
    // The up vector has length 2 on purpose: it must come back normalised, and the height must
    // stay 10 rather than be scaled by it.
    const SliceGeometry geometry(LContour(), V3(0, 0, 2), 10);
    EXPECT_EQ(V3(0, 0, 1), geometry.GetUp());
    EXPECT_EQ((Size<double, 2>(4.0, 10.0)), geometry.GetSize());
    // Arc length 3 uses up the first leg of 2 and goes 1 along the second, which gives (2, 1); the
    // height offset 7 becomes z.
    ExpectNear(P3(2, 1, 7), geometry.GetPointAt(Point<double, 2>(3, 7)));
    ExpectNear(P3(2, 0, 0), geometry.GetPointAt(PolylineIndex(1, 0.0), -1.0));

    ExpectThrowWith<std::invalid_argument>([] { SliceGeometry(LContour(), V3(0, 0, 0), 10); },
                                           "i_up must not be a zero-length vector");
    ExpectThrowWith<std::invalid_argument>([] { SliceGeometry(LContour(), V3(0, 0, 1), 0); },
                                           "i_height must be strictly positive");
    // A negative height is reported by the check on size components, so its message differs from
    // the one for zero.
    ExpectThrowWith<std::invalid_argument>([] { SliceGeometry(LContour(), V3(0, 0, 1), -1); },
                                           "None of the components of i_size can be strictly negative!");
}

TEST(SliceGeometryFrames, SkipDegenerateSegments)
{
    const V3 up(0, 0, 1);
    // Segment 1 joins two equal points and gets no frame, so frame 1 belongs to segment 2, which
    // runs 3 along y.
    const SliceGeometry middle(MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0), P3(1, 3, 0)}), up, 5);
    const SliceGeometryFrames& frames = middle.GetFrames();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(0u, frames.GetSegmentIndexFromFrameIndex_(0));
    EXPECT_EQ(2u, frames.GetSegmentIndexFromFrameIndex_(1));
    ExpectNear(P3(1, 0, 0), frames.back().GetOrigin());
    ExpectNear(V3(0, 1, 0), frames.back().GetRight());
    EXPECT_DOUBLE_EQ(3.0, frames.back().GetWidth());
    EXPECT_EQ(5.0, frames.back().GetHeight());
    std::size_t index = 0;
    for (const Frame<double>& frame : frames) {
        ExpectNear(frames[index++].GetOrigin(), frame.GetOrigin());
    }
    EXPECT_EQ(2u, index);

    const SliceGeometry leading(MakePolyline({P3(4, 4, 0), P3(4, 4, 0), P3(5, 4, 0)}), up, 5);
    ASSERT_EQ(1u, leading.GetFrames().size());
    EXPECT_EQ(1u, leading.GetFrames().GetSegmentIndexFromFrameIndex_(0));

    const SliceGeometry collapsed(MakePolyline({P3(4, 4, 0), P3(4, 4, 0), P3(4, 4, 0)}), up, 5);
    EXPECT_TRUE(collapsed.GetFrames().empty());
    EXPECT_TRUE(collapsed.GetFrames().begin() == collapsed.GetFrames().end());
    EXPECT_EQ(0.0, collapsed.GetSize()[0]);

    // The closed flag adds a fourth segment from (0, 4, 0) back to the first point, hence the last
    // frame's direction of -y.
    const SliceGeometry square(MakePolyline({P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0), P3(0, 4, 0)}, true), up, 5);
    ASSERT_EQ(4u, square.GetFrames().size());
    ExpectNear(P3(0, 4, 0), square.GetFrames().back().GetOrigin());
    ExpectNear(V3(0, -1, 0), square.GetFrames().back().GetRight());
    EXPECT_EQ(4u, static_cast<std::size_t>(std::distance(square.GetFrames().begin(), square.GetFrames().end())));
}
