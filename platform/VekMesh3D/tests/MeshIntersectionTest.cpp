/*
 * Checks the triangle, mesh and containment tests against known results and against a plain search
 * over all pairs. A Solid bundles a mesh with the transform of its bounds to the unit cube and the
 * octree built with that same transform, as the mesh queries take all three. A pose is the
 * transform from the second mesh's space to the first's, so swapping the meshes needs the inverse.
 * Solids count as meeting when their surfaces meet or when one holds the other.
 */
#include "VekMesh3D/MeshIntersection.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TriangleOctree.h"
#include "testsupport/TestMeshes.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/GetNormalized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// A mesh with what the intersection test needs of it, as a safety zone holds it.
struct Solid
{
    // i_mesh is empty after the move, so the later initialisers read the member mesh instead.
    // Leaves of more than 100 triangles are split, down to level 8.
    explicit Solid(std::shared_ptr<FaceVertexMesh> i_mesh)
        : mesh(std::move(i_mesh)), unit(CalculateTransformToUnitCube(mesh->GetBounds())),
          octree(CreateTriangleOctree(*mesh, unit, 100, 8))
    {
    }
    // Members are initialised in the order declared here, whatever the constructor lists: unit
    // needs mesh, and octree needs both.
    std::shared_ptr<FaceVertexMesh> mesh;
    Matrix<float> unit;
    std::unique_ptr<TriangleOctree> octree;
};

bool Intersects(const Solid& i_a, const Solid& i_b, const Matrix<float>& i_b_to_a)
{
    return MeshIntersectsMesh(*i_a.mesh, *i_a.octree, i_a.unit, *i_b.mesh, *i_b.octree, i_b.unit, i_b_to_a);
}

// Widens the float point to double before the transform, so that the reference result carries no
// float rounding from the pose.
P3 Corner(const FaceVertexMesh& i_mesh, std::size_t i_triangle, std::size_t i_corner, const Matrix<double>& i_transform)
{
    return i_transform * P3(i_mesh.GetPoint(i_mesh.GetTriangle(i_triangle).GetVertexIndex(i_corner)));
}

// Tries the triangles pair by pair in i_a's space and stops at the first hit. It sees surfaces
// only: a mesh wholly inside the other gives false, where MeshIntersectsMesh gives true.
bool AnyTrianglesMeet(const FaceVertexMesh& i_a, const FaceVertexMesh& i_b, const Matrix<double>& i_b_to_a)
{
    const Matrix<double> identity;
    for (std::size_t a = 0; a < i_a.GetNumTriangles(); ++a) {
        for (std::size_t b = 0; b < i_b.GetNumTriangles(); ++b) {
            if (TrianglesIntersect(Corner(i_a, a, 0, identity), Corner(i_a, a, 1, identity),
                                   Corner(i_a, a, 2, identity), Corner(i_b, b, 0, i_b_to_a),
                                   Corner(i_b, b, 1, i_b_to_a), Corner(i_b, b, 2, i_b_to_a))) {
                return true;
            }
        }
    }
    return false;
}

TEST(TrianglesIntersect, CrossingTouchingAndApart)
{
    struct Case
    {
        const char* name;
        P3 b0, b1, b2;
        bool meet;
    };
    // Triangle a lies in z = 0: (0, 0, 0), (4, 0, 0), (0, 4, 0).
    const Case cases[] = {
        {"piercing", {1, 1, -1}, {1, 1, 1}, {2, 1, 1}, true},
        {"above", {1, 1, 0.5}, {2, 1, 1}, {1, 2, 1}, false},
        {"corner on the face", {1, 1, 0}, {2, 1, 1}, {1, 2, 1}, true},
        {"edge across an edge", {2, -1, 0}, {2, 1, 0}, {2, 0, 3}, true},
        {"beside, crossing the plane", {5, 5, -1}, {6, 5, 1}, {5, 6, 1}, false},
        {"just past the hypotenuse", {2.01, 2.01, -1}, {2.01, 2.01, 1}, {3, 3, 0}, false},
        {"coplanar overlapping", {1, 1, 0}, {5, 1, 0}, {1, 5, 0}, true},
        {"coplanar inside", {0.5, 0.5, 0}, {1, 0.5, 0}, {0.5, 1, 0}, true},
        {"coplanar around", {-1, -1, 0}, {9, -1, 0}, {-1, 9, 0}, true},
        {"coplanar apart", {5, 5, 0}, {6, 5, 0}, {5, 6, 0}, false},
        {"coplanar sharing a corner", {4, 0, 0}, {5, 0, 0}, {5, 1, 0}, true},
        {"without area", {1, 1, -1}, {1, 1, 1}, {1, 1, 2}, false},
    };
    // The long side is x + y = 4, so (2.01, 2.01), with a sum of 4.02, lies just outside. The case
    // without area is a segment through the face at (1, 1, 0), yet it is expected not to meet.
    const P3 a0(0, 0, 0), a1(4, 0, 0), a2(0, 4, 0);
    for (const Case& test : cases) {
        EXPECT_EQ(test.meet, TrianglesIntersect(a0, a1, a2, test.b0, test.b1, test.b2)) << test.name;
        EXPECT_EQ(test.meet, TrianglesIntersect(test.b0, test.b1, test.b2, a0, a1, a2)) << test.name << ", swapped";
    }
}

// Random poses of two shapes that cannot hold one another: the octree search finds exactly the pairs that the
// plain all-pairs test finds.
TEST(MeshIntersectsMesh, AgreesWithTheAllPairsTestOverRandomPoses)
{
    const Solid sphere(TestSupport::icosphere(1.0, 2));
    // The screw is 2.6 long, more than the sphere's width of 2, and at most 0.4 in radius, so
    // neither fits inside the other and the all-pairs result is the full answer.
    const Solid screw(TestSupport::revolve({{0, 0}, {0.4, 0}, {0.4, 2.2}, {0.2, 2.6}, {0, 2.6}}, false, 16));
    std::mt19937 random(68);
    std::uniform_real_distribution<double> offset(-2.5, 2.5);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    int meeting = 0;
    for (int pose = 0; pose < 150; ++pose) {
        // Turns the second mesh first, then moves it. The z of 1 keeps the axis from being zero,
        // so it can be normalised.
        const Matrix<double> bToA =
            Matrix<double>::Translate(offset(random), offset(random), offset(random)) *
            Matrix<double>::Rotate(GetNormalized(V3(offset(random), offset(random), 1.0)), angle(random));
        const bool expected = AnyTrianglesMeet(*sphere.mesh, *screw.mesh, bToA);
        // Counted so that a run in which nearly all poses meet, or nearly none, fails instead of
        // proving little.
        meeting += expected ? 1 : 0;
        EXPECT_EQ(expected, Intersects(sphere, screw, Matrix<float>(bToA))) << "pose " << pose;
        EXPECT_EQ(expected, Intersects(screw, sphere, Matrix<float>(bToA.GetInverse()))) << "pose " << pose;
    }
    // Both outcomes were tried often.
    EXPECT_GT(meeting, 20);
    EXPECT_LT(meeting, 130);
}

TEST(MeshIntersectsMesh, SolidsNestedTouchingApartAndNotFinite)
{
    const Solid large(TestSupport::icosphere(5.0, 3));
    const Solid small(TestSupport::boxMesh(V3(0.5, 0.5, 0.5)));
    const Solid box(TestSupport::boxMesh(V3(1, 1, 1)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // Held by reference, as a Solid owns its octree through a unique_ptr and cannot be copied;
        // the solids must outlive the cases.
        const Solid& a;
        const Solid& b;
        Matrix<float> bToA;
        bool meet;
    };
    // The first two are one pose seen from either mesh: no triangles meet, so containment must be
    // found. A shift of 2 makes the boxes touch, which counts as meeting, and 2.001 leaves a gap
    // of 0.001.
    const Case cases[] = {
        {"small inside large", large, small, Matrix<float>::Translate(1.0f, -1.0f, 0.5f), true},
        {"large around small", small, large, Matrix<float>::Translate(-1.0f, 1.0f, -0.5f), true},
        {"apart", large, small, Matrix<float>::Translate(8.0f, 0.0f, 0.0f), false},
        {"boxes face to face", box, box, Matrix<float>::Translate(2.0f, 0.0f, 0.0f), true},
        {"boxes a hair apart", box, box, Matrix<float>::Translate(2.001f, 0.0f, 0.0f), false},
        {"boxes corner to corner", box, box, Matrix<float>::Translate(2.0f, 2.0f, 2.0f), true},
        {"a NaN transform", large, small, Matrix<float>::Translate(nan, 0.0f, 0.0f), false},
        {"an infinite transform", large, small, Matrix<float>::Translate(0.0f, INFINITY, 0.0f), false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.meet, Intersects(test.a, test.b, test.bToA)) << test.name;
    }
}

TEST(MeshContainsPoint, InsideAndOutsideOfClosedMeshes)
{
    const Solid sphere(TestSupport::icosphere(2.0, 2));
    // A torus-like sleeve: its hole is outside.
    const Solid sleeve(TestSupport::revolve({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, true, 24));
    struct Case
    {
        const char* name;
        const Solid& solid;
        P3 point;
        bool inside;
    };
    // The sleeve spans radii 1 to 2 and heights 0 to 1, so (1.5, 0, 0.5) is in its wall, while (0,
    // 0, 0.5) lies within its bounds but outside the solid: a check of the bounds alone would fail
    // here.
    const Case cases[] = {
        {"sphere centre", sphere, {0, 0, 0}, true},
        {"on a sphere axis", sphere, {0, 0, 1.9}, true},
        {"beyond the sphere", sphere, {0, 0, 2.1}, false},
        {"far away", sphere, {50, 0, 0}, false},
        {"in the sleeve's wall", sleeve, {1.5, 0, 0.5}, true},
        {"in the sleeve's hole", sleeve, {0, 0, 0.5}, false},
        {"above the sleeve", sleeve, {1.5, 0, 1.5}, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.inside, MeshContainsPoint(*test.solid.mesh, *test.solid.octree, test.solid.unit, test.point))
            << test.name;
    }
}

} // namespace
} // namespace vek
