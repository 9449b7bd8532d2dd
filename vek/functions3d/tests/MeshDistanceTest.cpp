/*
 * Tests the signed distance field of a triangle mesh against independent, slower calculations and
 * against hand-worked values. A scan over the triangles gives the expected distance and a ray
 * parity count gives the expected sign, negative inside; both are compared with the field at
 * random points around the mesh. Further tests cover gradients, the handling of ranges and search
 * radii, and the bounding box. The last ones pin which meshes and missing constructor parts are
 * refused, and in which order the checks run.
 */
#include "FieldTestSupport.h"

#include "vek/functions3d/BoundingBoxCalculations.h"
#include "vek/functions3d/FunctionFaceVertexMesh.h"
#include "vek/functions3d/IsosurfacePointCalculations.h"
#include "vek/functions3d/NewtonRoot.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TriangleEdgeLayerNeighbors.h"
#include "VekMesh3D/TriangleNormals.h"
#include "testsupport/TestMeshes.h"
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// Scans the triangles without any search structure, so a fault in the octree search cannot hide in
// the expected value. The result is unsigned, and infinity for a mesh without triangles.
double BruteForceDistance(const FaceVertexMesh& i_mesh, const P3& i_point)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::TriangleGeometry geometry = i_mesh.GetTriangleGeometry(index);
        const ClosestPointOnTriangleQuery<double> triangle(P3(geometry.Corner), V3(geometry.FirstEdge),
                                                           V3(geometry.SecondEdge));
        // Squared distances order the same way as distances, so one square root after the loop is
        // enough.
        best = std::min(best, triangle.Query(i_point).SquaredDistance);
    }
    return std::sqrt(best);
}

// Inside when a ray crosses the surface an odd number of times (Moeller-Trumbore; the odd direction makes hits
// on edges unlikely).
bool InsideByRayParity(const FaceVertexMesh& i_mesh, const P3& i_point)
{
    // The length of the direction does not matter, because only the sign of the distance along the
    // ray is used below.
    const V3 direction(0.5772156649, 0.3121597, 0.7548776662);
    int crossings = 0;
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::TriangleGeometry geometry = i_mesh.GetTriangleGeometry(index);
        const V3 e0(geometry.FirstEdge);
        const V3 e1(geometry.SecondEdge);
        const V3 p = Cross(direction, e1);
        const double det = Dot(e0, p);
        // A determinant near zero means that the ray runs almost parallel to the triangle, or that
        // the triangle has hardly any area. Dividing by it would give meaningless coordinates, so
        // the triangle counts as not hit.
        if (std::abs(det) < 1e-15) {
            continue;
        }
        const V3 offset = i_point - P3(geometry.Corner);
        const double u = Dot(offset, p) / det;
        const V3 q = Cross(offset, e0);
        const double v = Dot(direction, q) / det;
        const double distance = Dot(e1, q) / det;
        // u and v are the weights of the two edges, so these bounds describe the triangle
        // including its border. A hit exactly on a shared edge would therefore count for both
        // triangles and spoil the parity. Hits behind the point have a negative distance and are
        // left out.
        if (u >= 0.0 && v >= 0.0 && u + v <= 1.0 && distance > 0.0) {
            ++crossings;
        }
    }
    return crossings % 2 == 1;
}

// Samples a region twice as wide as the mesh bounds along each axis, so both inside and outside
// points occur. For a cube from -1 to 1 the origin is -1 and the extent 2, which gives coordinates
// from -1 - 0.5 * 2 = -2 to -1 + 1.5 * 2 = 2.
void ExpectMatchesBruteForce(const std::shared_ptr<FaceVertexMesh>& i_mesh, unsigned i_seed)
{
    const FunctionFaceVertexMesh field = CreateFunctionFaceVertexMesh(i_mesh);
    const Rect<float, 3> bounds = i_mesh->GetBounds();
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<double> unit(-0.5, 1.5);
    for (int sample = 0; sample < 10000; ++sample) {
        P3 point;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            point[axis] = bounds.GetOrigin()[axis] + unit(random) * bounds.GetExtent()[axis];
        }
        const double value = field.Evaluate(point);
        const double expected = BruteForceDistance(*i_mesh, point);
        // The tolerance is absolute up to a distance of 1 and relative beyond it, as rounding
        // grows with the distance.
        ASSERT_NEAR(expected, std::abs(value), 1e-9 * std::max(1.0, expected))
            << point[0] << ", " << point[1] << ", " << point[2];
        // Closer to the surface than this, the ray count and the field may round to different
        // sides, so only the distance is compared there.
        if (expected > 1e-3) {
            ASSERT_EQ(InsideByRayParity(*i_mesh, point), value < 0.0)
                << point[0] << ", " << point[1] << ", " << point[2];
        }
    }
}

TEST(FunctionFaceVertexMesh, MatchesABruteForceScanAroundAnIcosphere)
{
    ExpectMatchesBruteForce(TestSupport::icosphere(2.0, 3, {1.0, -0.5, 0.25}), 5);
}

TEST(FunctionFaceVertexMesh, MatchesABruteForceScanAroundACube)
{
    // Unlike the sphere-like mesh, the cube has coplanar triangle pairs and right-angled edges and
    // corners, so points outside often have an edge or a corner as their closest feature.
    ExpectMatchesBruteForce(TestSupport::boxMesh(V3(1.0, 1.0, 1.0)), 6);
}

TEST(FunctionFaceVertexMesh, FacesEdgesAndCornersOfACube)
{
    const FunctionFaceVertexMesh cube = CreateFunctionFaceVertexMesh(TestSupport::boxMesh(V3(1.0, 1.0, 1.0)));
    struct Case
    {
        P3 point;
        double value;
        V3 gradient;
    };
    const double tiny = 1e-3;
    const double root2 = std::sqrt(2.0);
    const double root3 = std::sqrt(3.0);
    // The closest feature is in turn a face, a face seen from inside, an edge, a corner and again
    // an edge. For (-2, 2, 0) the closest point is (-1, 1, 0); the offset (-1, 1, 0) has length
    // root2, and divided by that length it is the expected gradient. The two points only 1e-3 away
    // check that the direction stays accurate when it comes from a very short offset.
    const Case cases[] = {
        {{3, 0.2, 0.1}, 2.0, {1, 0, 0}},
        {{0.2, -0.5, 0.1}, -0.5, {0, -1, 0}}, // inside: the outward normal stays the gradient
        {{1 + tiny, 1 + tiny, 0.3}, tiny * root2, {1 / root2, 1 / root2, 0}},
        {{1 + tiny, -1 - tiny, -1 - tiny}, tiny * root3, {1 / root3, -1 / root3, -1 / root3}},
        {{-2, 2, 0}, root2, {-1 / root2, 1 / root2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1] << ", " << c.point[2]);
        const ValueAndGradient result = cube.EvaluateWithGradient(c.point);
        EXPECT_NEAR(c.value, result.Value, 1e-7);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(c.gradient[axis], result.Gradient[axis], 1e-6);
        }
    }
    // On a face, on the diagonal that splits it, on an edge and on a corner: 0, not negative.
    for (const P3& onSurface : {P3(1, 0.3, -0.2), P3(0.5, 0.5, 1), P3(1, 1, 0.5), P3(-1, 1, -1)}) {
        const double value = cube.Evaluate(onSurface);
        EXPECT_EQ(0.0, value);
        // A negative zero compares equal to 0.0, so the check above would let it pass; only the
        // sign bit tells them apart.
        EXPECT_FALSE(std::signbit(value));
    }
}

// The range passed to the field must not change its answer, even when the true value lies outside
// it. At (3, 0, 0) the value is about 2, while the narrowest range here holds just 0. The
// comparisons are exact, so a result that is merely close would fail.
TEST(FunctionFaceVertexMesh, NarrowRangesGiveTheFullRangeResult)
{
    const auto mesh = TestSupport::icosphere(1.0, 2);
    const FunctionFaceVertexMesh field = CreateFunctionFaceVertexMesh(mesh);
    for (const P3& point : {P3(3, 0, 0), P3(0.1, 0.2, -0.1), P3(0, 0, 0.99), P3(-5, 4, 3)}) {
        const ValueAndGradient full = field.EvaluateWithGradient(point);
        for (const double radius : {0.0, 1e-3, 0.5, 100.0}) {
            const ValueAndGradient narrow = field.EvaluateWithGradient(point, Range<double>(-radius, radius / 2));
            EXPECT_EQ(full.Value, narrow.Value);
            EXPECT_EQ(full.Gradient, narrow.Gradient);
            EXPECT_EQ(full.Value, field.Evaluate(point, Range<double>(radius / 2, radius)));
        }
    }
    // The search radius limits the query itself.
    EXPECT_FALSE(field.GetQuery().Query(P3(3, 0, 0), 0.0));
    // A zero radius finds nothing for a point off the surface, whether it lies outside or, as
    // here, inside.
    EXPECT_FALSE(field.GetQuery().Query(P3(0, 0, 0.5), 0.0));
    // The surface is 2 away from this point, so a radius of 1.9 finds nothing and 2.1 finds it.
    // The radius is a plain distance, while the result holds the squared one, 4.
    EXPECT_FALSE(field.GetQuery().Query(P3(3, 0, 0), 1.9));
    const auto found = field.GetQuery().Query(P3(3, 0, 0), 2.1);
    ASSERT_TRUE(found);
    EXPECT_NEAR(4.0, found->SquaredDistance, 1e-6);
}

TEST(FunctionFaceVertexMesh, GradientMatchesCentralDifferencesAwayFromEdges)
{
    const FunctionFaceVertexMesh field = CreateFunctionFaceVertexMesh(TestSupport::icosphere(2.0, 2));
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    // Points are not filtered by their position. Inside the mesh the gradient jumps where the
    // closest face changes, and a central difference across such a place would not match, so
    // another seed or sample count could bring in a failing point.
    for (int sample = 0; sample < 300; ++sample) {
        const P3 point(coordinate(random), coordinate(random), coordinate(random));
        const V3 numeric = Functions3D::CalculateGradientCentralDifference(field, point);
        const V3 analytic = field.EvaluateWithGradient(point).Gradient;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            ASSERT_NEAR(numeric[axis], analytic[axis], 1e-6) << point[0] << ", " << point[1] << ", " << point[2];
        }
    }
}

TEST(FunctionFaceVertexMesh, BoundingBoxAndNoIsosurfacePoint)
{
    // The half sizes 1, 2 and 3 grow by the isovalue on both sides: in x the box starts at -1 -
    // 0.5 = -1.5 and is 2 + 2 * 0.5 = 3 wide. These numbers are exact in binary, which allows the
    // comparison with EXPECT_EQ.
    const FunctionFaceVertexMesh field = CreateFunctionFaceVertexMesh(TestSupport::boxMesh(V3(1.0, 2.0, 3.0)));
    const Rect<double, 3> box = CalculateBoundingBox(field, 0.5);
    EXPECT_EQ(P3(-1.5, -2.5, -3.5), box.GetOrigin());
    EXPECT_EQ(V3(3, 5, 7), box.GetExtent());
    // The tolerance is a valid one, so the exception comes from the kind of field and not from the
    // arguments.
    EXPECT_THROW(CalculateIsosurfacePoint(field, 0.0, 1e-7), std::invalid_argument);
}

// Two tetrahedra sharing one edge: closed, but that edge has four triangles.
std::shared_ptr<FaceVertexMesh> Bowtie()
{
    auto mesh = std::make_shared<FaceVertexMesh>();
    for (const Point<float, 3>& point :
         {Point<float, 3>(0, 0, 0), Point<float, 3>(1, 0, 0), Point<float, 3>(0, 1, 0), Point<float, 3>(0, 0, 1),
          Point<float, 3>(0, -1, 0), Point<float, 3>(0, 0, -1)}) {
        mesh->AddPoint(point);
    }
    for (const std::array<std::uint32_t, 4>& tetrahedron :
         {std::array<std::uint32_t, 4>{0, 1, 2, 3}, std::array<std::uint32_t, 4>{0, 1, 4, 5}}) {
        const auto [a, b, c, d] = tetrahedron;
        // This order makes the normals point outwards: for the first tetrahedron, a, c, b gives
        // (0, 1, 0) x (1, 0, 0) = (0, 0, -1), away from d. The second is the first turned by half
        // a circle about the x axis, so the same order suits it. Edge a-b occurs in two of these
        // triangles, hence four times in the mesh.
        mesh->AddTriangle(a, c, b);
        mesh->AddTriangle(a, b, d);
        mesh->AddTriangle(a, d, c);
        mesh->AddTriangle(b, c, d);
    }
    return mesh;
}

TEST(CreateFunctionFaceVertexMesh, RefusesMeshesThatAreNotClosedAndManifold)
{
    auto open = std::make_shared<FaceVertexMesh>();
    const auto box = TestSupport::boxMesh(V3(1, 1, 1));
    for (const auto& point : box->GetPoints()) {
        open->AddPoint(point);
    }
    // Starting at 1 leaves out the first triangle, so its three edges keep one triangle each. The
    // points are all copied, which keeps the vertex indices valid.
    for (std::size_t index = 1; index < box->GetNumTriangles(); ++index) {
        const auto& triangle = box->GetTriangle(index);
        open->AddTriangle(triangle.GetVertexIndex(0), triangle.GetVertexIndex(1), triangle.GetVertexIndex(2));
    }
    // Open and non-manifold at once: the open edge is reported first.
    auto both = Bowtie();
    // The new point is added before the triangle that uses it. The triangle becomes the fifth on
    // edge 0-1, and its two other edges have no neighbor.
    both->AddTriangle(0, 1, both->AddPoint(Point<float, 3>(5, 5, 5)));
    auto noTriangles = std::make_shared<FaceVertexMesh>();
    noTriangles->AddPoint(Point<float, 3>(0, 0, 0));
    struct Case
    {
        std::shared_ptr<FaceVertexMesh> mesh;
        std::string message;
    };
    // The null and the empty mesh come first, since neither has edges that could be checked.
    const Case cases[] = {
        {nullptr, "The given mesh cannot be a null pointer."},
        {noTriangles, "The given mesh should have more than zero triangles."},
        {open, "ip_mesh cannot contain edges that have no neighbors."},
        {Bowtie(), "ip_mesh cannot contain edges that have more than one neighbor."},
        {both, "ip_mesh cannot contain edges that have no neighbors."},
    };
    for (const Case& c : cases) {
        Testing::ExpectInvalidArgument([&] { CreateFunctionFaceVertexMesh(c.mesh); }, c.message);
    }
}

TEST(FunctionFaceVertexMesh, ConstructorsRefuseMissingParts)
{
    const auto mesh = TestSupport::boxMesh(V3(1, 1, 1));
    const Matrix<float> transform = CalculateTransformToUnitCube(mesh->GetBounds());
    std::shared_ptr<const TriangleOctree> octree = CreateTriangleOctree(*mesh, transform, 100, 8);
    try {
        // The failure on the next line is reached only when the constructor does not throw. The
        // octree is valid here, so the message must be about the mesh.
        ClosestPointOnMeshQuery<double>(nullptr, octree, transform);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_mesh cannot be a null pointer", error.what());
    }
    try {
        ClosestPointOnMeshQuery<double>(mesh, nullptr, transform);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_triangle_octree cannot be a null pointer", error.what());
    }

    const ClosestPointOnMeshQuery<double> query(mesh, octree, transform);
    std::shared_ptr<const FunctionFaceVertexMesh::NormalLayer> faces = CalculateTriangleNormals(*mesh);
    // The vertex normals are built from the triangle normals, so the triangle normals have to
    // exist first.
    std::shared_ptr<const FunctionFaceVertexMesh::NormalLayer> points = CalculateAngleWeightedNormals(*mesh, *faces);
    const auto edges = std::make_shared<const TriangleEdgeLayerNeighbors>(*mesh);
    const auto empty = std::make_shared<const FaceVertexMesh>();
    struct Case
    {
        std::function<void()> construct;
        std::string message;
    };
    // From the third case on, each case supplies one more valid part than the one before and
    // leaves the rest null. The expected message names the first missing part, which fixes the
    // order of the checks. The second case pairs the query of a full mesh with an empty mesh, so
    // the triangle count must be taken from the mesh argument.
    const Case cases[] = {
        {[&] { FunctionFaceVertexMesh(nullptr, query, nullptr, nullptr, nullptr); },
         "The given face vertex mesh cannot be a null pointer."},
        {[&] { FunctionFaceVertexMesh(empty, query, nullptr, nullptr, nullptr); },
         "The given mesh should have more than zero triangles."},
        {[&] { FunctionFaceVertexMesh(mesh, query, nullptr, nullptr, nullptr); },
         "The given triangle normal layer cannot be a null pointer."},
        {[&] { FunctionFaceVertexMesh(mesh, query, faces, nullptr, nullptr); },
         "The given vertex normal layer cannot be a null pointer."},
        {[&] { FunctionFaceVertexMesh(mesh, query, faces, points, nullptr); },
         "The given triangle edge neighbor layer cannot be a null pointer."},
    };
    for (const Case& c : cases) {
        Testing::ExpectInvalidArgument(c.construct, c.message);
    }
    // With all parts present the construction succeeds and the field works: (2, 0, 0) is 1 away
    // from the face at x = 1.
    EXPECT_DOUBLE_EQ(1.0, FunctionFaceVertexMesh(mesh, query, faces, points, edges).Evaluate(P3(2, 0, 0)));
}

} // namespace
} // namespace vek
