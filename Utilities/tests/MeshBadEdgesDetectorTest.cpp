/*
 * Builds small indexed meshes and checks which of them the detector reports. Connectivity decides
 * the expected results: each edge of a good mesh is shared by two triangles that run along it in
 * opposite directions. The last test runs one detector over several meshes in turn.
 */
#include "Utilities/MeshBadEdgesDetector.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Triangles = std::vector<std::array<std::uint32_t, 3>>;

vek::FaceVertexMesh makeMesh(std::size_t pointCount, const Triangles& triangles)
{
    vek::FaceVertexMesh mesh;
    // The positions are mere fillers, distinct because x is the index: point 5 lies at (5, 1, 2).
    // The triangle indices alone make the shapes, so the cube's points do not lie on a cube.
    for (std::size_t i = 0; i < pointCount; ++i)
        mesh.AddPoint(
            vek::Point<float, 3>(static_cast<float>(i), static_cast<float>(i % 2), static_cast<float>(i % 3)));
    for (const auto& t : triangles)
        mesh.AddTriangle(t[0], t[1], t[2]);
    return mesh;
}

// A unit cube: corner i has x = bit 0, y = bit 1, z = bit 2; two outward triangles per face.
const Triangles CubeTriangles = {
    {0, 2, 3}, {0, 3, 1}, // z = 0
    {4, 5, 7}, {4, 7, 6}, // z = 1
    {0, 1, 5}, {0, 5, 4}, // y = 0
    {2, 6, 7}, {2, 7, 3}, // y = 1
    {0, 4, 6}, {0, 6, 2}, // x = 0
    {1, 3, 7}, {1, 7, 5}, // x = 1
};

// Each edge is run once each way: {0, 2, 1} goes from 1 to 0, {0, 1, 3} from 0 to 1.
const Triangles TetrahedronTriangles = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};

} // namespace

TEST(MeshBadEdgesDetector, ClosedConsistentSurfacesPass)
{
    Utilities::MeshBadEdgesDetector detector;
    EXPECT_FALSE(detector.hasBadEdges(makeMesh(8, CubeTriangles)));
    EXPECT_FALSE(detector.hasBadEdges(makeMesh(4, TetrahedronTriangles)));
    EXPECT_FALSE(detector.hasBadEdges(makeMesh(3, {}))) << "no triangles, no bad edges";
}

TEST(MeshBadEdgesDetector, OpenFlippedNonManifoldAndDegenerateMeshesFail)
{
    Triangles flipped = TetrahedronTriangles;
    // Still closed, but 1 to 3 is now run the same way here and in {0, 1, 3}.
    flipped[2] = {1, 3, 2};
    Triangles missingOne = TetrahedronTriangles;
    // Without {0, 3, 2} the edges 0-3, 3-2 and 2-0 have one triangle each.
    missingOne.pop_back();
    // A cube with a fin: edge 0-2 now belongs to three triangles.
    Triangles withFin = CubeTriangles;
    withFin.push_back({0, 8, 2});

    const struct
    {
        const char* name;
        std::size_t points;
        Triangles triangles;
    } cases[] = {
        {"flipped triangle", 4, flipped},          {"removed triangle", 4, missingOne},
        {"open sheet", 4, {{0, 1, 2}, {2, 1, 3}}}, {"non-manifold edge", 9, withFin},
        {"repeated corner", 6, {{4, 4, 5}}},
    };
    for (const auto& c : cases) {
        Utilities::MeshBadEdgesDetector detector;
        EXPECT_TRUE(detector.hasBadEdges(makeMesh(c.points, c.triangles))) << c.name;
    }
}

TEST(MeshBadEdgesDetector, ReusedDetectorStartsAfresh)
{
    Utilities::MeshBadEdgesDetector detector;
    const vek::FaceVertexMesh cube = makeMesh(8, CubeTriangles);
    const vek::FaceVertexMesh sheet = makeMesh(4, {{0, 1, 2}, {2, 1, 3}});
    EXPECT_TRUE(detector.hasBadEdges(sheet));
    // A bad mesh followed by a good one shows that the sheet's edges are forgotten; the cube twice
    // shows that its edges are not counted again on top of the first run.
    EXPECT_FALSE(detector.hasBadEdges(cube));
    EXPECT_FALSE(detector.hasBadEdges(cube));
    EXPECT_TRUE(detector.hasBadEdges(sheet));
}
