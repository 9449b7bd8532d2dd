/*
 * Checks the small geometric value types: points, vectors, ranges, sizes, boxes, segments,
 * triangles and the point hash. Much of it concerns borders: empty ranges and boxes, zero lengths,
 * NaN and negative zero. Boxes and ranges are closed intervals, so a zero extent still holds one
 * point and only a negative one makes them empty. Tests of refused input compare the exception
 * text too, so rewording a message breaks them.
 */
#include "vek/math3d/Point.h"
#include "vek/math3d/PointHash.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Size.h"
#include "vek/math3d/Triangle.h"
#include "vek/math3d/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using vek::Point;
using vek::Range;
using vek::Rect;
using vek::Segment;
using vek::Vector;
using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;
using ValueTypesBox = Rect<double, 3>;

// Ordered comparisons with NaN are false, so the tests using it fix which way round each check is
// written.
const double nan = std::numeric_limits<double>::quiet_NaN();

void ExpectPoint(const P3& i_expected, const P3& i_actual)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_DOUBLE_EQ(i_expected[axis], i_actual[axis]) << "axis " << axis;
    }
}

TEST(ValueTypes, PointAndVectorArithmetic)
{
    const P3 a(1.0, 2.0, 3.0);
    const P3 b(4.0, 6.0, 8.0);
    EXPECT_EQ(V3(3, 4, 5), b - a);
    EXPECT_EQ(b, a + (b - a));
    EXPECT_EQ(a, b - (b - a));
    EXPECT_EQ(V3(2, 4, 6), V3(1, 2, 3) * 2.0);
    EXPECT_EQ(V3(2, 4, 6), 2.0 * V3(1, 2, 3));
    EXPECT_EQ(V3(0.5, 1, 1.5), V3(1, 2, 3) / 2.0);
    EXPECT_EQ(V3(-1, -2, -3), -V3(1, 2, 3));
    EXPECT_EQ(32.0, vek::Dot(V3(1, 2, 3), V3(4, 5, 6)));
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ(V3(-3, 6, -3), vek::Cross(V3(1, 2, 3), V3(4, 5, 6)));
    EXPECT_EQ(V3(0, 0, 1), vek::Cross(V3(1, 0, 0), V3(0, 1, 0)));
    EXPECT_EQ(5.0, vek::GetLength(Vector<double, 2>(3, 4)));
    // These values are exact in float, so widening them to double allows an exact comparison.
    EXPECT_EQ(P3(1.5, 2.0, 0.25), P3(Point<float, 3>(1.5f, 2.0f, 0.25f)));
    EXPECT_EQ(3.0, a.z());
}

TEST(ValueTypes, RangeClamp)
{
    struct Case
    {
        double lower, upper, value, expected;
    };
    // The last two cases use a range of a single value, which is not empty and clamps everything
    // to 2.
    const Case cases[] = {{1, 3, 5, 3}, {1, 3, -1, 1}, {1, 3, 2, 2}, {2, 2, 7, 2}, {2, 2, -7, 2}};
    for (const Case& testCase : cases) {
        EXPECT_EQ(testCase.expected, Range<double>(testCase.lower, testCase.upper).Clamp(testCase.value))
            << testCase.value << " into [" << testCase.lower << ", " << testCase.upper << "]";
    }
    EXPECT_TRUE(std::isnan(Range<double>(1, 3).Clamp(nan)));
    // A range counts as empty only if its upper bound is below its lower one, which is false when
    // a bound is NaN.
    EXPECT_FALSE(Range<double>(nan, 1).IsEmpty());
    EXPECT_FALSE(Range<double>(2, 2).IsEmpty());
    EXPECT_TRUE(Range<int>(3, 1).IsEmpty());
    try {
        Range<int>(3, 1).Clamp(2);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("Cannot clamp a value to an empty range.", error.what());
    }
}

TEST(ValueTypes, SizeRejectsNegativeComponents)
{
    const vek::Size<double, 2> size(Vector<double, 2>(0, 2));
    EXPECT_EQ(2.0, size[1]);
    // Only components below 0 are refused, so zero and NaN both pass.
    EXPECT_NO_THROW((vek::Size<double, 3>(nan, 1.0, 2.0)));
    try {
        vek::Size<double, 2> invalid(Vector<double, 2>(-0.5, 2));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("None of the components of i_size can be strictly negative!", error.what());
    }
    EXPECT_THROW((vek::Size<int, 2>(1, -1)), std::invalid_argument);
}

TEST(ValueTypes, DefaultBoxIsEmptyAndPointsAreNot)
{
    const ValueTypesBox empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(P3(0, 0, 0), empty.GetOrigin());
    // The extent of -1 on each axis is what marks a default box as empty. An extent of 0 would
    // make it a box holding the origin.
    EXPECT_EQ(V3(-1, -1, -1), empty.GetExtent());
    EXPECT_FALSE(ValueTypesBox(P3(1, 1, 1), V3(0, 0, 0)).IsEmpty());
    EXPECT_FALSE(ValueTypesBox(P3(1, 1, 1), V3(nan, 0, 0)).IsEmpty());
    // One negative component is enough to make the whole box empty.
    EXPECT_TRUE(ValueTypesBox(P3(1, 1, 1), V3(1, -0.5, 1)).IsEmpty());
}

TEST(ValueTypes, BoxGrowsByPoints)
{
    ValueTypesBox box;
    // The first point replaces the empty box. Merging it with the default origin would wrongly
    // stretch the box to (0, 0, 0).
    box += P3(1, 2, 3);
    EXPECT_EQ(ValueTypesBox(P3(1, 2, 3), V3(0, 0, 0)), box);
    // x now runs from 0 to 1 and y from 2 to 5. The next point lies inside and changes nothing.
    box += P3(0, 5, 3);
    EXPECT_EQ(ValueTypesBox(P3(0, 2, 3), V3(1, 3, 0)), box);
    box += P3(0.5, 3, 3);
    EXPECT_EQ(ValueTypesBox(P3(0, 2, 3), V3(1, 3, 0)), box);
}

TEST(ValueTypes, BoxUnion)
{
    const ValueTypesBox box(P3(0, 0, 0), V3(1, 2, 3));
    ValueTypesBox grown = box;
    // The empty box is neutral on either side of a union, so its origin must not enter the result.
    grown += ValueTypesBox();
    EXPECT_EQ(box, grown);

    ValueTypesBox fromEmpty;
    fromEmpty += box;
    EXPECT_EQ(box, fromEmpty);

    // Per axis, x joins -1 to 0 with 0 to 1, y joins 0 to 2 with 1 to 5, and z already covers 1 to
    // 2. This gives the extent (2, 5, 3).
    grown += ValueTypesBox(P3(-1, 1, 1), V3(1, 4, 1));
    EXPECT_EQ(ValueTypesBox(P3(-1, 0, 0), V3(2, 5, 3)), grown);
}

TEST(ValueTypes, BoxContainsItsClosedInterval)
{
    const ValueTypesBox box(P3(0, 0, 0), V3(1, 1, 1));
    EXPECT_TRUE(box.Contains(P3(0, 1, 0.5)));
    EXPECT_FALSE(box.Contains(P3(0, 1.01, 0.5)));
    EXPECT_FALSE(ValueTypesBox().Contains(P3(0, 0, 0)));
    EXPECT_FALSE(box.Contains(P3(nan, 0, 0)));
}

TEST(ValueTypes, BoxClamp)
{
    ExpectPoint(P3(0, 0.5, 1), ValueTypesBox(P3(0, 0, 0), V3(1, 1, 1)).Clamp(P3(-1, 0.5, 9)));
    try {
        // Only y is empty here, but clamping still throws instead of returning a partly clamped
        // point.
        ValueTypesBox(P3(0, 0, 0), V3(1, -1, 1)).Clamp(P3(-1, 0.5, 9));
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("Cannot clamp a value to an empty range.", error.what());
    }
}

TEST(ValueTypes, BoxEdges)
{
    struct Case
    {
        P3 origin;
        V3 extent;
        std::uint32_t edge;
        P3 start, end;
        double length;
    };
    // In these cases the upper three of six bits select the axis the edge runs along, and the
    // lower three tell which axes sit at their far end. For 17, binary 010 001, the edge runs
    // along y at the far x: from (3, 2, 3) to (3, 6, 3).
    const Case cases[] = {
        {P3(1, 2, 3), V3(2, 4, 6), 17, P3(3, 2, 3), P3(3, 6, 3), 4},
        {P3(0, 0, 0), V3(1, 1, 1), 8, P3(0, 0, 0), P3(1, 0, 0), 1},
        {P3(0, 0, 0), V3(1, 1, 1), 35, P3(1, 1, 0), P3(1, 1, 1), 1},
        {P3(0, 0, 0), V3(1, 1, 1), 21, P3(1, 0, 1), P3(1, 1, 1), 1},
        {P3(1, 2, 3), V3(2, 4, 6), 12, P3(1, 2, 9), P3(3, 2, 9), 2},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.edge);
        const Segment<double, 3> edge =
            ValueTypesBox(testCase.origin, testCase.extent).GetEdge(vek::CubeElementIds::Edge(testCase.edge));
        ExpectPoint(testCase.start, edge.GetStart());
        ExpectPoint(testCase.end, edge.GetEnd());
        EXPECT_EQ(testCase.length, edge.GetLength());
    }
    // None of these ids has exactly one direction bit: 0 and 7 have none, 24 has two and 56 has
    // three.
    for (const std::uint32_t notAnEdge : {0u, 7u, 24u, 56u}) {
        try {
            ValueTypesBox(P3(1, 2, 3), V3(2, 4, 6)).GetEdge(vek::CubeElementIds::Edge(notAnEdge));
            // Unlike FAIL, this does not return from the test, so the remaining ids are still
            // tried.
            ADD_FAILURE() << "no exception for " << notAnEdge;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ("[CubeSpace] cannot retrieve coordinate index if dimensionality != 1.", error.what());
        }
    }
}

TEST(ValueTypes, SegmentKnowsItsLength)
{
    const Segment<double, 3> segment(P3(0, 0, 0), P3(3, 4, 0));
    EXPECT_EQ(5.0, segment.GetLength());
}

TEST(ValueTypes, DistanceFromPointToSegment)
{
    struct Case
    {
        P3 point;
        double distanceSquared, t;
    };
    const Segment<double, 3> segment(P3(0, 0, 0), P3(2, 0, 0));
    // The parameter t is clamped to the segment. The point (3, 1, 0) projects to 1.5, is held at 1
    // and so is measured from the end (2, 0, 0): 1 + 1 = 2.
    const Case cases[] = {
        {P3(0, 1, 0), 1, 0}, {P3(3, 1, 0), 2, 1}, {P3(1, 1, 0), 1, 0.5}, {P3(3, 0, 0), 1, 1}, {P3(-2, 0, 2), 8, 0}};
    for (const Case& testCase : cases) {
        // The start value lies outside 0 to 1, so a result that was never written would show up.
        double t = -1;
        EXPECT_DOUBLE_EQ(testCase.distanceSquared, vek::DistanceSquared(testCase.point, segment, t));
        EXPECT_EQ(testCase.t, t);
    }

    double t = -1;
    // With equal ends there is no direction to project on. The distance is taken from the start
    // and t is 0.
    const Segment<double, 3> degenerate(P3(1, 1, 1), P3(1, 1, 1));
    EXPECT_EQ(3.0, vek::DistanceSquared(P3(0, 0, 0), degenerate, t));
    EXPECT_EQ(0.0, t);

    // The parameter is a double even for float segments: 1.5 / 2 = 0.75.
    const Segment<float, 3> floatSegment(Point<float, 3>(0, 0, 0), Point<float, 3>(2, 0, 0));
    EXPECT_FLOAT_EQ(1.0f, vek::DistanceSquared(Point<float, 3>(1.5f, 1, 0), floatSegment, t));
    EXPECT_DOUBLE_EQ(0.75, t);
}

TEST(ValueTypes, DistanceFromPointToLine)
{
    const Point<float, 3> onLine(0, 0, 0);
    // A line has no ends, so x = 5 adds nothing and only the offset of 2 in y counts. The
    // direction need not have unit length.
    EXPECT_FLOAT_EQ(4.0f, vek::DistanceSquared(Point<float, 3>(5, 2, 0), onLine, Vector<float, 3>(3, 0, 0)));
    try {
        // A line without direction throws, whereas a segment of zero length is accepted.
        vek::DistanceSquared(Point<float, 3>(5, 2, 0), onLine, Vector<float, 3>(0, 0, 0));
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("Cannot calculate distance with a directionless line.", error.what());
    }
}

TEST(ValueTypes, TriangleKeepsItsVertices)
{
    const vek::Triangle<double, 3> triangle(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
    EXPECT_EQ(P3(1, 0, 0), triangle.GetVertex(1));
    EXPECT_EQ(P3(0, 1, 0), triangle.GetVertex(2));
}

TEST(ValueTypes, EqualPointsHashAlike)
{
    const std::hash<P3> hash;
    // 0.0 and -0.0 compare equal but differ in their bits, so the hash has to treat them alike for
    // unordered containers to work.
    EXPECT_EQ(hash(P3(0.0, 1.0, 2.0)), hash(P3(-0.0, 1.0, 2.0)));
    EXPECT_EQ(0u, hash(P3(0.0, -0.0, 0.0)));
    EXPECT_NE(hash(P3(1.0, 0.0, 0.0)), hash(P3(2.0, 0.0, 0.0)));
    // The expected value is the IEEE 754 bit pattern of 1.0f. The two zero axes leave it
    // unchanged.
    EXPECT_EQ(0x3f800000u, (std::hash<Point<float, 3>>()(Point<float, 3>(1.0f, 0, 0))));
}

} // namespace
