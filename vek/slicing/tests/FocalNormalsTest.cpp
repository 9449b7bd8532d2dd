/*
 * Checks the normals that SliceFocalNormals derives from a contour and an up vector, first per
 * vertex, then scaled per segment, then interpolated at a position. The contour of most use here
 * is the L through (0, 0, 0), (2, 0, 0) and (2, 2, 0), whose normals meet at (0, 2, 0). Straight,
 * closed and degenerate contours cover the cases where no such point exists, where the ends join,
 * and where no normal can be formed.
 */
#include "TestHelpers.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/slicing/SliceFocalNormals.h"

#include <cmath>

using namespace vek;
using namespace vek::testing_helpers;

using Normals = SliceFocalNormals<double>;

TEST(SliceFocalNormals, LContourMeetsAtItsFocalPoint)
{
    const V3 up(0, 0, 1);
    const auto vertexNormals = Normals::GetSegmentPointNormals(up, LContour());
    ASSERT_EQ(3u, vertexNormals.GetSize());
    ExpectNear(V3(0, -1, 0), vertexNormals.GetValueAt(0));
    // The corner normal lies halfway between the normals of its two segments, (0, -1, 0) and (1,
    // 0, 0).
    ExpectNear(V3(1, -1, 0) / std::sqrt(2.0), vertexNormals.GetValueAt(1));
    ExpectNear(V3(1, 0, 0), vertexNormals.GetValueAt(2));

    const auto scaled = Normals::GetFocalPointScaledNormalsSegmentLayer(up, LContour());
    ASSERT_EQ(2u, scaled.GetSize());
    ExpectNear(V3(0, -2, 0), scaled.GetValueAt(0)[0]);
    ExpectNear(V3(2, -2, 0), scaled.GetValueAt(0)[1]);
    ExpectNear(V3(2, -2, 0), scaled.GetValueAt(1)[0]);
    ExpectNear(V3(2, 0, 0), scaled.GetValueAt(1)[1]);
    const P3 vertices[2][2] = {{P3(0, 0, 0), P3(2, 0, 0)}, {P3(2, 0, 0), P3(2, 2, 0)}};
    for (std::size_t segment = 0; segment < 2; ++segment) {
        for (std::size_t end = 0; end < 2; ++end) {
            // The scaled length is what makes a vertex minus its normal land on the focal point:
            // (2, 0, 0) - (2, -2, 0) = (0, 2, 0).
            ExpectNear(P3(0, 2, 0), vertices[segment][end] - scaled.GetValueAt(segment)[end]);
        }
    }

    const Normals normals(up, LContour());
    // Interpolation runs on the scaled normals and normalizes afterwards: halfway between (0, -2,
    // 0) and (2, -2, 0) is (1, -2, 0), of length sqrt(5).
    ExpectNear(V3(1, -2, 0) / std::sqrt(5.0), normals.GetNormalAt(PolylineIndex(0, 0.5)));
    ExpectNear(V3(0, -1, 0), normals.GetNormalAt(PolylineIndex(0, 0.0)));
    // Segment 7 lies past the last of the two segments and gives the normal at the contour's end.
    ExpectNear(V3(1, 0, 0), normals.GetNormalAt(PolylineIndex(7, 1.0)));
}

TEST(SliceFocalNormals, ParallelNormalsStayUnit)
{
    const V3 up(0, 0, 5);
    const Normals straight(up, MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(3, 0, 0), P3(6, 0, 0)}));
    EXPECT_EQ(V3(0, 0, 1), straight.GetUp());
    for (std::size_t segment = 0; segment < 3; ++segment) {
        // Parallel normals have no meeting point to scale to, so they keep length 1; the up vector
        // of length 5 does not carry over into them.
        ExpectNear(V3(0, -1, 0), straight.GetScaledNormals().GetValueAt(segment)[0]);
        ExpectNear(V3(0, -1, 0), straight.GetScaledNormals().GetValueAt(segment)[1]);
        ExpectNear(V3(0, -1, 0), straight.GetNormalAt(PolylineIndex(segment, 0.3)));
    }

    const auto single = Normals::GetFocalPointScaledNormalsSegmentLayer(up, MakePolyline({P3(0, 0, 0), P3(0, 3, 0)}));
    ASSERT_EQ(1u, single.GetSize());
    ExpectNear(V3(1, 0, 0), single.GetValueAt(0)[0]);
    ExpectNear(V3(1, 0, 0), single.GetValueAt(0)[1]);
}

TEST(SliceFocalNormals, ClosedPolylineUsesItsClosingSegment)
{
    // A triangle: vertex 0 sits between the closing segment and the first one.
    const auto normals =
        Normals::GetSegmentPointNormals(V3(0, 0, 1), MakePolyline({P3(0, 0, 0), P3(4, 0, 0), P3(0, 4, 0)}, true));
    // Three vertices give four values, because the closed contour's end repeats its start.
    ASSERT_EQ(4u, normals.GetSize());
    // Direction from (0, 4, 0) back to (0, 0, 0). Added to the first segment's (1, 0, 0) and
    // crossed with up, it gives (-1, -1, 0) before normalizing.
    const V3 closing = V3(0, -1, 0);
    ExpectNear(GetNormalized(Cross(closing + V3(1, 0, 0), V3(0, 0, 1))), normals.GetValueAt(0));
    EXPECT_EQ(normals.GetValueAt(0), normals.GetValueAt(3));
}

TEST(SliceFocalNormals, RefusesContoursWithoutNormals)
{
    const char* message = "Cannot create a normal layer if the polyline contains zero-length segments";
    ExpectThrowWith<std::invalid_argument>(
        [] {
            Normals(V3(0, 0, 1), MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 0)}));
        },
        message);
    ExpectThrowWith<std::invalid_argument>(
        [] {
            // The last segment has length 4 but runs along the up vector, so its cross product
            // with up is zero and it is refused like a repeated point.
            Normals(V3(0, 0, 1), MakePolyline({P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 4)}));
        },
        message);
    ExpectThrowWith<std::invalid_argument>([] { Normals(V3(0, 0, 0), LContour()); },
                                           "i_normal must not be a zero-length vector");
}
