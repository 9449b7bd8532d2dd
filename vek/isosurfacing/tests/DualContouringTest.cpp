/*
 * Tests dual contouring from an implicit surface to a finished mesh, along with the criterion that
 * decides where the sampled octree splits. The criterion is probed through its exception messages
 * and through the set of leaf levels in the trees it produces. The meshes are judged by
 * closedness, Euler characteristic, volume, distance from the sphere and winding, and bad regions
 * by the exception they raise.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"

#include "TestFields.h"
#include "testsupport/MessageOf.h"

#include "Utilities/MeshBadEdgesDetector.h"
#include "testsupport/TestMeshes.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionCriterionTrilinearInterpolationError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace vek;
using IsosurfacingTests::CountingField;
using TestSupport::MessageOf;
using Criterion = octree::SubdivisionCriterionTrilinearInterpolationError<Functions3D::SampledStepper>;

namespace {

// The field, the region and the distance checks share this centre and must move together. Its
// components differ in size and sign, so a swapped axis or a lost translation shows up in the
// distances.
const Vector<double, 3> centre(0.2, -0.1, 0.3);

std::shared_ptr<IFunction3D> SphereField(double i_radius)
{
    return std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), centre);
}

// Trilinear interpolation reproduces an affine function up to rounding, so the blend error of any
// cell is just rounding noise, whatever its size.
std::shared_ptr<IFunction3D> AffineField()
{
    return std::make_shared<CountingField>(
        [](const Point<double, 3>& p) { return 0.3 * p[0] - 0.2 * p[1] + 0.7 * p[2] - 0.1; });
}

Rect<double, 3> RegionAround(double i_half)
{
    return Rect<double, 3>(Point<double, 3>(centre[0] - i_half, centre[1] - i_half, centre[2] - i_half),
                           Vector<double, 3>(2 * i_half, 2 * i_half, 2 * i_half));
}

// Depth is counted from the level passed for the root, and inner nodes add nothing. The set shows
// which levels have leaves, not how many leaves there are.
void CollectLeafLevels(const Functions3D::SampledNode& i_node, std::size_t i_level, std::set<std::size_t>& io_levels)
{
    if (i_node.IsLeaf()) {
        io_levels.insert(i_level);
        return;
    }
    for (const auto& child : i_node.GetChildren()) {
        CollectLeafLevels(child, i_level + 1, io_levels);
    }
}

std::set<std::size_t> LeafLevels(const std::shared_ptr<IFunction3D>& i_field, std::size_t i_minimum,
                                 std::size_t i_maximum, double i_tolerance)
{
    const Functions3D::SampledTree tree =
        Functions3D::SampleFunctionToOctree(i_field, Criterion(i_field, i_minimum, i_maximum, i_tolerance));
    std::set<std::size_t> levels;
    CollectLeafLevels(tree.GetRoot(), 0, levels);
    return levels;
}

Point<double, 3> Widened(const Point<float, 3>& i_point)
{
    return Point<double, 3>(i_point[0], i_point[1], i_point[2]);
}

Vector<double, 3> FromCentre(const Point<double, 3>& i_point)
{
    return i_point - Point<double, 3>(centre[0], centre[1], centre[2]);
}

} // namespace

TEST(DualContouring, CriterionRefusesBadArgumentsInOrder)
{
    const std::string prefix = "[SubdivisionCriterionTrilinearInterpolationError] ";
    struct Case
    {
        bool function;
        std::size_t minimum, maximum;
        std::string message;
    };
    // The rows fix which check wins when several fail: the null function also comes with level 40,
    // and the pair 33, 40 has both levels too large, yet the first fault in order is reported. The
    // pairs 32, 32 and 0, 0 show that both ends of the range are accepted.
    for (const Case& c :
         {Case{false, 40, 40, "The given function may not be a nullptr"},
          Case{true, 33, 40, "The minimum level is too large"}, Case{true, 32, 33, "The maximum level is too large"},
          Case{true, 5, 4, "The minimum level may not be higher than the           maximum level"},
          Case{true, 32, 32, ""}, Case{true, 0, 0, ""}}) {
        const std::shared_ptr<IFunction3D> field = c.function ? AffineField() : nullptr;
        // An empty message in the table means that construction must succeed, which is compared as
        // "nothing thrown" without the prefix.
        EXPECT_EQ(c.message.empty() ? "nothing thrown" : prefix + c.message,
                  MessageOf<std::invalid_argument>([&] { Criterion(field, c.minimum, c.maximum, 0.1); }));
    }
}

TEST(DualContouring, CriterionSplitsBetweenTheLevelsWhereTheBlendMissesTheField)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<IFunction3D> field;
        std::size_t minimum, maximum;
        double tolerance;
        std::set<std::size_t> levels;
    };
    const double nan = std::nan("");
    // The level sets are compared exactly. For the curved field {3, 4} therefore means that no
    // leaf stays at level 1 or 2 and that some cells stop before the maximum. Comparisons with a
    // NaN tolerance are false, so the error gives no reason to split past level 1.
    for (const Case& c : {Case{"affine is never split beyond the minimum", AffineField(), 1, 6, 1e-9, {1}},
                          Case{"tolerance 0 splits to the maximum", AffineField(), 0, 3, 0.0, {3}},
                          Case{"equal levels give a uniform tree", SphereField(0.3), 2, 2, 1e-9, {2}},
                          Case{"NaN tolerance leaves the minimum", SphereField(0.3), 1, 5, nan, {1}},
                          Case{"curved field is refined where it bends most", SphereField(0.3), 1, 4, 1e-2, {3, 4}}}) {
        EXPECT_EQ(c.levels, LeafLevels(c.field, c.minimum, c.maximum, c.tolerance)) << c.name;
    }
}

TEST(DualContouring, MaximumLevelZeroGivesAnEmptyMesh)
{
    // At level 0 the root is the single cell, so no edge has four cells around it to form a quad,
    // although the sphere of radius 1 fits inside the region.
    const FaceVertexMesh mesh =
        Isosurfacing::DualContouring(ImplicitSurface(SphereField(1.0)), RegionAround(1.5), 0, 0, 1e-3);
    EXPECT_EQ(0u, mesh.GetNumPoints());
    EXPECT_EQ(0u, mesh.GetNumTriangles());
}

TEST(DualContouring, UniformSphereIsClosedOutwardAndOnTheSurface)
{
    const double radius = 1.0;
    const FaceVertexMesh mesh =
        Isosurfacing::DualContouring(ImplicitSurface(SphereField(radius)), RegionAround(1.5), 5, 5, 1e-3);
    ASSERT_GT(mesh.GetNumTriangles(), 0u);
    Utilities::MeshBadEdgesDetector detector;
    EXPECT_FALSE(detector.hasBadEdges(mesh));
    const long long v = static_cast<long long>(mesh.GetNumPoints());
    const long long f = static_cast<long long>(mesh.GetNumTriangles());
    // In a closed triangle mesh two triangles share each edge, so there are 3f / 2 edges, and v -
    // e + f is 2 for one sphere-like surface. A tetrahedron gives 4 - 6 + 4 = 2.
    EXPECT_EQ(2, v - f * 3 / 2 + f);
    const double ball = 4.0 / 3.0 * 3.14159265358979 * radius * radius * radius;
    EXPECT_GT(TestSupport::enclosedVolume(mesh), 0.9 * ball);
    EXPECT_LT(TestSupport::enclosedVolume(mesh), 1.05 * ball);
    // A dual vertex lies in a cell that the surface crosses.
    const double cellDiagonal = 3.0 * 1.0001 / 32.0 * std::sqrt(3.0);
    // Level 5 cuts the side of 3 into 32 cells, so the diagonal is about 0.162. A crossed cell
    // holds a surface point no farther than that from its vertex.
    for (const Point<float, 3>& point : mesh.GetPoints()) {
        EXPECT_NEAR(radius, GetLength(FromCentre(Widened(point))), cellDiagonal);
    }
}

TEST(DualContouring, AdaptiveSphereFacesAwayFromItsCentre)
{
    const FaceVertexMesh mesh = Isosurfacing::DualContouring(ImplicitSurface(SphereField(1.0)), 2, 6, 1e-3);
    // The loops below would pass trivially on an empty mesh, so the count is asserted first.
    ASSERT_GT(mesh.GetNumTriangles(), 100u);
    for (const Point<float, 3>& point : mesh.GetPoints()) {
        EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]));
    }
    for (std::size_t t = 0; t < mesh.GetNumTriangles(); ++t) {
        const auto& triangle = mesh.GetTriangle(t);
        const Point<double, 3> a = Widened(mesh.GetPoint(triangle.GetVertexIndex(0)));
        const Point<double, 3> b = Widened(mesh.GetPoint(triangle.GetVertexIndex(1)));
        const Point<double, 3> c = Widened(mesh.GetPoint(triangle.GetVertexIndex(2)));
        const Point<double, 3> middle((a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3);
        // The cross product follows the winding, and its dot product with the direction from the
        // centre is positive when the triangle faces outward. The strict bound also fails a
        // triangle of zero area.
        EXPECT_GT(Dot(Cross(b - a, c - a), FromCentre(middle)), 0.0) << "triangle " << t;
    }
    EXPECT_GT(TestSupport::enclosedVolume(mesh), 0.0);
}

TEST(DualContouring, EmptyAndFlatRegionsAreRefused)
{
    const ImplicitSurface sphere(SphereField(1.0));
    EXPECT_EQ("[CalculateTransformToUnitCube] the given region of interest may not be empty.",
              MessageOf<std::invalid_argument>([&] {
                  Isosurfacing::DualContouring(
                      sphere, Rect<double, 3>(Point<double, 3>(0, 0, 0), Vector<double, 3>(1, -1, 1)), 2, 3, 1e-3);
              }));
    // A zero extent is not refused as empty like the negative one above; it fails later, when the
    // singular transform is inverted, hence the different exception type.
    EXPECT_EQ("attempt to get inverse of non-invertible matrix", MessageOf<std::domain_error>([&] {
                  Isosurfacing::DualContouring(
                      sphere, Rect<double, 3>(Point<double, 3>(1, 2, 3), Vector<double, 3>(0, 0, 0)), 2, 3, 1e-3);
              }));
}
