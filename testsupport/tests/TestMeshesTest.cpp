/*
 * Checks the generated meshes by their counts, by the use of their edges and by their enclosed
 * volume. A positive volume also shows that the triangles face outward, which the edge check alone
 * cannot tell.
 */
#include "testsupport/TestMeshes.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshEdgeTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Closed and consistently oriented: every edge used once in each direction.
void expectClosed(const vek::FaceVertexMesh& mesh)
{
    vek::MeshEdgeTable edges;
    edges.Build(mesh);
    for (const vek::MeshEdgeTable::Edge& edge : edges.GetEdges()) {
        ASSERT_EQ(1u, edge.forwardUses) << edge.lower << "-" << edge.higher;
        ASSERT_EQ(1u, edge.backwardUses) << edge.lower << "-" << edge.higher;
    }
}

TEST(TestMeshes, IcosphereAndBoxAreClosedOutwardAndOfTheirVolume)
{
    const auto sphere = TestSupport::icosphere(2.0, 3, {1.0, 0.0, 0.0});
    // Each of 3 subdivisions splits a triangle into 4, so the icosahedron's 20 faces become 20 *
    // 64 = 1280.
    EXPECT_EQ(20u * 64u, sphere->GetNumTriangles());
    // Shared vertices are stored once: 10 * 64 + 2 = 642.
    EXPECT_EQ(642u, sphere->GetNumPoints());
    expectClosed(*sphere);
    for (const auto& point : sphere->GetPoints())
        EXPECT_NEAR(2.0, vek::GetLength(vek::Vector<double, 3>(point[0] - 1.0, point[1], point[2])), 1e-6);
    // Inscribed, so a little under the ball's volume.
    const double ball = 4.0 / 3.0 * 3.14159265358979323846 * 8.0;
    EXPECT_LT(TestSupport::enclosedVolume(*sphere), ball);
    EXPECT_GT(TestSupport::enclosedVolume(*sphere), 0.97 * ball);

    const auto box = TestSupport::boxMesh({1.0, 2.0, 3.0});
    EXPECT_EQ(12u, box->GetNumTriangles());
    expectClosed(*box);
    // The arguments are half extents: 2 * 4 * 6 = 48.
    EXPECT_NEAR(48.0, TestSupport::enclosedVolume(*box), 1e-9);
}

} // namespace
