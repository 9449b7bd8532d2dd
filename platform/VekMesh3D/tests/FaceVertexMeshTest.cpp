/*
 * Checks an indexed triangle mesh and the layers that hold one value per index. Most mesh tests
 * build their own small tetrahedron, read points, edges and bounds back, and check that an index
 * out of range throws and leaves the counts as they were. The layer tests write and read through
 * the accessors and, for flags, look at the packed words themselves.
 */
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

using vek::FaceVertexMesh;
using Point3f = vek::Point<float, 3>;
using Vector3f = vek::Vector<float, 3>;

// Four faces that close the solid: each edge is run once in either direction by the two faces that
// share it. The sides 2, 3 and 4 differ, so a swapped axis or point shows in the expected values.
FaceVertexMesh Tetrahedron()
{
    FaceVertexMesh mesh;
    mesh.AddPoint(Point3f(0.f, 0.f, 0.f));
    mesh.AddPoint(Point3f(2.f, 0.f, 0.f));
    mesh.AddPoint(Point3f(0.f, 3.f, 0.f));
    mesh.AddPoint(Point3f(0.f, 0.f, -4.f));
    mesh.AddTriangle(0, 2, 1);
    mesh.AddTriangle(0, 1, 3);
    mesh.AddTriangle(0, 3, 2);
    mesh.AddTriangle(1, 2, 3);
    return mesh;
}

TEST(FaceVertexMesh, KeepsPointsAndTrianglesInInsertionOrder)
{
    const FaceVertexMesh mesh = Tetrahedron();
    ASSERT_EQ(4u, mesh.GetNumPoints());
    ASSERT_EQ(4u, mesh.GetNumTriangles());
    EXPECT_EQ(Point3f(0.f, 3.f, 0.f), mesh.GetPoint(2));
    EXPECT_EQ(Point3f(0.f, 3.f, 0.f), mesh.GetPoints()[2]);
    EXPECT_EQ(2u, mesh.GetTriangle(0).GetVertexIndex(1));
    EXPECT_EQ(FaceVertexMesh::Triangle(1, 2, 3), mesh.GetTriangle(3));
}

TEST(FaceVertexMesh, TriangleGeometryIsCornerAndEdges)
{
    // Triangle 3 is (1, 2, 3), so the corner is point 1 and both edges start there: (0, 3, 0) -
    // (2, 0, 0) = (-2, 3, 0) and (0, 0, -4) - (2, 0, 0) = (-2, 0, -4).
    const FaceVertexMesh::TriangleGeometry geometry = Tetrahedron().GetTriangleGeometry(3);
    EXPECT_EQ(Point3f(2.f, 0.f, 0.f), geometry.Corner);
    EXPECT_EQ(Vector3f(-2.f, 3.f, 0.f), geometry.FirstEdge);
    EXPECT_EQ(Vector3f(-2.f, 0.f, -4.f), geometry.SecondEdge);
}

TEST(FaceVertexMesh, BoundsHoldEveryPoint)
{
    const vek::Rect<float, 3> bounds = Tetrahedron().GetBounds();
    // The origin is the lowest corner, so z starts at -4 and its extent is 0 - (-4) = 4.
    EXPECT_EQ(Point3f(0.f, 0.f, -4.f), bounds.GetOrigin());
    EXPECT_EQ(Vector3f(2.f, 3.f, 4.f), bounds.GetExtent());
    EXPECT_TRUE(FaceVertexMesh().GetBounds().IsEmpty());
}

TEST(FaceVertexMesh, TrianglesMustReferToExistingPoints)
{
    FaceVertexMesh mesh = Tetrahedron();
    // Index 4 is the first invalid one, as the points are 0 to 3; the refused triangle must not be
    // counted.
    EXPECT_THROW(mesh.AddTriangle(0, 1, 4), std::out_of_range);
    EXPECT_EQ(4u, mesh.GetNumTriangles());
    EXPECT_THROW(mesh.GetPoint(4), std::out_of_range);
    EXPECT_THROW(mesh.GetTriangle(4), std::out_of_range);
}

TEST(FaceVertexMesh, AppendAddsPointsBeforeTrianglesOrNothing)
{
    FaceVertexMesh mesh = Tetrahedron();
    // The new triangles may name old points and new ones.
    mesh.Append({Point3f(5.f, 5.f, 5.f), Point3f(6.f, 5.f, 5.f)}, {{0, 4, 5}, {5, 4, 3}});
    ASSERT_EQ(6u, mesh.GetNumPoints());
    ASSERT_EQ(6u, mesh.GetNumTriangles());
    EXPECT_EQ(Point3f(6.f, 5.f, 5.f), mesh.GetPoint(5));
    EXPECT_EQ(FaceVertexMesh::Triangle(1, 2, 3), mesh.GetTriangle(3));
    EXPECT_EQ(FaceVertexMesh::Triangle(5, 4, 3), mesh.GetTriangle(5));

    // The new point would be number 6, so the first triangle is valid and the second is not; the
    // good triangle and the point must be dropped with the bad one.
    EXPECT_THROW(mesh.Append({Point3f(7.f, 0.f, 0.f)}, {{0, 1, 6}, {0, 1, 7}}), std::out_of_range);
    EXPECT_EQ(6u, mesh.GetNumPoints());
    EXPECT_EQ(6u, mesh.GetNumTriangles());

    FaceVertexMesh empty;
    empty.Append({Point3f(), Point3f(1.f, 0.f, 0.f), Point3f(0.f, 1.f, 0.f)}, {{0, 1, 2}});
    EXPECT_EQ(3u, empty.GetNumPoints());
    EXPECT_EQ(FaceVertexMesh::Triangle(0, 1, 2), empty.GetTriangle(0));
}

TEST(FaceVertexMesh, CopiesAreIndependentAndMovesTakeTheData)
{
    FaceVertexMesh original = Tetrahedron();
    FaceVertexMesh copy(original);
    copy.AddPoint(Point3f(9.f, 9.f, 9.f));
    EXPECT_EQ(4u, original.GetNumPoints());
    EXPECT_EQ(5u, copy.GetNumPoints());
    const FaceVertexMesh moved(std::move(copy));
    EXPECT_EQ(5u, moved.GetNumPoints());
    EXPECT_EQ(4u, moved.GetNumTriangles());
}

TEST(FaceVertexMesh, ReserveAddsNoPoint)
{
    FaceVertexMesh mesh;
    mesh.Reserve(100);
    EXPECT_EQ(0u, mesh.GetNumPoints());
    // AddPoint returns the new point's index, which would not be 0 had Reserve created points.
    EXPECT_EQ(0u, mesh.AddPoint(Point3f()));
}

TEST(TIndexedLayer, StoresOneValuePerIndex)
{
    vek::TIndexedLayer<int> layer(3, 7);
    vek::TIIndexedLayer<int>& view = layer;
    EXPECT_EQ(3u, view.GetSize());
    EXPECT_EQ(7, view.GetValueAt(2));
    view.SetValueAt(1, 5);
    EXPECT_EQ(5, view.GetValueAt(1));
    view.SetAll(-1);
    EXPECT_EQ(-1, view.GetValueAt(1));
    EXPECT_THROW(view.GetValueAt(3), std::out_of_range);
    EXPECT_THROW(view.SetValueAt(3, 0), std::out_of_range);
}

// Flags pack 64 to a word, entry i in bit i mod 64 of word i / 64; SetAll touches no bit past the size.
TEST(TIndexedLayer, FlagLayerPacksSixtyFourEntriesToAWord)
{
    // 130 entries take 3 words, 64 + 64 + 2. Entry 65 is bit 1 of word 1 and entry 129 is bit 1 of
    // word 2, hence the value 2 in both.
    vek::TIndexedLayer<bool> flags(130);
    ASSERT_EQ(3u, flags.GetWords().size());
    flags.SetValueAt(0, true);
    flags.SetValueAt(65, true);
    flags.SetValueAt(129, true);
    EXPECT_EQ(1u, flags.GetWords()[0]);
    EXPECT_EQ(2u, flags.GetWords()[1]);
    EXPECT_EQ(2u, flags.GetWords()[2]);
    EXPECT_TRUE(flags.GetValueAt(65));
    EXPECT_FALSE(flags.GetValueAt(64));
    flags.SetValueAt(65, false);
    EXPECT_EQ(0u, flags.GetWords()[1]);
    flags.SetAll(true);
    EXPECT_EQ(130u, flags.GetSize());
    // Word 2 holds just the entries 128 and 129, so setting all gives 1 + 2 = 3.
    EXPECT_EQ(3u, flags.GetWords()[2]);
    EXPECT_EQ(~std::uint64_t(0), flags.GetWords()[1]);
    EXPECT_THROW(flags.GetValueAt(130), std::out_of_range);
    EXPECT_THROW(flags.SetValueAt(130, true), std::out_of_range);

    vek::TIndexedLayer<bool> empty(0);
    empty.SetAll(true);
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_TRUE(vek::TIndexedLayer<bool>(64, true).GetValueAt(63));
    vek::TIndexedLayer<float> none(0);
    none.SetAll(1.0f);
    EXPECT_EQ(0u, none.GetSize());
}

} // namespace
