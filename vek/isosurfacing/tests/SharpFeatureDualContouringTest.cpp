/*
 * Tests the feature-preserving dual contouring from its public entry down to some of its octree
 * helpers. The mesh tests build an implicit surface, hand it over with a seed point, a feature
 * size and a tolerance, and judge the result by point counts, closeness to known corners, or the
 * sheet it belongs to. The helper tests build one-cell octree layers by hand and query them
 * through root steppers, so they need no surface at all. Refused arguments are checked by exact
 * message, which also fixes the order of the checks.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/OctreeCreation.h"

#include "TestFields.h"
#include "testsupport/MessageOf.h"

#include "Utilities/MeshBadEdgesDetector.h"
#include "testsupport/TestMeshes.h"
#include "vek/functions3d/FunctionBooleanUnion.h"
#include "vek/functions3d/FunctionBox.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/math3d/Matrix.h"
#include "vek/octree/PredefinedNodeDataCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace vek;
using namespace vek::Isosurfacing;
using IsosurfacingTests::GradientField;
using IsosurfacingTests::PlaneAcross;
using TestSupport::MessageOf;

namespace {

using P = Point<double, 3>;
const double sharpFeatureDualContouringNotANumber = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<IFunction3D> SharpFeatureDualContouringSphereField(double i_radius, const Vector<double, 3>& i_centre)
{
    return std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), i_centre);
}

// Longest side 10: the cube edge is 10.001.
const Rect<double, 3> tenLong(P(0, 0, 0), Vector<double, 3>(10, 4, 4));

// Widens each float vertex to double before measuring. Only vertices count, not the triangles
// between them, and a mesh without points gives infinity.
double ClosestDistance(const FaceVertexMesh& i_mesh, const P& i_point)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Point<float, 3>& point : i_mesh.GetPoints()) {
        best = std::min(best, GetLength(P(point[0], point[1], point[2]) - i_point));
    }
    return best;
}

using Slots = octree::PredefinedNodeDataCalculator<optional<QEFVertexData>, optional<QEFEdgeData>,
                                                   optional<QEFFaceData>, optional<QEFCubeData>>;

// A one-cell layer whose cube slot holds a record of the given rank.
QEFOctreeElementLayer CellOfRank(std::uint32_t i_rank)
{
    // Only the rank is set here, since the start index test varies nothing else in the record.
    QEFCubeData cube;
    cube.rank = i_rank;
    return QEFOctreeElementLayer(Slots({}, {}, {}, optional<QEFCubeData>(cube), false));
}

} // namespace

TEST(SharpFeatureDualContouring, FeatureSizeSetsTheDepth)
{
    struct Case
    {
        // The cube edge is halved until a cell is no larger than this. With an edge of 10.001,
        // size 1.0 gives 16 cells, because 10.001 / 8 = 1.25 is too large and 10.001 / 16 = 0.625
        // fits. Size 10.001 is the whole edge and needs no split.
        double featureSize;
        std::size_t cellsPerAxis;
    };
    // A plane across the whole cube meets every cell of one layer: one mesh point per cell of that layer.
    for (const Case& c : {Case{1.0, 16}, Case{0.5, 32}, Case{10.0, 2}, Case{10.001, 1}}) {
        SCOPED_TRACE(c.featureSize);
        const FaceVertexMesh mesh =
            SharpFeatureDualContouring(PlaneAcross(3.3), tenLong, P(3.3, 2, 2), c.featureSize, 1e-7);
        // The octree fills a cube, not just the 10 x 4 x 4 region, so the plane meets 16 x 16 =
        // 256 cells at size 1.0. A single undivided cell has no neighbours to join into triangles
        // and must give no points.
        EXPECT_EQ(c.cellsPerAxis == 1 ? 0u : c.cellsPerAxis * c.cellsPerAxis, mesh.GetNumPoints());
        if (c.featureSize == 1.0) {
            // The set holds exact floats in rising order, so finding 16 entries means that all
            // points of a row share one y value, and the first two entries are one cell apart:
            // 10.001 / 16 = 0.6250625.
            std::set<float> ys;
            for (const Point<float, 3>& point : mesh.GetPoints()) {
                EXPECT_NEAR(3.3f, point[0], 1e-5f);
                ys.insert(point[1]);
            }
            ASSERT_EQ(16u, ys.size());
            EXPECT_NEAR(0.6250625, double(*std::next(ys.begin())) - double(*ys.begin()), 1e-5);
        }
    }
}

TEST(SharpFeatureDualContouring, BadArgumentsAreRefusedWithTheirMessages)
{
    const Rect<double, 3> empty(P(0, 0, 0), Vector<double, 3>(-1, 1, 1));
    // The longest side gives a cube edge of 123.4567 * 1.0001 = 123.46904567, which the message
    // shows with six digits as 123.469.
    const Rect<double, 3> odd(P(0, 0, 0), Vector<double, 3>(1, 123.4567, 2));
    struct Case
    {
        const char* name;
        Rect<double, 3> region;
        double featureSize;
        double tolerance;
        std::string message;
    };
    // Some cases pin down which check speaks first. "Tolerance first" has a bad region too, yet
    // the tolerance is reported. Zero tolerance passes the >= 0 check and is refused later, by
    // QEFData. Zero and NaN feature sizes are not reported as out of range but as too deep.
    // 1073741824 is 2^30, so dividing by a further 1.5 asks for a 31st level.
    for (const Case& c :
         {Case{"above the cube edge", tenLong, 10.002, 1e-7, "The feature size should be in the range [0, 10.001]."},
          Case{"negative", tenLong, -0.5, 1e-7, "The feature size should be in the range [0, 10.001]."},
          Case{"bound written short", odd, 200.0, 1e-7, "The feature size should be in the range [0, 123.469]."},
          Case{"tolerance first", empty, 1.0, -1.0, "The vertex tolerance should be >= 0."},
          Case{"NaN tolerance", tenLong, 1.0, sharpFeatureDualContouringNotANumber,
               "The vertex tolerance should be >= 0."},
          Case{"zero feature size", tenLong, 0.0, 1e-7, "The feature size should give an octree depth of at most 30."},
          Case{"NaN feature size", tenLong, sharpFeatureDualContouringNotANumber, 1e-7,
               "The feature size should give an octree depth of at most 30."},
          Case{"feature size below 30 levels", tenLong, 10.001 / 1073741824.0 / 1.5, 1e-7,
               "The feature size should give an octree depth of at most 30."},
          Case{"empty region", empty, 1.0, 1e-7,
               "[CalculateTransformToUnitCube] the given region of interest may not be empty."},
          Case{"zero tolerance", tenLong, 1.0, 0.0,
               "[QEFData] Edge calculation tolerance must be strictly larger than zero."}}) {
        SCOPED_TRACE(c.name);
        // The lambda delays the call so that its exception is raised inside MessageOf, where the
        // text can be picked up.
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>([&] {
                      SharpFeatureDualContouring(PlaneAcross(0.3), c.region, P(0.3, 0.5, 0.5), c.featureSize,
                                                 c.tolerance);
                  }));
    }
}

TEST(SharpFeatureDualContouring, OnlyTheSeededSheetIsMeshed)
{
    // The second sphere spans x from 5 to 7 and the first ends at x = 1, so the bound of 1.5 below
    // tells the two sheets apart, with room for vertices slightly off the surface.
    const auto first = SharpFeatureDualContouringSphereField(1.0, {0, 0, 0});
    const auto second = SharpFeatureDualContouringSphereField(1.0, {6, 0, 0});
    const ImplicitSurface both(std::make_shared<FunctionBooleanUnion>(first, second));
    const FaceVertexMesh mesh = SharpFeatureDualContouring(both, P(1, 0, 0), 0.2, 1e-7);
    ASSERT_GT(mesh.GetNumTriangles(), 100u);
    for (const Point<float, 3>& point : mesh.GetPoints()) {
        EXPECT_LT(point[0], 1.5f);
    }
    EXPECT_GT(TestSupport::enclosedVolume(mesh), 0.0);
    // A seed cell the surface does not cross gives nothing.
    EXPECT_EQ(0u, SharpFeatureDualContouring(both, P(3, 0.9, 0.9), 0.2, 1e-7).GetNumTriangles());
}

TEST(SharpFeatureDualContouring, BoxKeepsItsCorners)
{
    // Three different half sizes and an uneven centre keep the box from being symmetric in its
    // axes. The region leaves at least 0.3 free around it, so the whole surface lies inside the
    // cube.
    const Vector<double, 3> half(1.0, 0.7, 0.45);
    const Vector<double, 3> centre(0.13, -0.21, 0.07);
    const Matrix<double> placement(P(centre[0], centre[1], centre[2]), Vector<double, 3>(1, 0, 0),
                                   Vector<double, 3>(0, 1, 0), Vector<double, 3>(0, 0, 1));
    const ImplicitSurface box(std::make_shared<FunctionBox>(CenteredAxisAlignedBox<3>(half), placement));
    const Rect<double, 3> region(P(centre[0] - 1.3, centre[1] - 1.3, centre[2] - 1.3),
                                 Vector<double, 3>(2.6, 2.6, 2.6));
    const double cubeEdge = 2.6 * 1.0001;
    // Depth 5: the feature size rounds up to the next power-of-two division of the cube.
    const double featureSize = cubeEdge / 31.0;
    const double cellEdge = cubeEdge / 32.0;
    const FaceVertexMesh sharp =
        SharpFeatureDualContouring(box, region, P(centre[0] + half[0], centre[1], centre[2]), featureSize, 1e-9);
    ASSERT_GT(sharp.GetNumTriangles(), 0u);
    Utilities::MeshBadEdgesDetector detector;
    EXPECT_FALSE(detector.hasBadEdges(sharp));
    EXPECT_GT(TestSupport::enclosedVolume(sharp), 0.0);
    // The plain method runs at the same depth 5 as the sharp one, so a difference at the corners
    // comes from vertex placement and not from cell size.
    const FaceVertexMesh plain = DualContouring(box, region, 5, 5, 1e-3);
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the index pick the positive side in x, y and z. Corner 5 is binary
        // 101 and gives (1.13, -0.91, 0.52).
        const P point(centre[0] + ((corner & 1) ? half[0] : -half[0]), centre[1] + ((corner & 2) ? half[1] : -half[1]),
                      centre[2] + ((corner & 4) ? half[2] : -half[2]));
        SCOPED_TRACE(corner);
        // A cell edge is about 0.0813, so the sharp mesh needs a vertex within about 0.0008 of
        // each corner, while the plain one must stay more than 0.008 away.
        EXPECT_LT(ClosestDistance(sharp, point), 0.01 * cellEdge);
        EXPECT_GT(ClosestDistance(plain, point), 0.1 * cellEdge);
    }
}

TEST(SharpFeatureDualContouring, StartIndexWeighsFeaturesBeforeDiagonals)
{
    using Points = std::array<P, 4>;
    const Points square{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    // Here P0 and P2 are about 0.28 apart and P1 and P3 about 1.41, while the diagonals of the
    // square are equal.
    const Points longP1P3{{{0.4, 0.4, 0}, {1, 0, 0}, {0.6, 0.6, 0}, {0, 1, 0}}};
    struct Case
    {
        std::array<std::uint32_t, 4> ranks;
        Points points;
        std::uint32_t start;
    };
    // Ranks come before lengths: {0, 3, 0, 1} gives 0 although P1P3 is the long diagonal. {1, 3,
    // 1, 0} leaves the choice to the lengths, giving 1 with the long P1P3 and 0 with the square,
    // so equal diagonals fall to 0.
    for (const Case& c :
         {Case{{2, 0, 2, 0}, square, 1}, Case{{0, 3, 0, 1}, longP1P3, 0}, Case{{1, 3, 1, 0}, longP1P3, 1},
          Case{{1, 3, 1, 0}, square, 0}, Case{{0, 0, 0, 0}, square, 0}, Case{{7, 0, 0, 0}, longP1P3, 1}}) {
        // The layers are named locals, so they stay alive while the steppers taken from them are
        // in use.
        const QEFOctreeElementLayer a = CellOfRank(c.ranks[0]), b = CellOfRank(c.ranks[1]), d = CellOfRank(c.ranks[2]),
                                    e = CellOfRank(c.ranks[3]);
        const std::array<QEFConstOELStepper, 4> cells{
            {a.GetRootConstStepper(), b.GetRootConstStepper(), d.GetRootConstStepper(), e.GetRootConstStepper()}};
        EXPECT_EQ(c.start, GetTriangulationStartIndex(cells, c.points))
            << c.ranks[0] << c.ranks[1] << c.ranks[2] << c.ranks[3];
    }
}

TEST(SharpFeatureDualContouring, SlotsWithoutDataReadAsNaN)
{
    // All slots are left without data. The queries below must then answer with NaN instead of
    // throwing, and each of the three vertex checks looks at a different coordinate.
    const QEFOctreeElementLayer layer(Slots({}, {}, {}, optional<QEFCubeData>(), true));
    const QEFConstOELStepper root = layer.GetRootConstStepper();
    for (const double value : Functions3D::GetCornerEvaluations(root)) {
        EXPECT_TRUE(std::isnan(value));
    }
    EXPECT_TRUE(std::isnan(CalculateCubeVertex(root)[0]));
    EXPECT_TRUE(std::isnan(CalculateFaceVertex(root, CubeElementIds::Face(49))[1]));
    EXPECT_TRUE(std::isnan(CalculateEdgeVertex(root, CubeElementIds::Edge(35))[2]));
}
