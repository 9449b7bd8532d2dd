#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/FaceVertexMesh.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
