#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/FaceVertexMesh.h"

#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr float kThirtyDegrees = 0.5235988f;

void ExpectNear(const vek::Vector<float, 3>& i_actual, float i_x, float i_y, float i_z)
{
    EXPECT_NEAR(i_actual[0], i_x, 1e-5f);
    EXPECT_NEAR(i_actual[1], i_y, 1e-5f);
    EXPECT_NEAR(i_actual[2], i_z, 1e-5f);
}

// Two triangles sharing the edge from point 0 to point 1: one in the plane z = 0, one folded up by the angle.
vek::FaceVertexMesh Hinge(float i_fold_radians)
{
    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddPoint({0.5f, -1.0f, 0.0f});
    mesh.AddPoint({0.5f, std::cos(i_fold_radians), std::sin(i_fold_radians)});
    mesh.AddTriangle(0, 2, 1);
    mesh.AddTriangle(0, 1, 3);
    return mesh;
}

TEST(MeshNormals, FlatSurfaceHasItsFaceNormalAtEveryCorner)
{
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(0.0f), kThirtyDegrees);
    ASSERT_EQ(layer->GetSize(), 2u);
    for (std::size_t triangle = 0; triangle < 2; ++triangle) {
        for (const auto& normal : layer->GetValueAt(triangle))
            ExpectNear(normal, 0.0f, 0.0f, 1.0f);
    }
}

TEST(MeshNormals, EdgeSharperThanTheCreaseAngleStaysSharp)
{
    const float fold = 1.2f; // about 69 degrees
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(fold), kThirtyDegrees);
    for (const auto& normal : layer->GetValueAt(0))
        ExpectNear(normal, 0.0f, 0.0f, 1.0f);
    for (const auto& normal : layer->GetValueAt(1))
        ExpectNear(normal, 0.0f, -std::sin(fold), std::cos(fold));
}

TEST(MeshNormals, EdgeFlatterThanTheCreaseAngleIsSmoothedAtItsCorners)
{
    const float fold = 0.2f; // about 11 degrees; both triangles have the same area
    const auto layer = vek::CalculateHeuristicSharpEdges(Hinge(fold), kThirtyDegrees);
    const float half = fold / 2.0f;
    // The shared corners (points 0 and 1) get the bisecting normal, the far corners their own face's.
    ExpectNear(layer->GetValueAt(0)[0], 0.0f, -std::sin(half), std::cos(half));
    ExpectNear(layer->GetValueAt(0)[2], 0.0f, -std::sin(half), std::cos(half));
    ExpectNear(layer->GetValueAt(0)[1], 0.0f, 0.0f, 1.0f);
    ExpectNear(layer->GetValueAt(1)[2], 0.0f, -std::sin(fold), std::cos(fold));
}

TEST(MeshNormals, TrianglesWithoutAreaAndEmptyMeshes)
{
    EXPECT_EQ(vek::CalculateHeuristicSharpEdges(vek::FaceVertexMesh(), kThirtyDegrees)->GetSize(), 0u);

    vek::FaceVertexMesh mesh;
    mesh.AddPoint({0.0f, 0.0f, 0.0f});
    mesh.AddPoint({1.0f, 0.0f, 0.0f});
    mesh.AddTriangle(0, 1, 1);
    const auto layer = vek::CalculateHeuristicSharpEdges(mesh, kThirtyDegrees);
    ASSERT_EQ(layer->GetSize(), 1u);
    for (const auto& normal : layer->GetValueAt(0))
        ExpectNear(normal, 0.0f, 0.0f, 0.0f);
}

// The plain form, one triangle at a time over the triangles of each of its points: the grouped calculation

// must give the same bits.
std::vector<std::array<vek::Vector<float, 3>, 3>> PlainCornerNormals(const vek::FaceVertexMesh& i_mesh, float i_angle)
{
    using V = vek::Vector<float, 3>;
    const auto unitOrZero = [](const V& i_v) {
        const float length = vek::GetLength(i_v);
        if (!(length > 0.0f))
            return V(0.0f, 0.0f, 0.0f);
        V unit = i_v;
        unit /= length;
        return unit;
    };
    const std::size_t count = i_mesh.GetNumTriangles();
    std::vector<V> weighted(count);
    std::vector<V> unit(count);
    std::vector<std::vector<std::size_t>> around(i_mesh.GetNumPoints());
    for (std::size_t t = 0; t < count; ++t) {
        const auto geometry = i_mesh.GetTriangleGeometry(t);
        weighted[t] = vek::Cross(geometry.FirstEdge, geometry.SecondEdge);
        unit[t] = unitOrZero(weighted[t]);
        for (std::size_t corner = 0; corner < 3; ++corner)
            around[i_mesh.GetTriangle(t).GetVertexIndex(corner)].push_back(t);
    }
    std::vector<std::array<V, 3>> result(count);
    for (std::size_t t = 0; t < count; ++t) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            V sum(0.0f, 0.0f, 0.0f);
            if (vek::GetLength(weighted[t]) > 0.0f) {
                for (std::size_t n : around[i_mesh.GetTriangle(t).GetVertexIndex(corner)]) {
                    if (vek::Dot(unit[t], unit[n]) >= std::cos(i_angle))
                        sum += weighted[n];
                }
            }
            result[t][corner] = unitOrZero(sum);
        }
    }
    return result;
}

// How many corner coordinates of the grouped calculation differ from the plain form's.
std::size_t CornersDifferingFromPlain(const vek::FaceVertexMesh& i_mesh, float i_angle)
{
    const auto layer = vek::CalculateHeuristicSharpEdges(i_mesh, i_angle);
    const auto expected = PlainCornerNormals(i_mesh, i_angle);
    EXPECT_EQ(layer->GetSize(), expected.size());
    std::size_t differing = 0;
    for (std::size_t t = 0; t < std::min(layer->GetSize(), expected.size()); ++t) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            for (std::size_t axis = 0; axis < 3; ++axis)
                differing += layer->GetValueAt(t)[corner][axis] == expected[t][corner][axis] ? 0 : 1;
        }
    }
    return differing;
}

TEST(MeshNormals, SharedNormalsGiveTheSameBitsAsTrianglesOneByOne)
{
    // A bumpy grid (creases of every angle), every fourth triangle repeated, both orientations, and a
    // triangle without area.
    vek::FaceVertexMesh mesh;
    const std::uint32_t side = 12;
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const float height = 0.7f * std::sin(1.3f * float(row)) * std::cos(0.9f * float(column * column));
            mesh.AddPoint({float(column), float(row), height});
        }
    }
    for (std::uint32_t row = 0; row + 1 < side; ++row) {
        for (std::uint32_t column = 0; column + 1 < side; ++column) {
            const std::uint32_t a = row * side + column;
            mesh.AddTriangle(a, a + 1, a + side + 1);
            mesh.AddTriangle(a, a + side + 1, a + side);
            if ((row + column) % 4 == 0) {
                mesh.AddTriangle(a, a + 1, a + side + 1);
                mesh.AddTriangle(a + 1, a, a + side + 1);
            }
        }
    }
    mesh.AddTriangle(5, 5, 6);
    for (const float angle : {kThirtyDegrees, 0.0f, 1.2f, 3.2f}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(CornersDifferingFromPlain(mesh, angle), 0u);
    }
}

// The tip of a fan: a cone of the given height over a unit circle of 300 rim points, turned about x, with a
// triangle without area at the tip. Its triangles' normals all differ.
vek::FaceVertexMesh Fan(float i_height, float i_tilt)
{
    const auto turned = [&](float i_x, float i_y, float i_z) {
        return vek::Point<float, 3>(i_x, std::cos(i_tilt) * i_y - std::sin(i_tilt) * i_z,
                                    std::sin(i_tilt) * i_y + std::cos(i_tilt) * i_z);
    };
    vek::FaceVertexMesh mesh;
    const std::uint32_t tip = mesh.AddPoint(turned(0.0f, 0.0f, i_height));
    const std::uint32_t count = 300;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(count);
        mesh.AddPoint(turned(std::cos(angle), std::sin(angle), 0.0f));
    }
    for (std::uint32_t i = 0; i < count; ++i)
        mesh.AddTriangle(tip, 1 + i, 1 + (i + 1) % count);
    mesh.AddTriangle(tip, tip, 1);
    return mesh;
}

// Around a point of many distinct normals one sum may serve all corners, but only where every pair lies within
// the crease angle: each fan is checked against the plain form, bit for bit.
TEST(MeshNormals, FanTipsGiveTheSameBitsAsTrianglesOneByOne)
{
    struct Case
    {
        const char* name;
        float height;
        float tilt;
        float angle;
    };
    const Case cases[] = {
        {"shallow cone, all within the crease", 0.1f, 0.0f, kThirtyDegrees},
        {"shallow cone, turned", 0.1f, 0.7f, kThirtyDegrees},
        {"cone whose opposite sides are just over the crease", 0.27f, 0.0f, kThirtyDegrees},
        {"steep cone", 1.0f, 0.3f, kThirtyDegrees},
        {"flat fan, turned", 0.0f, 0.3f, kThirtyDegrees},
        {"shallow cone, no crease", 0.1f, 0.0f, 0.0f},
        {"shallow cone, crease over 90 degrees", 0.1f, 0.0f, 1.7f},
        {"steep cone, crease over 180 degrees", 1.0f, 0.0f, 3.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CornersDifferingFromPlain(Fan(c.height, c.tilt), c.angle), 0u);
    }
}

} // namespace

namespace {

// Every corner normal of a closed mesh is unit and points away from the centre at its point.
TEST(MeshNormals, NormalsOfClosedMeshesAreUnitAndOutward)
{
    const auto sphere = TestSupport::icosphere(2.0, 3);
    const auto box = TestSupport::boxMesh({1.0, 2.0, 3.0});
    for (const auto& mesh : {sphere, box}) {
        const auto checkAt = [&](std::size_t i_point, const vek::Vector<float, 3>& i_normal) {
            EXPECT_NEAR(1.0f, vek::GetLength(i_normal), 1e-5f);
            const vek::Point<float, 3>& point = mesh->GetPoint(i_point);
            EXPECT_GT(vek::Dot(i_normal, point - vek::Point<float, 3>(0.0f, 0.0f, 0.0f)), 0.0f);
        };
        const auto average = vek::CalculateAverageNormals(*mesh);
        const auto angleWeighted = vek::CalculateAngleWeightedNormals(*mesh);
        ASSERT_EQ(mesh->GetNumPoints(), average->GetSize());
        ASSERT_EQ(mesh->GetNumPoints(), angleWeighted->GetSize());
        for (std::size_t point = 0; point < mesh->GetNumPoints(); ++point) {
            checkAt(point, average->GetValueAt(point));
            checkAt(point, angleWeighted->GetValueAt(point));
        }
        for (const auto& corners :
             {vek::CalculateFlatNormals(*mesh), vek::CalculateHeuristicSharpEdges(*mesh, kThirtyDegrees),
              vek::CalculateHeuristicAWSharpEdges(*mesh, kThirtyDegrees)}) {
            ASSERT_EQ(mesh->GetNumTriangles(), corners->GetSize());
            for (std::size_t triangle = 0; triangle < mesh->GetNumTriangles(); ++triangle)
                for (std::size_t corner = 0; corner < 3; ++corner)
                    checkAt(mesh->GetTriangle(triangle).GetVertexIndex(corner), corners->GetValueAt(triangle)[corner]);
        }
    }
}

// At 30 degrees a box keeps its flat faces and a fine sphere stays smooth: its corners at one point agree.
TEST(MeshNormals, SharpEdgeHeuristicsKeepBoxFacesFlatAndSpheresSmooth)
{
    const auto box = TestSupport::boxMesh({1.0, 1.0, 1.0});
    const auto flat = vek::CalculateFlatNormals(*box);
    const auto sphere = TestSupport::icosphere(1.0, 3);
    const auto smooth = vek::CalculateAngleWeightedNormals(*sphere);
    for (const auto& heuristic : {&vek::CalculateHeuristicSharpEdges, &vek::CalculateHeuristicAWSharpEdges}) {
        const auto onBox = heuristic(*box, kThirtyDegrees);
        for (std::size_t triangle = 0; triangle < box->GetNumTriangles(); ++triangle)
            for (std::size_t corner = 0; corner < 3; ++corner)
                ExpectNear(onBox->GetValueAt(triangle)[corner], flat->GetValueAt(triangle)[corner][0],
                           flat->GetValueAt(triangle)[corner][1], flat->GetValueAt(triangle)[corner][2]);
        // No crease: all corners at a point share one normal, close to the smooth one.
        const auto onSphere = heuristic(*sphere, kThirtyDegrees);
        std::vector<vek::Vector<float, 3>> atPoint(sphere->GetNumPoints(), vek::Vector<float, 3>(0.0f, 0.0f, 0.0f));
        for (std::size_t triangle = 0; triangle < sphere->GetNumTriangles(); ++triangle)
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::uint32_t point = sphere->GetTriangle(triangle).GetVertexIndex(corner);
                const auto normal = onSphere->GetValueAt(triangle)[corner];
                if (vek::GetLength(atPoint[point]) == 0.0f)
                    atPoint[point] = normal;
                ExpectNear(normal, atPoint[point][0], atPoint[point][1], atPoint[point][2]);
                EXPECT_GT(vek::Dot(normal, smooth->GetValueAt(point)), 0.99f);
            }
    }
}

TEST(MeshNormals, VertexTriangleListsNameEachUsingTriangleOnce)
{
    vek::FaceVertexMesh mesh;
    for (int point = 0; point < 5; ++point)
        mesh.AddPoint({float(point), float(point * point), 0.0f});
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(2, 1, 3);
    mesh.AddTriangle(3, 3, 1); // repeats point 3
    const auto layer = vek::CalculateVTNLayer(mesh);
    ASSERT_EQ(5u, layer->GetSize());
    using List = std::vector<std::uint32_t>;
    EXPECT_EQ((List{0}), layer->GetValueAt(0));
    EXPECT_EQ((List{0, 1, 2}), layer->GetValueAt(1));
    EXPECT_EQ((List{0, 1}), layer->GetValueAt(2));
    EXPECT_EQ((List{1, 2}), layer->GetValueAt(3));
    EXPECT_EQ((List{}), layer->GetValueAt(4));
}

} // namespace
