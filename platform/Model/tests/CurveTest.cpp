/*
 * Checks how points map to arc lengths, segments and normals on two curves: a straight one of
 * three points, where the length can be read off x, and a half circle made of chords. A negative
 * position or a segment of -1 means that the point is off the curve. The circular cases compare
 * with a tolerance because a chord only approximates the arc.
 */
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Screw.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;
using Curve = vek::PolylineCurveLength<double>;

constexpr double pi = 3.14159265358979323846;

// Wraps the points in stored data as they are; empty and single-point lists are passed on purpose
// by the test for missing curves.
std::shared_ptr<Model::Dom::PanoramicCurve> makeCurve(std::vector<Point> points)
{
    auto data = std::make_shared<vantorel::PanoramicCurve>();
    data->Points = std::move(points);
    return std::make_shared<Model::Dom::PanoramicCurve>(data);
}

// A half circle of radius 20 around the origin at height 5, from angle 0 to pi (counter-clockwise seen from
// above), as 180 chords.
std::vector<Point> makeArc()
{
    std::vector<Point> points;
    // Both ends are included, so 181 points make 180 chords of one degree each, and segment n runs
    // from n to n + 1 degrees.
    for (int step = 0; step <= 180; ++step) {
        const double angle = pi * step / 180.0;
        points.emplace_back(20.0 * std::cos(angle), 20.0 * std::sin(angle), 5.0);
    }
    return points;
}

struct PositionCase
{
    const char* name;
    Point point;
    double expected; // negative: off the curve
};

TEST(PanoramicCurve, PositionOnAStraightCurveIsTheArcLengthOfTheClosestPoint)
{
    // Three collinear points: the length runs 0 .. 30 along x.
    const auto curve = makeCurve({Point(0, 0, 0), Point(10, 0, 0), Point(30, 0, 0)});
    // The y and z offsets must not change the result, as the segments run along x. The vertex at
    // 10 is shared by both segments, and points level with an end still count as on the curve,
    // while 0.001 before the start is already off it.
    const PositionCase cases[] = {
        {"start", Point(0, 0, 0), 0.0},
        {"above the start", Point(0, 7, 3), 0.0},
        {"first segment", Point(4, -2, 1), 4.0},
        {"on the inner vertex", Point(10, 5, 0), 10.0},
        {"second segment", Point(25.5, 3, -3), 25.5},
        {"end", Point(30, 0, 0), 30.0},
        {"level with the end", Point(30, -9, 0), 30.0},
        {"before the start", Point(-0.001, 0, 0), -1.0},
        {"beyond the end", Point(31, 1, 0), -1.0},
    };
    for (const PositionCase& test : cases) {
        const double position = Model::Dom::Screw::calculatePositionOnCurve(curve, test.point);
        // Only the sign is checked here, so the -1.0 in the table is a marker and not the exact
        // value required.
        if (test.expected < 0.0)
            EXPECT_LT(position, 0.0) << test.name;
        else
            EXPECT_NEAR(position, test.expected, 1e-9) << test.name;
    }
}

TEST(PanoramicCurve, PositionOnACircularCurveFollowsTheArc)
{
    const auto curve = makeCurve(makeArc());
    // A chord spans 2 r sin(half its angle). One degree at radius 20 gives about 0.34906, and 180
    // of them about 62.831, slightly less than the arc's 62.832.
    const double chordLength = 2.0 * 20.0 * std::sin(pi / 360.0);
    // Equal chords spread the length evenly over the angle, so angle 1.0 is expected at about
    // 20.0.
    const auto expectedAt = [chordLength](double angle) { return 180.0 * chordLength * angle / pi; };
    for (const double angle : {0.25, 1.0, pi / 2.0, 2.5}) {
        // Points inside and outside the arc project onto it radially.
        for (const double radius : {12.0, 20.0, 26.0}) {
            // The height of 9 against the curve's 5 shows that an offset along z leaves the
            // position alone.
            const Point point(radius * std::cos(angle), radius * std::sin(angle), 9.0);
            EXPECT_NEAR(Model::Dom::Screw::calculatePositionOnCurve(curve, point), expectedAt(angle), 0.1)
                << "angle " << angle << ", radius " << radius;
        }
    }
    // At the ends, points on the arc or inside it are on the curve; points outside it lie beyond the bending end.
    for (const double angle : {0.0, pi}) {
        // The first chord leans inward by half a degree, so a point at radius 12 and angle 0
        // projects about 0.07 along it instead of exactly onto the start; the tolerance of 0.1
        // covers that.
        for (const double radius : {12.0, 20.0}) {
            const Point point(radius * std::cos(angle), radius * std::sin(angle), 5.0);
            EXPECT_NEAR(Model::Dom::Screw::calculatePositionOnCurve(curve, point), expectedAt(angle), 0.1)
                << "angle " << angle << ", radius " << radius;
        }
        // The same lean puts outside points past the end: from (20, 0) to (26, 0) the offset (6,
        // 0) against the chord direction (-0.003, 0.349) gives about -0.018, which is below zero.
        EXPECT_LT(Model::Dom::Screw::calculatePositionOnCurve(
                      curve, Point(26.0 * std::cos(angle), 26.0 * std::sin(angle), 5.0)),
                  0.0);
    }
    // These two points lie on the full circle but 0.1 radians past either end of the half.
    EXPECT_LT(
        Model::Dom::Screw::calculatePositionOnCurve(curve, Point(20.0 * std::cos(-0.1), 20.0 * std::sin(-0.1), 5.0)),
        0.0);
    EXPECT_LT(Model::Dom::Screw::calculatePositionOnCurve(
                  curve, Point(20.0 * std::cos(pi + 0.1), 20.0 * std::sin(pi + 0.1), 5.0)),
              0.0);
    // At 90.5 degrees the point faces the middle of segment 90, well away from the vertices where
    // two segments tie.
    const double middleOf90 = 90.5 * pi / 180.0;
    EXPECT_EQ(curve->findSegment(Point(21.0 * std::cos(middleOf90), 21.0 * std::sin(middleOf90), 5.0)), 90);
}

TEST(PanoramicCurve, FindsTheSegmentOfTheClosestPoint)
{
    const auto curve = makeCurve({Point(0, 0, 0), Point(10, 0, 0), Point(30, 0, 0)});
    // The projections at x = 3 and x = 12 fall on either side of the vertex at 10.
    EXPECT_EQ(curve->findSegment(Point(3, 1, 0)), 0);
    EXPECT_EQ(curve->findSegment(Point(12, -1, 0)), 1);
    EXPECT_EQ(curve->findSegment(Point(-1, 0, 0)), -1);
    EXPECT_EQ(curve->findSegment(Point(40, 0, 0)), -1);
}

TEST(PanoramicCurve, HasNoCurveWithoutTwoPointsOrWithoutLength)
{
    EXPECT_EQ(makeCurve({})->getCurve(), nullptr);
    EXPECT_EQ(makeCurve({Point(1, 2, 3)})->getCurve(), nullptr);
    // Two equal points are enough in number but have no length, so there is still no curve.
    EXPECT_EQ(makeCurve({Point(1, 2, 3), Point(1, 2, 3)})->getCurve(), nullptr);
    const auto none = makeCurve({});
    EXPECT_LT(Model::Dom::Screw::calculatePositionOnCurve(none, Point(0, 0, 0)), 0.0);
    // A null curve pointer must be answered like a curve without points.
    EXPECT_LT(Model::Dom::Screw::calculatePositionOnCurve(std::shared_ptr<const Model::Dom::PanoramicCurve>(), Point()),
              0.0);
    EXPECT_EQ(none->findSegment(Point()), -1);
    EXPECT_EQ(none->getNormal(1.0), Vector());
    // The counterpart to the cases above: two points one unit apart do make a curve.
    ASSERT_NE(makeCurve({Point(1, 2, 3), Point(1, 3, 3)})->getCurve(), nullptr);
}

TEST(PanoramicCurve, NormalsMakeTheAcrossDirectionRunAlongTheCurve)
{
    const auto curve = makeCurve(makeArc());
    const Vector up = curve->getUpDirection();
    EXPECT_EQ(up, Vector(0.0, 0.0, 1.0));
    const double length = curve->getCurve()->GetParameterization().GetLengthRange().GetUpper();
    // Staying half a unit from both ends leaves room for the step ahead below.
    for (const double position : {0.5, length / 3.0, length / 2.0, length - 0.5}) {
        const Vector normal = curve->getNormal(position);
        EXPECT_NEAR(vek::GetLength(normal), 1.0, 1e-12);
        EXPECT_NEAR(vek::Dot(normal, up), 0.0, 1e-12);
        // Seen from above, the counter-clockwise arc has its outside to the right: the normal points away from
        // the centre, and up x normal runs with increasing arc length.
        const vek::PolylineIndex index = curve->getCurve()->GetParameterization().ToIndex(position);
        // This is the vertex where the segment begins, not the position itself: 0.5 lies in
        // segment 1, whose start is the point at one degree.
        const Point& start = curve->getCurve()->GetPolyline().GetData()->GetPoint(index.GetSegment());
        EXPECT_GT(vek::Dot(normal, Vector(start[0], start[1], 0.0)), 0.0);
        // The step of 0.1 is shorter than a chord of about 0.349, so it moves forward without
        // skipping a segment.
        const Point ahead = start + vek::Cross(up, normal) * 0.1;
        EXPECT_GT(Model::Dom::Screw::calculatePositionOnCurve(curve, ahead),
                  Model::Dom::Screw::calculatePositionOnCurve(curve, start));
    }
}

} // namespace
