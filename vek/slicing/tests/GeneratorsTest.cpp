/*
 * Checks the three generators that turn a position into a slice geometry: one shifts a geometry
 * along a direction, one cuts across a curve, and one offsets the curve along its focal normals.
 * In each case the constructor settles the position range and Generate clamps the requested
 * position to it before building the geometry. The expected points are worked out by hand, mostly
 * on the L contour with sides of length 2 and focal point (0, 2, 0).
 */
#include "TestHelpers.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"

#include <cmath>
#include <limits>

using namespace vek;
using namespace vek::testing_helpers;

namespace {

// Serves as a range bound that asks for no limit, and has to come back unchanged where the contour
// sets none.
const double Largest = std::numeric_limits<double>::max();

// The sizes are asserted first because the loop indexes both lists by the same counter.
void ExpectContour(std::vector<P3> const& i_expected, SliceGeometry const& i_geometry, double i_tolerance = 1e-12)
{
    const std::vector<P3> points = i_geometry.GetLowerContour().GetPointSequence();
    ASSERT_EQ(i_expected.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ExpectNear(i_expected[i], points[i], i_tolerance);
    }
}

SliceGeometry Curved(Polyline<double, 3> i_contour)
{
    return SliceGeometry(std::move(i_contour), V3(0, 0, 1), 10);
}

} // namespace

TEST(ParallelSliceGeometryGenerator, MovesTheGeometryAlongItsDirection)
{
    const SliceGeometry plane(Frame<double>(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 20, 30));
    // The direction has length 2, yet position 10 moves the plane by 10: positions are distances,
    // whatever the vector's length.
    const ParallelSliceGeometryGenerator generator(plane, V3(0, 0, 2), Range<double>(0, 50));
    EXPECT_EQ(Range<double>(0, 50), generator.GetPositionRange());
    ExpectContour({P3(0, 0, 10), P3(20, 0, 10)}, generator.Generate(10));
    // Positions outside the range are clamped rather than refused: -5 becomes 0, and 70 becomes
    // 50.
    ExpectContour({P3(0, 0, 0), P3(20, 0, 0)}, generator.Generate(-5));
    ExpectContour({P3(0, 0, 50), P3(20, 0, 50)}, generator.Generate(70));
    const SliceGeometry moved = generator.Generate(10);
    ASSERT_EQ(1u, moved.GetFrames().size());
    ExpectNear(P3(0, 0, 10), moved.GetFrames().front().GetOrigin());
    EXPECT_EQ((Size<double, 2>(20.0, 30.0)), moved.GetSize());

    // A range holding a single position is valid, and any request then lands on it. Only a lower
    // bound above the upper one, as in 6 to 5, counts as empty.
    const ParallelSliceGeometryGenerator pinned(plane, V3(0, 0, 1), Range<double>(5, 5));
    ExpectContour({P3(0, 0, 5), P3(20, 0, 5)}, pinned.Generate(-100));
    ExpectThrowWith<std::invalid_argument>(
        [&] { ParallelSliceGeometryGenerator(plane, V3(0, 0, 1), Range<double>(6, 5)); },
        "i_position_range cannot be empty.");
    ExpectThrowWith<std::invalid_argument>(
        [&] { ParallelSliceGeometryGenerator(plane, V3(0, 0, 0), Range<double>(0, 5)); },
        "i_direction cannot have zero length.");

    const SliceGeometry ring = Curved(MakePolyline({P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0)}, true));
    // The shift may also lie within the contour's own plane, and a closed contour stays closed.
    const SliceGeometry movedRing = ParallelSliceGeometryGenerator(ring, V3(1, 0, 0), Range<double>(0, 9)).Generate(3);
    EXPECT_TRUE(movedRing.GetLowerContour().IsClosed());
    ExpectContour({P3(3, 0, 0), P3(7, 0, 0), P3(7, 4, 0)}, movedRing);
}

TEST(CrossSectionalSliceGeometryGenerator, CutsAlongTheFocalNormals)
{
    const CrossSectionalSliceGeometryGenerator generator(Curved(LContour()), 1, -1);
    // Positions are lengths along the curve, so the two sides of length 2 give 0 to 4.
    EXPECT_EQ(Range<double>(0, 4), generator.GetPositionRange());

    // Focal normal halfway along the first side: the mean of the scaled end normals (0, -2, 0) and
    // (2, -2, 0), normalized.
    const V3 w = V3(1, -2, 0) / std::sqrt(5.0);
    const SliceGeometry first = generator.Generate(1);
    ASSERT_EQ(1u, first.GetFrames().size());
    const Frame<double> frame = first.GetFrames().front();
    // The frame starts at the start offset and runs towards the end offset. From 1 to -1 that
    // means origin at the curve point plus w, right along -w, and width 2.
    ExpectNear(P3(1, 0, 0) + w, frame.GetOrigin());
    ExpectNear(-w, frame.GetRight());
    ExpectNear(V3(0, 0, 1), frame.GetUp());
    EXPECT_DOUBLE_EQ(2.0, frame.GetWidth());
    EXPECT_EQ(10.0, frame.GetHeight());
    // The cut passes through the segment's focal point.
    const V3 toFocal = P3(0, 2, 0) - frame.GetOrigin();
    EXPECT_NEAR(0.0, GetLength(Cross(toFocal, frame.GetRight())), 1e-12);

    // Position 2 falls exactly on the corner, where the cut follows the vertex normal at 45
    // degrees.
    const Frame<double> corner = generator.Generate(2).GetFrames().front();
    ExpectNear(P3(2, 0, 0) + V3(1, -1, 0) / std::sqrt(2.0), corner.GetOrigin());
    ExpectNear(V3(-1, 1, 0) / std::sqrt(2.0), corner.GetRight());

    // Swapping the sign of the offsets turns the slice round: right now follows +w, and the width
    // is 5 - (-5) = 10.
    const Frame<double> reversed =
        CrossSectionalSliceGeometryGenerator(Curved(LContour()), -5, 5).Generate(1).GetFrames().front();
    ExpectNear(w, reversed.GetRight());
    ExpectNear(P3(1, 0, 0) - 5.0 * w, reversed.GetOrigin());
    EXPECT_DOUBLE_EQ(10.0, reversed.GetWidth());

    // Equal offsets would leave the frame without a width or a direction.
    ExpectThrowWith<std::invalid_argument>([] { CrossSectionalSliceGeometryGenerator(Curved(LContour()), 5, 5); },
                                           "i_offset_slice_start cannot be equal to i_offset_slice_end.");
    ExpectThrowWith<std::invalid_argument>(
        [] {
            CrossSectionalSliceGeometryGenerator(Curved(MakePolyline({P3(0, 0, 0), P3(0, 0, 0), P3(1, 0, 0)})), 1, -1);
        },
        "Cannot create a normal layer if the polyline contains zero-length segments");
}

TEST(CrossSectionalSliceGeometryGenerator, RangeIsTheCurveLength)
{
    const CrossSectionalSliceGeometryGenerator generator(
        Curved(MakePolyline({P3(0, 0, 0), P3(30, 0, 0), P3(30, 50, 0)})), 30, -30);
    // The sides are 30 and 50 long, 80 together; the offsets 30 and -30 give the width of 60
    // below.
    EXPECT_EQ(Range<double>(0, 80), generator.GetPositionRange());
    const Frame<double> frame = generator.Generate(10).GetFrames().front();
    EXPECT_DOUBLE_EQ(60.0, frame.GetWidth());
}

TEST(PanoramicSliceGeometryGenerator, LayersOfTheLContour)
{
    // Both sides are 2 away from the focal point, so the layer can move inwards by 2 at most: the
    // requested -5 is raised to -2, while 5 stays.
    EXPECT_EQ(Range<double>(-2, 5),
              PanoramicSliceGeometryGenerator(Curved(LContour()), Range<double>(-5, 5)).GetPositionRange());
    const PanoramicSliceGeometryGenerator generator(Curved(LContour()), Range<double>(-Largest, Largest));
    EXPECT_NEAR(-2.0, generator.GetPositionRange().GetLower(), 1e-12);
    EXPECT_EQ(Largest, generator.GetPositionRange().GetUpper());

    // Each side moves by 1, so the corner has to move by (-1, 1, 0), which is sqrt(2) long. The
    // sides shrink from 2 to 1 here and grow to 3 at position 1.
    ExpectContour({P3(0, 1, 0), P3(1, 1, 0), P3(1, 2, 0)}, generator.Generate(-1));
    ExpectContour({P3(0, -1, 0), P3(3, -1, 0), P3(3, 2, 0)}, generator.Generate(1));
    // Clamped to -2, where the three vertices meet at the focal point. Rounding keeps them from
    // coinciding exactly, hence the wider tolerance.
    const SliceGeometry collapsed = generator.Generate(-3);
    ExpectContour({P3(0, 2, 0), P3(0, 2, 0), P3(0, 2, 0)}, collapsed, 1e-9);
    EXPECT_NEAR(0.0, collapsed.GetSize()[0], 1e-9);

    const PanoramicSliceGeometryGenerator onCurve(Curved(LContour()), Range<double>(0, 0));
    EXPECT_EQ(Range<double>(0, 0), onCurve.GetPositionRange());
    ExpectContour({P3(0, 0, 0), P3(2, 0, 0), P3(2, 2, 0)}, onCurve.Generate(4));
}

TEST(PanoramicSliceGeometryGenerator, StraightAndClosedContours)
{
    // Parallel normals never meet, so nothing cuts the requested range down.
    const PanoramicSliceGeometryGenerator straight(Curved(MakePolyline({P3(0, 0, 0), P3(3, 0, 0), P3(5, 0, 0)})),
                                                   Range<double>(-7, 9));
    EXPECT_EQ(Range<double>(-7, 9), straight.GetPositionRange());
    ExpectContour({P3(0, -2.5, 0), P3(3, -2.5, 0), P3(5, -2.5, 0)}, straight.Generate(2.5));

    // Counter-clockwise seen from above, so its normals point outwards.
    const PanoramicSliceGeometryGenerator square(
        Curved(MakePolyline({P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0), P3(0, 4, 0)}, true)),
        Range<double>(-Largest, Largest));
    // Inwards, the sides of length 4 meet at the centre after 2.
    EXPECT_NEAR(-2.0, square.GetPositionRange().GetLower(), 1e-12);
    EXPECT_EQ(Largest, square.GetPositionRange().GetUpper());
    // Moving out by 1 on both ends turns the side of 4 into 6.
    const SliceGeometry grown = square.Generate(1);
    EXPECT_TRUE(grown.GetLowerContour().IsClosed());
    ExpectContour({P3(-1, -1, 0), P3(5, -1, 0), P3(5, 5, 0), P3(-1, 5, 0)}, grown);
}

TEST(PanoramicSliceGeometryGenerator, ContoursWithoutNormalsStayOnTheCurve)
{
    // The first contour repeats a point; the second folds back on itself, so the directions at its
    // middle vertex cancel out and give no normal.
    const Polyline<double, 3> contours[] = {MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}),
                                            MakePolyline({P3(0, 0, 0), P3(3, 0, 0), P3(1, 0, 0)})};
    for (const Polyline<double, 3>& contour : contours) {
        const PanoramicSliceGeometryGenerator generator(Curved(contour), Range<double>(-5, 5));
        // Without normals the curve itself is the only layer, so the range shrinks to 0. A request
        // of 1 to 5 does not contain 0 and leaves nothing.
        EXPECT_EQ(Range<double>(0, 0), generator.GetPositionRange());
        EXPECT_EQ(contour.GetPointSequence().size(), generator.Generate(3).GetLowerContour().GetPointSequence().size());
        ExpectThrowWith<std::invalid_argument>(
            [&] { PanoramicSliceGeometryGenerator(Curved(contour), Range<double>(1, 5)); },
            "i_position_range cannot be empty.");
    }
    // The whole range lies below the contour's limit of -2, so nothing remains after the cut.
    ExpectThrowWith<std::invalid_argument>(
        [] { PanoramicSliceGeometryGenerator(Curved(LContour()), Range<double>(-9, -3)); },
        "i_position_range cannot be empty.");
}
