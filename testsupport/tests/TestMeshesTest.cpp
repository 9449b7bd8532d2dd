#include "testsupport/TestMeshes.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// Closed and consistently oriented: every directed edge once, and its reverse once.
void expectClosed(const vek::FaceVertexMesh& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t index = 0; index < mesh.GetNumTriangles(); ++index) {
        const auto& triangle = mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner)
            ++edges[{triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3)}];
    }
    for (const auto& edge : edges) {
        ASSERT_EQ(1, edge.second) << edge.first.first << "-" << edge.first.second;
        ASSERT_EQ(1u, edges.count({edge.first.second, edge.first.first}));
    }
}

TEST(TestMeshes, IcosphereAndBoxAreClosedOutwardAndOfTheirVolume)
{
    const auto sphere = TestSupport::icosphere(2.0, 3, {1.0, 0.0, 0.0});
    EXPECT_EQ(20u * 64u, sphere->GetNumTriangles());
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
    EXPECT_NEAR(48.0, TestSupport::enclosedVolume(*box), 1e-9);
}

} // namespace
