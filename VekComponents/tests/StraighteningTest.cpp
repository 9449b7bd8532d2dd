/*
 * Checks how points and meshes are unrolled along a polyline so that the curve becomes the x axis.
 * A curve is first cut into flat sectors by buildPolyplane; a point is then assigned to a sector
 * and gets its distance along the curve as x, a signed offset from the curve as y and its old
 * height as z. The tests cover that mapping, the sectors beneath it, the choice between sectors,
 * the curves that are refused, and lastly the mesh function and the lazily built geometry source,
 * which are both held to the same results.
 */
#include "VekComponents/internal/Straightening.h"
#include "VekComponents/PanoramicMeshGeometrySource.h"
#include "VekComponents/Polyplane.h"
#include "VekComponents/PolyplaneSectors.h"
#include "VekComponents/TransformWithCurve.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PointD = vek::Point<double, 3>;
using PointF = vek::Point<float, 3>;
using CurveD = vek::PolylineCurveLength<double>;

// The polyplane is built in float while the expected values are double. Floats between 16 and 32
// lie about 1.9e-6 apart, so 1e-5 leaves room for a few rounding steps at the lengths used here,
// but still tells 25/6 from a neighbouring wrong answer.
constexpr double tolerance = 1e-5;

// The vertices are taken by value so that a braced list can be passed and its vector moved into
// the curve. An open curve gets no segment from the last vertex back to the first.
CurveD openCurve(std::vector<PointD> points)
{
    return CurveD(std::move(points), vek::CurveClosed::Open);
}

// This curve already lies on the x axis, so straightening must leave a point where it is, which
// makes the expected values equal to the input.
CurveD straightCurve()
{
    return openCurve({PointD(0, 0, 0), PointD(10, 0, 0)});
}

// A left turn of 90 degrees after 10 units, 20 units long in all. The boundaries are x = 0 at the
// start, the bisector x + y = 10 at the corner and y = 10 at the end; they meet in (0, 10), the
// focal point of both sectors.
CurveD lCurve()
{
    return openCurve({PointD(0, 0, 0), PointD(10, 0, 0), PointD(10, 10, 0)});
}

void expectNear(const PointD& expected, const PointD& actual, const std::string& what)
{
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(expected[axis], actual[axis], tolerance) << what << ", axis " << axis;
}

// An upright rectangle at y = -1, with x from 1 to 3 and z from 0 to 4, so it stands just outside
// the first leg of the L. The two triangles share points 0 and 2, which makes a change in the
// index order visible.
std::shared_ptr<vek::FaceVertexMesh> twoTriangles()
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(PointF(1, -1, 0));
    mesh->AddPoint(PointF(3, -1, 0));
    mesh->AddPoint(PointF(3, -1, 4));
    mesh->AddPoint(PointF(1, -1, 4));
    mesh->AddTriangle(0, 1, 2);
    mesh->AddTriangle(2, 3, 0);
    return mesh;
}

// The offset is positive on the left of the running direction, which is the inside of the L's
// bend, and negative on the right. Beyond either end the curve counts as prolonged in a straight
// line: (10, 13) lies 3 past the end of the 20 long L and maps to x = 23, while a point before the
// start gets a negative x.
TEST(Straightening, KnownCurvesMapPointsToTheirStraightenedCoordinates)
{
    struct Case
    {
        const char* name;
        CurveD curve;
        PointD point;
        PointD expected;
    };
    // Where a sector has a focal point, the point slides towards it onto the segment. From (5, -2)
    // to (0, 10), y = 0 is reached after 1/6 of the way, at x = 5 - 5/6 = 25/6; the distance
    // covered, sqrt((5/6)^2 + 2^2) = 13/6, is the offset. From (12, 5) the line meets x = 10 at y
    // = 5 + 5/6 = 35/6, and the 10 units of the first leg make that 95/6.
    const Case cases[] = {
        {"straight, beside the segment", straightCurve(), PointD(4, 3, 7), PointD(4, 3, 7)},
        {"straight, before the start", straightCurve(), PointD(-2, 1, 0), PointD(-2, 1, 0)},
        {"straight, beyond the end", straightCurve(), PointD(12, 0, 5), PointD(12, 0, 5)},
        {"L, first sector outside the bend", lCurve(), PointD(5, -2, 3), PointD(25.0 / 6, -13.0 / 6, 3)},
        {"L, second sector outside the bend", lCurve(), PointD(12, 5, 1), PointD(95.0 / 6, -13.0 / 6, 1)},
        {"L, on the curve's corner", lCurve(), PointD(10, 0, 2), PointD(10, 0, 2)},
        {"L, beyond the end", lCurve(), PointD(10, 13, 0), PointD(23, 0, 0)},
        {"L, before the start inside the bend", lCurve(), PointD(-3, 1, 0), PointD(-3, 1, 0)},
        // Equal neighbours and a vertex that differs only in height drop out: one sector remains.
        {"repeated vertices", openCurve({PointD(0, 0, 0), PointD(0, 0, 5), PointD(10, 0, 0), PointD(10, 0, 0)}),
         PointD(4, 3, 7), PointD(4, 3, 7)},
    };
    for (const Case& c : cases)
        expectNear(c.expected, VekComponents::transformPointWithCurve(c.point, c.curve), c.name);
}

// On a straight run both boundaries are perpendicular to the segment and therefore parallel, so
// they have no common line to focus on.
TEST(Straightening, SectorsHaveFocalPointsOnlyWhereTheCurveBends)
{
    const vek::Polyplane<float> straight = VekComponents::Internal::buildPolyplane(straightCurve());
    ASSERT_EQ(1u, straight.GetSectors().size());
    EXPECT_FALSE(straight.GetSectors()[0].GetFocalPoint().has_value());
    // The across direction of a straight run is the sector plane's normal, (B - A) x (0, 0, 1).
    const vek::Vector<float, 3> across = straight.GetVectorThroughFocalPoint(4.0f);
    // With B - A = (10, 0, 0) the cross product is (0, -10, 0), hence -y after normalizing. A
    // change of sign here would swap the two sides of the curve.
    EXPECT_NEAR(0.0, across[0], tolerance);
    EXPECT_NEAR(-1.0, across[1], tolerance);

    const vek::Polyplane<float> bent = VekComponents::Internal::buildPolyplane(lCurve());
    ASSERT_EQ(2u, bent.GetSectors().size());
    for (const vek::PolyplaneSector<float>& sector : bent.GetSectors()) {
        // This has to be an ASSERT, since the next statement dereferences the optional and must
        // not run when it is empty.
        ASSERT_TRUE(sector.GetFocalPoint().has_value());
        expectNear(PointD(0, 10, 0), PointD(*sector.GetFocalPoint()), "focal point");
    }
}

// Vertices are compared after their height has been dropped. The six below become x = 0, 0, 5, 5,
// 10, 10 at height 0, and with equal neighbours merged 0, 5, 10 remain, which gives two sectors of
// length 5.
TEST(Straightening, RepeatedVerticesMakeNoZeroLengthSector)
{
    const vek::Polyplane<float> polyplane = VekComponents::Internal::buildPolyplane(openCurve(
        {PointD(0, 0, 0), PointD(0, 0, 0), PointD(5, 0, 3), PointD(5, 0, -2), PointD(10, 0, 0), PointD(10, 0, 0)}));
    ASSERT_EQ(2u, polyplane.GetSectors().size());
    for (const vek::PolyplaneSector<float>& sector : polyplane.GetSectors())
        EXPECT_FLOAT_EQ(5.0f, sector.GetSegment().GetLength());
    // The curve lies in the plane through the first vertex across the extrusion direction.
    for (const PointF& vertex : polyplane.GetCurve().GetPointSequence())
        EXPECT_EQ(0.0f, vertex[2]);

    // A closed curve that repeats its first vertex at the end has no zero-length closing sector either.
    const vek::Polyplane<float> closed = VekComponents::Internal::buildPolyplane(
        CurveD({PointD(0, 0, 0), PointD(10, 0, 0), PointD(10, 10, 0), PointD(0, 10, 0), PointD(0, 0, 0)},
               vek::CurveClosed::Closed));
    // The closing segment already joins the last vertex to the first. Keeping the repeated (0, 0,
    // 0) as well would add a fifth segment from that point to itself.
    ASSERT_EQ(4u, closed.GetSectors().size());
    for (const vek::PolyplaneSector<float>& sector : closed.GetSectors())
        EXPECT_FLOAT_EQ(10.0f, sector.GetSegment().GetLength());
}

// Sectors built by hand so that two claim the same point: the nearer segment wins, the earlier one on a tie.
TEST(Straightening, APointClaimedByTwoSectorsGoesToTheNearerSegment)
{
    const vek::Vector<float, 3> up(0, 0, 1);
    const vek::Plane<float> base(up, PointF(0, 0, 0));
    // Builds a sector bounded by the planes x = from and x = to. The sector plane's normal is
    // direction x up, the same orientation that buildPolyplane gives, so for these segments it
    // points to -y.
    const auto sector = [&](PointF start, PointF end, float from, float to) {
        return vek::PolyplaneSector<float>(base, vek::Segment<float, 3>(start, end),
                                           vek::Plane<float>(vek::Cross(end - start, up), start),
                                           vek::Plane<float>(vek::Vector<float, 3>(1, 0, 0), PointF(from, 0, 0)),
                                           vek::Plane<float>(vek::Vector<float, 3>(1, 0, 0), PointF(to, 0, 0)));
    };
    // Both sectors hold 4 <= x <= 6; the first segment lies on y = 0, the second on y = 2.
    const vek::Polyplane<float> polyplane(
        up, base,
        vek::PolylineCurveLength<float>({PointF(0, 0, 0), PointF(6, 0, 0), PointF(10, 2, 0)}, vek::CurveClosed::Open),
        {sector(PointF(0, 0, 0), PointF(6, 0, 0), 0, 6), sector(PointF(4, 2, 0), PointF(10, 2, 0), 4, 10)});

    struct Case
    {
        PointF point;
        int expected;
    };
    // At x = 5 both sectors qualify, so y decides: 0.5 is nearer to the first segment, 1.5 to the
    // second, and 1 is the tie. (6, 1, 9) is a tie as well, and shows that a boundary plane
    // belongs to its sector. (2, 1.9) is only 0.1 from the second segment's line, but x = 2 is
    // outside that sector, so holding the point comes before being near; (8, 0.1) is the reverse
    // case.
    const Case cases[] = {{PointF(5, 0.5f, 0), 0}, {PointF(5, 1.5f, 0), 1}, {PointF(5, 1, 0), 0},
                          {PointF(6, 1, 9), 0},    {PointF(2, 1.9f, 0), 0}, {PointF(8, 0.1f, 0), 1}};
    for (const Case& c : cases) {
        // The flag starts with the opposite of the expected result, here and before the miss
        // below, so that the check fails if SeekSector leaves it untouched.
        bool notFound = true;
        EXPECT_EQ(c.expected, polyplane.SeekSector(notFound, c.point)) << c.point[0] << ", " << c.point[1];
        EXPECT_FALSE(notFound);
    }
    // x = 11 is past the end of both sectors. A miss is reported twice, as index -1 and through
    // the flag, so the index must not be used for access before one of them is checked.
    bool notFound = false;
    EXPECT_EQ(-1, polyplane.SeekSector(notFound, PointF(11, 0, 0)));
    EXPECT_TRUE(notFound);
}

// On the exact boundary plane of a bisector both sectors are at the same distance: the earlier one measures it,
// and the point goes to the curve's corner.
TEST(Straightening, APointOnTheBoundaryBetweenTwoSectorsIsMeasuredInTheEarlier)
{
    const vek::Polyplane<float> polyplane = VekComponents::Internal::buildPolyplane(lCurve());
    bool notFound = true;
    // (7, 3) satisfies x + y = 10, the bisector at the corner, and lies 3 from either leg.
    EXPECT_EQ(0, polyplane.SeekSector(notFound, PointF(7, 3, 0)));
    // The line from the focal point (0, 10) through (7, 3) runs on to the corner (10, 0), which is
    // 10 units along the curve whichever sector measures it.
    EXPECT_NEAR(10.0, VekComponents::Internal::getPositionFromPointOnExtrapolatedPolyplane(polyplane, PointF(7, 3, 0)),
                tolerance);
}

TEST(Straightening, AClosedCurveMapsAroundItsWholeLength)
{
    const CurveD square({PointD(0, 0, 0), PointD(10, 0, 0), PointD(10, 10, 0), PointD(0, 10, 0)},
                        vek::CurveClosed::Closed);
    const vek::Polyplane<float> polyplane = VekComponents::Internal::buildPolyplane(square);
    ASSERT_EQ(4u, polyplane.GetSectors().size());
    // Positions count on from one side to the next: (11, 5) is halfway along the second side, 10 +
    // 5 = 15, and (0, 5) is halfway down the closing side, 30 + 5 = 35. (5, 3) is inside the
    // square and so has the positive offset 3.
    struct Case
    {
        PointD point;
        PointD expected;
    };
    // Every sector focuses on the centre; points outside the square get negative offsets.
    const Case cases[] = {{PointD(5, -1, 0), PointD(5, -1, 0)},
                          {PointD(11, 5, 2), PointD(15, -1, 2)},
                          {PointD(0, 5, 0), PointD(35, 0, 0)},
                          {PointD(5, 3, 0), PointD(5, 3, 0)}};
    for (const Case& c : cases)
        expectNear(c.expected, VekComponents::transformPointWithCurve(c.point, square), "closed square");
}

// A closed curve whose sectors leave a gap (the first sector ends early): a point there is measured in the sector
// whose segment is nearest, never with a missing sector.
TEST(Straightening, APointOfAClosedCurveThatNoSectorHoldsTakesTheNearestSector)
{
    const CurveD square({PointD(0, 0, 0), PointD(10, 0, 0), PointD(10, 10, 0), PointD(0, 10, 0)},
                        vek::CurveClosed::Closed);
    const vek::Polyplane<float> whole = VekComponents::Internal::buildPolyplane(square);
    std::vector<vek::PolyplaneSector<float>> sectors = whole.GetSectors();
    // This reference names the element that the next statement replaces. The new sector is built
    // completely from the old values before the assignment overwrites them; afterwards the
    // reference shows the shortened sector.
    const vek::PolyplaneSector<float>& first = sectors[0];
    sectors[0] = vek::PolyplaneSector<float>(first.GetBasePlane(), first.GetSegment(), first.GetSectorPlane(),
                                             first.GetStartBoundary(),
                                             vek::Plane<float>(vek::Vector<float, 3>(1, 0, 0), PointF(4, 0, 0)));
    // The start boundary y = x meets the new end x = 4 in (4, 4). From (7, -1) towards that point,
    // y = 0 is reached after 1/5 of the way, at x = 7 - 3/5 = 6.4. The position may thus exceed
    // the sector's own end at 4. The first segment is 1 away and the second 3 or more, so the
    // choice is clear.
    const vek::Polyplane<float> gapped(whole.GetDirection(), whole.GetBasePlane(), whole.GetCurve(), sectors);

    bool notFound = false;
    EXPECT_EQ(-1, gapped.SeekSector(notFound, PointF(7, -1, 0)));
    EXPECT_TRUE(notFound);
    // Moved towards the first sector's focal point (4, 4) onto its segment.
    EXPECT_NEAR(6.4, VekComponents::Internal::getPositionFromPointOnExtrapolatedPolyplane(gapped, PointF(7, -1, 0)),
                tolerance);
}

// The first curve runs back over itself, so the directions before and after the turn are exactly
// opposite. Closing a curve of two vertices does the same at both ends. In the remaining case the
// vertices differ only in height and fall onto one point.
TEST(Straightening, DegenerateCurvesThrowTheGeometryErrors)
{
    struct Case
    {
        const char* name;
        CurveD curve;
        const char* message;
    };
    const Case cases[] = {
        {"turning back by 180 degrees", openCurve({PointD(0, 0, 0), PointD(10, 0, 0), PointD(5, 0, 0)}),
         "i_normal must not be a zero-length vector"},
        {"one distinct vertex after projection", openCurve({PointD(1, 1, 0), PointD(1, 1, 5)}),
         "i_points must contain at least two points to form a polyline"},
        {"closed over two vertices", CurveD({PointD(0, 0, 0), PointD(10, 0, 0)}, vek::CurveClosed::Closed),
         "i_normal must not be a zero-length vector"},
    };
    for (const Case& c : cases) {
        try {
            VekComponents::transformPointWithCurve(PointD(1, 2, 3), c.curve);
            // Reached only if the call above returns normally. An exception of another type is not
            // caught here and makes the test fail through the framework.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::invalid_argument& error) {
            // The wording itself is pinned, so a changed message in the geometry classes needs a
            // change in the table too.
            EXPECT_STREQ(c.message, error.what()) << c.name;
        }
    }
    EXPECT_THROW(VekComponents::transformMeshWithCurve(nullptr, vek::Matrix<double>(), lCurve()),
                 std::invalid_argument);
}

// The transform comes first and straightening second. Point 0, (1, -1, 0), moves to (3, -1, 1)
// before it is measured against the curve, and since the mapping is not linear near a bend, the
// reverse order would give other coordinates.
TEST(Straightening, MeshesKeepTheirTrianglesAndTakeTheTransform)
{
    const std::shared_ptr<vek::FaceVertexMesh> mesh = twoTriangles();
    const vek::Matrix<double> transform = vek::Matrix<double>::Translate(2.0, 0.0, 1.0);
    const std::shared_ptr<vek::FaceVertexMesh> straightened =
        VekComponents::transformMeshWithCurve(mesh, transform, lCurve());

    ASSERT_EQ(mesh->GetNumPoints(), straightened->GetNumPoints());
    ASSERT_EQ(mesh->GetNumTriangles(), straightened->GetNumTriangles());
    for (std::size_t index = 0; index < mesh->GetNumTriangles(); ++index)
        EXPECT_EQ(mesh->GetTriangle(index), straightened->GetTriangle(index));
    for (std::size_t index = 0; index < mesh->GetNumPoints(); ++index) {
        // Each mesh point is compared with the single-point function, so the two ways to
        // straighten must stay in step, including the order of the points.
        const PointD moved = transform * PointD(mesh->GetPoint(index));
        expectNear(VekComponents::transformPointWithCurve(moved, lCurve()), PointD(straightened->GetPoint(index)),
                   "point " + std::to_string(index));
    }
}

// Construction only stores the inputs, so a curve that cannot be straightened raises its error at
// the first query that needs the built mesh.
TEST(Straightening, GeometrySourceBuildsItsMeshOnceAtTheFirstQueryBeyondTheType)
{
    // A curve that cannot be straightened: only the geometry type is answered without building.
    const VekComponents::PanoramicMeshGeometrySource broken(
        twoTriangles(), vek::Matrix<double>(), openCurve({PointD(0, 0, 0), PointD(10, 0, 0), PointD(5, 0, 0)}));
    EXPECT_EQ(vek::GeometryType::Triangles, broken.GetGeometryType());
    EXPECT_THROW(broken.GetPrimitiveCount(), std::invalid_argument);

    // The mesh grows after the source was made: the first real query sees it, later growth is not seen.
    const std::shared_ptr<vek::FaceVertexMesh> mesh = twoTriangles();
    const VekComponents::PanoramicMeshGeometrySource source(mesh, vek::Matrix<double>(), lCurve());
    EXPECT_EQ(vek::GeometryType::Triangles, source.GetGeometryType());
    // The source shares this mesh instead of copying it at construction, and asking for the type
    // above has not built anything yet, so the count below includes the third triangle.
    mesh->AddTriangle(0, 2, 3);
    EXPECT_EQ(3u, source.GetPrimitiveCount());
    // By now the result is kept, so the fourth triangle does not raise the count. A caller has to
    // finish the input mesh before the first such query.
    mesh->AddTriangle(1, 2, 3);
    EXPECT_EQ(3u, source.GetPrimitiveCount());
    EXPECT_FALSE(source.HasSharedVertices());
    // Masking with the one flag lets the source offer further attributes without failing the test.
    const vek::Flags<vek::VertexAttribute> normal(vek::VertexAttribute::Normal);
    EXPECT_EQ(normal, source.GetAvailableVertexData() & normal);

    // The triangles added above reuse the existing points, so a fresh mesh of two triangles has
    // the same bounds.
    const vek::Rect<float, 3> expected =
        VekComponents::transformMeshWithCurve(twoTriangles(), vek::Matrix<double>(), lCurve())->GetBounds();
    const vek::Rect<float, 3> bounds = source.GetBounds();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(expected.GetOrigin()[axis], bounds.GetOrigin()[axis], tolerance);
        EXPECT_NEAR(expected.GetExtent()[axis], bounds.GetExtent()[axis], tolerance);
    }
}

} // namespace
