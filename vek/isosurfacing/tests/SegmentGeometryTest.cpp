/*
 * Checks two yes-or-no segment tests, one against an axis-aligned box and one against a triangle,
 * with tables of named cases that lean on touching, degenerate and near-miss input.
 */
#include "vek/isosurfacing/internal/SegmentIntersections.h"

#include <gtest/gtest.h>

using namespace vek;

namespace {

using P = Point<double, 3>;

Segment<double, 3> S(const P& i_start, const P& i_end)
{
    return Segment<double, 3>(i_start, i_end);
}

} // namespace

TEST(SegmentGeometry, SegmentAgainstBox)
{
    const Rect<double, 3> unit(P(0, 0, 0), Vector<double, 3>(1, 1, 1));
    struct Case
    {
        const char* name;
        Segment<double, 3> segment;
        Rect<double, 3> box;
        bool hits;
    };
    // Touching counts as a hit, even for a segment of zero length. The cross-axis case runs along
    // x + y = -0.1: its x and y ranges both overlap [0, 1], yet no point of the box has a negative
    // sum. The empty box has y extent -1, so the point at y = -0.5 lies between its two ends and
    // must still miss.
    const Case cases[] = {
        {"through", S(P(-1, 0.5, 0.5), P(2, 0.5, 0.5)), unit, true},
        {"inside a face", S(P(0.2, 0.2, 1), P(0.8, 0.7, 1)), unit, true},
        {"ends on a face", S(P(0.5, 0.5, 2), P(0.5, 0.5, 1)), unit, true},
        {"outside, parallel", S(P(-1, 1.5, 0.5), P(2, 1.5, 0.5)), unit, false},
        {"overlaps every axis, cut off by a cross axis", S(P(-0.6, 0.5, 0.5), P(0.5, -0.6, 0.5)), unit, false},
        {"point on a corner", S(P(1, 1, 1), P(1, 1, 1)), unit, true},
        {"point beside the box", S(P(1, 1, 1.0000001), P(1, 1, 1.0000001)), unit, false},
        {"point against an empty box", S(P(0.5, -0.5, 0.5), P(0.5, -0.5, 0.5)),
         Rect<double, 3>(P(0, 0, 0), Vector<double, 3>(1, -1, 1)), false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.hits, SegmentIntersectsAABox3D(test.segment, test.box)) << test.name;
    }
}

TEST(SegmentGeometry, SegmentAgainstTriangle)
{
    const Triangle<double, 3> triangle(P(0, 0, 0), P(1, 0, 0), P(0, 1, 0));
    struct Case
    {
        const char* name;
        Segment<double, 3> segment;
        bool hits;
    };
    // The border belongs to the triangle: (0.5, 0.5) lies on the edge x + y = 1, while (0.8, 0.8)
    // sums to 1.6 and misses. A segment in the triangle's own plane must miss although it runs
    // across the inside.
    const Case cases[] = {
        {"through the inside", S(P(0.2, 0.2, -1), P(0.2, 0.2, 1)), true},
        {"ends on the triangle", S(P(0.2, 0.2, 1), P(0.2, 0.2, 0)), true},
        {"through a corner", S(P(1, 0, -1), P(1, 0, 1)), true},
        {"through an edge", S(P(0.5, 0.5, -1), P(0.5, 0.5, 1)), true},
        {"stops short", S(P(0.2, 0.2, 1), P(0.2, 0.2, 0.01)), false},
        {"beside", S(P(0.8, 0.8, -1), P(0.8, 0.8, 1)), false},
        {"in the plane", S(P(-1, 0.2, 0), P(2, 0.2, 0)), false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.hits, SegmentIntersectsTriangle(test.segment, triangle)) << test.name;
    }
}
