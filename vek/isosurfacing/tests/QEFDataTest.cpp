/*
 * Builds the QEF data of octree cells from fields with known values and gradients, and checks the
 * vertex chosen for each edge, face and cube. Data flows upwards: corner values decide which edges
 * are crossed, the crossings and their normals feed the error minimiser of the faces and the cube,
 * and Newton steps then pull that point onto the surface. The later tests break one stage at a
 * time, by missing crossings, useless gradients or NaN values, to reach the fallbacks. The last
 * ones test the fallback's point finder on its own and the strategy that computes a cell's
 * children.
 */
#include "vek/isosurfacing/QEFData.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/SubdivisionStrategy3DFunctionQEF.h"
#include "vek/isosurfacing/internal/QEFMatrix.h"
#include "vek/isosurfacing/internal/TriangleProcessorFindOptimalQEFPoint.h"

#include "TestFields.h"
#include "testsupport/MessageOf.h"

#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/octree/Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace vek;
using namespace vek::Isosurfacing;
using IsosurfacingTests::GradientField;
using TestSupport::MessageOf;

namespace {

const double qEFDataTolerance = 1e-6;
const double qEFDataNotANumber = std::numeric_limits<double>::quiet_NaN();
using P = Point<double, 3>;

// Makes a field whose gradient is the same everywhere. The gradient is not derived from the value,
// so a caller must pass a pair that agrees unless the mismatch is intended.
std::shared_ptr<GradientField> Field(GradientField::Value i_value, Vector<double, 3> i_gradient)
{
    return std::make_shared<GradientField>(std::move(i_value), [i_gradient](const P&) { return i_gradient; });
}

void ExpectNear(const P& i_expected, const P& i_actual, double i_tolerance = 1e-9)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

// The coordinate on the normal axis must match the plane exactly, without tolerance, and the other
// two must lie in [0, 1]. The range test is negated so that a NaN coordinate fails it.
bool InFace(const P& i_point, unsigned i_normal_axis, double i_plane)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        const double c = i_point[axis];
        if (axis == i_normal_axis ? c != i_plane : !(0.0 <= c && c <= 1.0)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(QEFData, PlaneGivesCrossingsOnTheEdgesAndVerticesOnTheFaces)
{
    const ImplicitSurface surface(Field([](const P& p) { return p[0] - 0.3; }, {1, 0, 0}));
    const QEFData data(surface, octree::IndexStack(), qEFDataTolerance, ClampToElement);
    // The records lie in the order in which CubeEdgeIterable visits the edges, so a running
    // position pairs each record with its code.
    std::size_t position = 0;
    for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
        const QEFEdgeData& record = data.edges[position++];
        // The bits above the lowest three name the axes along which an element extends: 1 for x, 2
        // for y, 4 for z. The plane x = 0.3 cuts just the edges along x.
        if ((edge >> 3) == 1) {
            EXPECT_TRUE(record.IsCrossed());
            EXPECT_NEAR(0.3, record.point[0], qEFDataTolerance);
            EXPECT_EQ((Vector<double, 3>(1, 0, 0)), record.normal);
        } else {
            EXPECT_FALSE(record.IsCrossed());
            EXPECT_EQ(P(0, 0, 0), record.point);
        }
    }
    // The two x faces have no crossed edge and fall back to a corner. The other four have two
    // crossings each and take their middle: on y low, (0.3, 0, 0) and (0.3, 0, 1) give (0.3, 0,
    // 0.5).
    const P faces[6] = {{0, 0, 0}, {1, 0, 0}, {0.3, 0, 0.5}, {0.3, 1, 0.5}, {0.3, 0.5, 0}, {0.3, 0.5, 1}};
    for (std::size_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        ExpectNear(faces[face], data.faces[face].point, qEFDataTolerance);
    }
    ExpectNear({0.3, 0.5, 0.5}, data.cube.point, qEFDataTolerance);
    // All normals point along x, so one direction is constrained and y and z come from the mean of
    // the crossings.
    EXPECT_EQ(1u, data.cube.rank);
}

// On a curved surface the gradient leaves the face plane: a face's Newton steps must still keep the vertex in
// its plane, whatever the clamp, in every cell of a sphere at depth 3.
TEST(QEFData, FaceVerticesStayInTheirFacePlaneOnASphere)
{
    const P centre(0.47, 0.52, 0.5);
    const double radius = 0.31;
    const ImplicitSurface sphere(
        std::make_shared<GradientField>([&](const P& p) { return GetLength(p - centre) - radius; },
                                        [&](const P& p) { return GetNormalized(p - centre); }));
    const std::size_t level = 3;
    // A power of two, 0.125, so the cell borders are exact doubles and the planes below can be
    // compared without tolerance.
    const double width = 1.0 / double(1u << level);
    std::size_t crossedFaces = 0;
    for (std::uint32_t x = 0; x < (1u << level); ++x)
        for (std::uint32_t y = 0; y < (1u << level); ++y)
            for (std::uint32_t z = 0; z < (1u << level); ++z) {
                // The cell is addressed through its centre, away from the borders it shares with
                // neighbours: x = 3 gives 0.4375, between 0.375 and 0.5.
                const octree::IndexStack cell(P((x + 0.5) * width, (y + 0.5) * width, (z + 0.5) * width), level);
                const P low(x * width, y * width, z * width);
                // DoNotClamp shows that the steps themselves keep to the plane, since no clamp
                // could then put the vertex back.
                for (const QEFClampBehavior clamp : {ClampToElement, DoNotClamp}) {
                    const QEFData data(sphere, cell, qEFDataTolerance, clamp);
                    std::size_t position = 0;
                    for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
                        const QEFFaceData& record = data.faces[position++];
                        // The face's fixed axis and its side, from the element code.
                        const unsigned axis = (face >> 3) == 6 ? 0 : (face >> 3) == 5 ? 1 : 2;
                        // The low three bits hold the position of the element; the bit of the
                        // fixed axis is set for the high side.
                        const double plane = low[axis] + (((face >> axis) & 1u) ? width : 0.0);
                        bool crossed = false;
                        // A face counts as crossed if one of its edges is. IndexOf turns the edge
                        // code into the position of its record in data.edges.
                        for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Face>(face))
                            crossed = crossed ||
                                      data.edges[CubeEdgeIterable<CubeElementIds::Cube>().IndexOf(edge)].IsCrossed();
                        crossedFaces += crossed ? 1 : 0;
                        EXPECT_EQ(plane, record.point[axis])
                            << "cell " << x << ' ' << y << ' ' << z << " face " << int(face) << " clamp " << clamp;
                    }
                }
            }
    // Guards against a test that passes on corner fallbacks alone. A face is counted once per
    // clamp mode and again in the neighbouring cell.
    EXPECT_GT(crossedFaces, 100u);
}

TEST(QEFData, WithoutUsableCrossingsEveryElementTakesItsCornerOfLeastValue)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<GradientField> field;
    };
    // The sign changes at x = 0.5, but the gradient 3 (x - 0.5)^2 is zero there and gives no
    // direction for a normal, so the edge must count as not crossed.
    const auto cubic = std::make_shared<GradientField>(
        [](const P& p) { return std::pow(p[0] - 0.5, 3); },
        [](const P& p) { return Vector<double, 3>(3 * (p[0] - 0.5) * (p[0] - 0.5), 0, 0); });
    for (const Case& c : {Case{"no zero in the cell", Field([](const P& p) { return p[0] + 1; }, {1, 0, 0})},
                          Case{"crossings with a zero gradient", cubic}}) {
        SCOPED_TRACE(c.name);
        const QEFData data(ImplicitSurface(c.field), octree::IndexStack(), qEFDataTolerance, ClampToElement);
        for (const QEFEdgeData& edge : data.edges) {
            EXPECT_FALSE(edge.IsCrossed());
        }
        // Faces x low and x high, then the others, which start at their corner 0 or 1 of least |f|.
        const P faces[6] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}};
        for (std::size_t face = 0; face < 6; ++face) {
            EXPECT_EQ(faces[face], data.faces[face].point) << face;
        }
        // Ties go to the first corner. The cubic has |f| = 0.125 at all eight corners, and corner
        // 0 is kept.
        EXPECT_EQ(P(0, 0, 0), data.cube.point);
        EXPECT_EQ(0u, data.cube.rank);
    }
}

TEST(QEFData, EdgeEndsOnTheSurfaceOrUnknownNeedNoSearch)
{
    struct Case
    {
        const char* name;
        double low, high;
        bool crossed;
    };
    const auto field = Field([](const P& p) { return 5 * p[0]; }, {5, 0, 0});
    const ImplicitSurface surface(field);
    for (const Case& c : {Case{"0 and 5", 0, 5, true}, Case{"both 0", 0, 0, true},
                          Case{"NaN", qEFDataNotANumber, -1, false}, Case{"other NaN", 1, qEFDataNotANumber, false}}) {
        SCOPED_TRACE(c.name);
        // The corner values are planted by hand and need not agree with the field. Edge 8 runs
        // along x from corner 0 to corner 1, so the other six entries are left alone.
        std::array<QEFVertexData, 8> vertices;
        vertices[0].value = c.low;
        vertices[1].value = c.high;
        // The field is shared by all cases, so its count has to start again for each.
        field->evaluations = 0;
        const QEFEdgeData edge(surface, octree::IndexStack(), CubeElementIds::Edge(8), vertices, qEFDataTolerance);
        EXPECT_EQ(c.crossed, edge.IsCrossed());
        EXPECT_EQ(P(0, 0, 0), edge.point);
        // Only the normal at the crossing is evaluated.
        EXPECT_EQ(c.crossed ? 1 : 0, field->evaluations);
    }
}

TEST(QEFData, ToleranceMustBeAboveZero)
{
    // NaN is refused as well, so a plain test for tolerance <= 0 would not be enough.
    for (const double bad : {0.0, -1.0, qEFDataNotANumber}) {
        const auto field = Field([](const P& p) { return p[0] - 0.3; }, {1, 0, 0});
        EXPECT_EQ("[QEFData] Edge calculation tolerance must be strictly larger than zero.",
                  MessageOf<std::invalid_argument>(
                      [&] { QEFData(ImplicitSurface(field), octree::IndexStack(), bad, ClampToElement); }));
        // The eight corners are evaluated before the edges look at the tolerance, so the error
        // comes after exactly that work.
        EXPECT_EQ(8, field->evaluations);
        EXPECT_EQ("[SubdivisionStrategy3DFunctionQEF] Cannot construct with tolerance <= 0.0.",
                  MessageOf<std::invalid_argument>([&] { octree::SubdivisionStrategy3DFunctionQEF(field, bad); }));
    }
}

TEST(QEFData, ConvergedFaceVertexOutsideTheFaceIsReplacedOnlyWhenClamped)
{
    // Two planes meeting in a wedge whose edge (1.4, 1.4, z) lies beyond the z faces.
    const auto wedge = std::make_shared<GradientField>(
        [](const P& p) { return std::max(p[0] - 0.5 * p[1] - 0.7, p[1] - 0.5 * p[0] - 0.7); },
        [](const P& p) {
            // Picks the gradient of the plane that supplies the maximum, so value and gradient
            // belong to the same side of the wedge.
            return p[0] - 0.5 * p[1] >= p[1] - 0.5 * p[0] ? Vector<double, 3>(1, -0.5, 0)
                                                          : Vector<double, 3>(-0.5, 1, 0);
        });
    const ImplicitSurface surface(wedge);
    const QEFData kept(surface, octree::IndexStack(), qEFDataTolerance, DoNotClamp);
    const QEFData clamped(surface, octree::IndexStack(), qEFDataTolerance, ClampToElement);
    // Both planes are zero at (1.4, 1.4): 1.4 - 0.7 - 0.7 = 0. The minimiser is on the surface
    // already, and without the clamp it stays although it lies outside the cell.
    ExpectNear({1.4, 1.4, 0}, kept.faces[4].point);
    const P inside = clamped.faces[4].point;
    EXPECT_TRUE(InFace(inside, 2, 0.0)) << inside[0] << " " << inside[1] << " " << inside[2];
    // Cutting the coordinates down to (1, 1, 0) would not do, as the field is -0.2 there. The
    // replacement has to lie on the surface as well as in the face.
    EXPECT_LE(std::abs(surface.GetFunction()->Evaluate(inside)), qEFDataTolerance);
}

TEST(QEFData, FaceWithoutUsableNewtonStepFallsBackToAPointInside)
{
    // On the cell's edges the field is x - 0.3. Inside, it is the tolerance exactly, or x - 0.29 with a gradient
    // along y, which vanishes in the plane of the y faces.
    const auto onEdge = [](const P& p) {
        int boundary = 0;
        for (unsigned axis = 0; axis < 3; ++axis) {
            boundary += (p[axis] == 0.0 || p[axis] == 1.0) ? 1 : 0;
        }
        // Two coordinates on the border mean an edge or a corner; a single one means the inner
        // part of a face.
        return boundary >= 2;
    };
    struct Case
    {
        const char* name;
        GradientField::Value inside;
        Vector<double, 3> insideGradient;
    };
    const Case cases[] = {{"|f| exactly the tolerance", [](const P&) { return qEFDataTolerance; }, {1, 0, 0}},
                          {"no gradient in the face plane", [](const P& p) { return p[0] - 0.29; }, {0, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Like the mesh field, the field refuses a point that is not a number.
        const auto field = std::make_shared<GradientField>(
            [&](const P& p) {
                // A step divided by a zero gradient would give a NaN point, and evaluating it
                // would end the test with this error.
                if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) {
                    throw std::range_error("point is not finite");
                }
                return onEdge(p) ? p[0] - 0.3 : c.inside(p);
            },
            [&](const P& p) { return onEdge(p) ? Vector<double, 3>(1, 0, 0) : c.insideGradient; });
        const QEFData data(ImplicitSurface(field), octree::IndexStack(), qEFDataTolerance, ClampToElement);
        const P face = data.faces[2].point;
        EXPECT_TRUE(InFace(face, 1, 0.0)) << face[0] << " " << face[1] << " " << face[2];
        // The minimiser of the crossings is (0.3, 0, 0.5). A z well away from 0.5 shows that the
        // vertex came from the fallback.
        EXPECT_GT(std::abs(face[2] - 0.5), 0.1);
    }
    // The cube's Newton search accepts |f| equal to the tolerance: it keeps its point.
    const auto field =
        std::make_shared<GradientField>([&](const P& p) { return onEdge(p) ? p[0] - 0.3 : qEFDataTolerance; },
                                        [](const P&) { return Vector<double, 3>(1, 0, 0); });
    const QEFData data(ImplicitSurface(field), octree::IndexStack(), qEFDataTolerance, ClampToElement);
    // The tolerance is tight on purpose: a single Newton step with f = 1e-6 and gradient 1 would
    // move x by 1e-6 and be noticed.
    ExpectNear({0.3, 0.5, 0.5}, data.cube.point, 1e-12);
    EXPECT_EQ(1u, data.cube.rank);
}

TEST(QEFData, FallbackWithoutAnyPointKeepsTheErrorMinimiserMovedIntoTheElement)
{
    // The wedge of the test above, known only on the cell's edges away from the fallback grid's lattice points:
    // every Newton step and every marching-cubes sample elsewhere is NaN, so the fallback finds no point.
    const auto known = [](const P& p) {
        int boundary = 0;
        bool quarter = false;
        for (unsigned axis = 0; axis < 3; ++axis) {
            const bool onSide = p[axis] == 0.0 || p[axis] == 1.0;
            boundary += onSide ? 1 : 0;
            // A coordinate on the border is left out of this check, so corners stay known and just
            // the inner quarter points of an edge are hidden.
            quarter = quarter || (!onSide && (p[axis] == 0.25 || p[axis] == 0.5 || p[axis] == 0.75));
        }
        return boundary >= 2 && !quarter;
    };
    const auto wedge = std::make_shared<GradientField>(
        [known](const P& p) {
            return known(p) ? std::max(p[0] - 0.5 * p[1] - 0.7, p[1] - 0.5 * p[0] - 0.7) : qEFDataNotANumber;
        },
        [](const P& p) {
            return p[0] - 0.5 * p[1] >= p[1] - 0.5 * p[0] ? Vector<double, 3>(1, -0.5, 0)
                                                          : Vector<double, 3>(-0.5, 1, 0);
        });
    const QEFData data(ImplicitSurface(wedge), octree::IndexStack(), qEFDataTolerance, ClampToElement);
    // The minimiser at x = y = 1.4 is moved to the nearest point of the element: x and y become 1.
    // The z of the cube stays 0.5, the mean of crossings on its z low and z high faces.
    ExpectNear({1, 1, 0}, data.faces[4].point);
    ExpectNear({1, 1, 1}, data.faces[5].point);
    ExpectNear({1, 1, 0.5}, data.cube.point);
    EXPECT_EQ(1u, data.cube.rank);
}

TEST(QEFData, PointFinderKeepsTheFirstBestPointInsideTheElement)
{
    const Rect<double, 3> box(P(0, 0, 0), Vector<double, 3>(1, 1, 1));
    QEFMatrix qef;
    // A single plane x = 0.5 makes the error (x - 0.5)^2, so the ranking of the points below can
    // be read from x alone.
    qef.Update({0.5, 0.5, 0.5}, {1, 0, 0});
    // The face y low.
    auto finder = std::make_shared<TriangleProcessorFindOptimalQEFPoint>(box, CubeElement<3>(40u), qef);
    // Points go in through the container interface and results are read from finder; both pointers
    // share one object.
    std::shared_ptr<ITriangleContainer> container = finder;
    // Outside the face: better than anything, but neither taken nor marking the edge it lies on.
    container->AddTriangles({{0.5, 0.5, 1.0}, {0.5, 1.0, 1.0}, {0.2, 0.9, 0.3}}, {});
    EXPECT_FALSE(finder->GetOptimalPoint().has_value());
    EXPECT_TRUE(finder->GetEdgesHandled().none());
    // Two points of equal error: the first stays. The corner (0, 0, 1) marks the three edges that meet there.
    container->AddTriangles({{0.25, 0, 0.5}, {0.75, 0, 0.2}, {0, 0, 1}}, {});
    ASSERT_TRUE(finder->GetOptimalPoint().has_value());
    EXPECT_EQ(P(0.25, 0, 0.5), *finder->GetOptimalPoint());
    std::bitset<12> corner;
    const CubeEdgeIterable<CubeElementIds::Cube> edges;
    // Codes of the edges along x, y and z that end in (0, 0, 1): 12 is 8 + 4, 20 is 16 + 4, and 32
    // has no position bit because x and y are low.
    for (const std::uint32_t code : {12u, 20u, 32u}) {
        corner.set(edges.IndexOf(CubeElementIds::Edge(code)));
    }
    EXPECT_EQ(corner, finder->GetEdgesHandled());
    container->AddTriangle({{{0.5, 0, 0.1}, {0.5, 0, 0.9}, {0.45, 0, 0.5}}});
    // Error 0 beats the 0.0625 held so far. The second point has error 0 too but comes later, and
    // the third has 0.0025.
    EXPECT_EQ(P(0.5, 0, 0.1), *finder->GetOptimalPoint());
    EXPECT_EQ("Add triangle fan not implemented for QEF SSMC fallback.", MessageOf<std::invalid_argument>([&] {
                  container->AddTriangleFan({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, ITriangleContainer::Open);
              }));
    EXPECT_EQ("Add triangle strip not implemented for QEF SSMC fallback.", MessageOf<std::invalid_argument>([&] {
                  container->AddTriangleStrip({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
              }));
}

TEST(QEFData, StrategyComputesChildrenAtTheirAddresses)
{
    // The weights 1, 10 and 100 keep the coordinates apart in a value, so a mixed-up axis or a
    // wrong origin would show.
    const auto field = Field([](const P& p) { return p[0] + 10 * p[1] + 100 * p[2]; }, {1, 10, 100});
    const octree::SubdivisionStrategy3DFunctionQEF strategy(field, qEFDataTolerance);
    // The braces keep this from being read as a function declaration.
    octree::Tree<QEFData> tree{QEFData()};
    const auto children = strategy.CalculateChildrenData(octree::Stepper<octree::Node<QEFData>>(tree.GetRoot()));
    // Child 5 is the cell (1, 0, 1) of level 1: origin (0.5, 0, 0.5), edge 0.5.
    EXPECT_DOUBLE_EQ(50.5, children[5].vertices[0].value);
    EXPECT_DOUBLE_EQ(106, children[5].vertices[7].value);
    EXPECT_EQ("[SubdivisionStrategy3DFunctionQEF] Cannot construct with tolerance <= 0.0.",
              MessageOf<std::invalid_argument>([&] { octree::SubdivisionStrategy3DFunctionQEF(field, 0.0); }));
}
