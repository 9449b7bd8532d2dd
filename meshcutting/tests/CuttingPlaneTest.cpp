/*
 * Checks the building blocks of a cut on small hand-made shapes: signed distances to a plane, edge
 * crossings with and without a bounding rectangle, the sphere stored with each triangle, and how
 * the octree distributes triangles. Edges point at vertices and octree nodes point into the
 * triangle array, so both must outlive whatever refers to them. An edge needs its two ends set,
 * then its direction and length calculated, before a plane can test it. A tree is created as a
 * bare root and splits only when it is built.
 */
#include "meshcutting/CuttingPlane.h"
#include "meshcutting/OctreeNode.h"
#include "meshcutting/tests/TriangleSoup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <stdexcept>

using namespace slice::internal;
using MeshCuttingTests::TriangleSoup;
using Point3 = vek::Point<float, 3>;
using Vector3 = vek::Vector<float, 3>;

namespace {

// The plane's normal is right x up, so swapping the two vectors flips the sign of the distances.
// The origin is a corner of the rectangle, not its centre.
vek::Frame<float> FrameThrough(Point3 i_origin, Vector3 i_right, Vector3 i_up, float i_width = 1.0f,
                               float i_height = 1.0f)
{
    return vek::Frame<float>(i_origin, i_right, i_up, i_width, i_height);
}

// A node without children has depth 0, so the result counts the levels below the root and can be
// compared directly with kMaxDepth.
int Depth(const OctreeNode& i_node)
{
    int deepest = 0;
    for (const OctreeNode& child : i_node.GetChildren()) {
        deepest = std::max(deepest, 1 + Depth(child));
    }
    return deepest;
}

// Inner nodes are counted too, since triangles that fit no single child stay with the parent. The
// sum equals the input only if each triangle is held by exactly one node.
std::size_t CountTriangles(const OctreeNode& i_node)
{
    std::size_t count = i_node.GetTriangles().size();
    for (const OctreeNode& child : i_node.GetChildren()) {
        count += CountTriangles(child);
    }
    return count;
}

} // namespace

TEST(CuttingPlane, DistanceFunctionsAreSignedAlongTheNormal)
{
    const struct
    {
        Vector3 normal;
        Point3 point;
        float expected;
    } cases[] = {
        {{0.0f, 0.0f, -1.0f}, {5.0f, 5.0f, -2.0f}, 2.0f},
        {{0.0f, 0.0f, 1.0f}, {5.0f, 5.0f, -2.0f}, -2.0f},
        {{-1.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 1.0f}, -3.0f},
        {{0.0f, 1.0f, 0.0f}, {3.0f, 4.0f, 1.0f}, 4.0f},
        // oblique: the general distance
        {{0.6f, 0.8f, 0.0f}, {3.0f, 4.0f, 7.0f}, 5.0f},
    };
    // Each plane passes through the origin, so the expected distance is simply normal · point. For
    // the oblique row that is 0.6 * 3 + 0.8 * 4 = 5, with z adding nothing.
    for (const auto& c : cases) {
        const Plane<float> plane(Point3(0.0f, 0.0f, 0.0f), c.normal);
        EXPECT_FLOAT_EQ(c.expected, plane.Distance(c.point)) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
    }
    // A frame whose normal is (0, 0, -1): right x up = -z.
    const UnboundedCuttingPlane flipped(FrameThrough({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
    // Same normal and point as the first row of the table, so a plane built from a frame has to
    // agree: -1 * -2 = 2.
    EXPECT_FLOAT_EQ(2.0f, flipped.GetSignedDistanceTo({5.0f, 5.0f, -2.0f}));
}

TEST(CuttingPlane, EdgeCrossingsAndTheRectangle)
{
    const UnboundedCuttingPlane z0(FrameThrough({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    const Vertex origin(Point3(0.0f, 0.0f, 0.0f));
    const Vertex up(Point3(0.0f, 0.0f, 1.0f));
    const Vertex down(Point3(2.0f, 0.0f, -1.0f));
    Edge touching;
    touching.first = &origin;
    touching.second = &up;
    touching.CalculateDirectionAndLength();
    Point3 hit(7.0f, 7.0f, 7.0f);
    // One end has distance 0 and the other 1. With zero taken as positive there is no change of
    // sign, and the output point must keep its old value.
    EXPECT_EQ(EdgeCrossing::None, z0.IntersectsWithEdge(touching, hit)) << "a vertex on the plane counts as positive";
    EXPECT_EQ(Point3(7.0f, 7.0f, 7.0f), hit);

    Edge crossing;
    crossing.first = &up;
    crossing.second = &down;
    crossing.CalculateDirectionAndLength();
    // The ends lie at distances 1 and -1, so the crossing is halfway: x goes from 0 to 2 and is 1
    // there.
    EXPECT_EQ(EdgeCrossing::Inside, z0.IntersectsWithEdge(crossing, hit));
    EXPECT_NEAR(1.0f, hit[0], 1e-6f);
    EXPECT_NEAR(0.0f, hit[2], 1e-6f);

    // 2 × 2 rectangle centred on the origin; a vertical edge crossing at right offset x.
    const BoundedCuttingPlane bounded(
        FrameThrough({-1.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 2.0f, 2.0f));
    // The rectangle spans x from -1 to 1 and its border belongs to it: 1 is inside, 1.0001 is not.
    for (const auto& c :
         {std::make_pair(1.0f, EdgeCrossing::Inside), std::make_pair(1.0001f, EdgeCrossing::OutsideRectangle),
          std::make_pair(-0.5f, EdgeCrossing::Inside)}) {
        const Vertex top(Point3(c.first, 0.0f, 1.0f));
        const Vertex bottom(Point3(c.first, 0.0f, -1.0f));
        Edge edge;
        edge.first = &top;
        edge.second = &bottom;
        edge.CalculateDirectionAndLength();
        EXPECT_EQ(c.second, bounded.IntersectsWithEdge(edge, hit)) << c.first;
    }
    // The segment starts inside and leaves the rectangle at x = 1, a third of the way to x = 3,
    // where y is 0.5 / 3 = 1/6.
    const Point3 border = bounded.GetPointOnPlaneEdge({0.0f, 0.0f, 0.0f}, {3.0f, 0.5f, 0.0f});
    EXPECT_NEAR(1.0f, border[0], 1e-6f);
    EXPECT_NEAR(1.0f / 6.0f, border[1], 1e-6f);
    // An unbounded plane has no border to clip to, so asking for a border point is a logic error.
    EXPECT_THROW(z0.GetPointOnPlaneEdge({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), std::logic_error);
}

TEST(CuttingPlane, BoxTestIgnoresTouchingPlanes)
{
    const UnboundedCuttingPlane z0(FrameThrough({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    // The first box only touches z = 0 with its lower face, the second lies wholly above it. Only
    // the third, from -0.5 to 1, has room on both sides.
    EXPECT_FALSE(z0.IntersectsWithOctreeNode(OctreeNode({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})));
    EXPECT_FALSE(z0.IntersectsWithOctreeNode(OctreeNode({0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f})));
    EXPECT_TRUE(z0.IntersectsWithOctreeNode(OctreeNode({0.0f, 0.0f, -0.5f}, {1.0f, 1.0f, 1.0f})));
}

TEST(CuttingPlane, BoundingSphereTakesTheLongestEdgeAndTheLaterOfATie)
{
    // Edge 0 runs from a to b, edge 1 from b to c and edge 2 from c to a. The centre is the middle
    // of the chosen edge and the radius half its length.
    const struct
    {
        Point3 a, b, c;
        int edge;
        float radius;
    } cases[] = {
        // edges 5, 5, 6
        {{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 2, 3.0f},
        // edges 5, 5, 2
        {{0.0f, 0.0f, 0.0f}, {1.0f, std::sqrt(24.0f), 0.0f}, {2.0f, 0.0f, 0.0f}, 1, 2.5f},
        // edges 4, 4, 4
        {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {2.0f, std::sqrt(12.0f), 0.0f}, 2, 2.0f},
    };
    for (const auto& c : cases) {
        TriangleSoup soup;
        const Triangle& triangle = soup.Add(c.a, c.b, c.c);
        EXPECT_FLOAT_EQ(c.radius, triangle.sphereRadius) << c.edge;
        const Edge& edge = *triangle.edges[c.edge];
        // All the triangles lie in z = 0, so only x and y of the middle need comparing.
        const Point3 mid((edge.first->x() + edge.second->x()) / 2.0f, ((*edge.first)[1] + (*edge.second)[1]) / 2.0f,
                         0.0f);
        EXPECT_NEAR(mid[0], triangle.sphereCentre[0], 1e-5f);
        EXPECT_NEAR(mid[1], triangle.sphereCentre[1], 1e-5f);
    }
}

TEST(CuttingPlane, DegenerateTriangleGetsANaNNormal)
{
    TriangleSoup soup;
    const Triangle& triangle = soup.Add({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    // Three equal corners span no plane, so the normal has no direction. Code that reads it must
    // expect NaN, with which every ordered comparison is false.
    EXPECT_TRUE(std::isnan(triangle.normal[0]));
    EXPECT_FLOAT_EQ(0.0f, triangle.sphereRadius);
}

TEST(SlicingOctree, SplitsOnlyAboveOneHundredAndOnlyWhenTrianglesMove)
{
    const Point3 lower(0.0f, 0.0f, 0.0f);
    const Point3 upper(2.0f, 2.0f, 2.0f);
    {
        TriangleSoup soup;
        // These triangles would all fit the first child, whose box ends at 1, so only the count of
        // exactly 100 keeps them in the root.
        for (int index = 0; index < 100; ++index) {
            soup.Add({0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.1f});
        }
        auto triangles = soup.Contiguous();
        auto root = OctreeNode::CreateRoot(lower, upper, triangles.data(), triangles.size());
        root->Build();
        EXPECT_TRUE(root->GetChildren().empty());
        EXPECT_EQ(100u, root->GetTriangles().size());
    }
    {
        // 101 triangles straddling the centre planes: the children are tried and dropped again.
        TriangleSoup soup;
        for (int index = 0; index < 101; ++index) {
            soup.Add({0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 1.5f});
        }
        auto triangles = soup.Contiguous();
        auto root = OctreeNode::CreateRoot(lower, upper, triangles.data(), triangles.size());
        root->Build();
        EXPECT_TRUE(root->GetChildren().empty());
        ASSERT_EQ(101u, root->GetTriangles().size());
        // Dropping the children must leave the root's list complete and in its original order, and
        // the entries must still point into the array.
        EXPECT_EQ(&triangles[0], root->GetTriangles().front());
        EXPECT_EQ(&triangles[100], root->GetTriangles().back());
    }
    {
        // One triangle on the centre point goes to the first child; the straddling ones stay in order.
        TriangleSoup soup;
        soup.Add({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
        for (int index = 0; index < 101; ++index) {
            soup.Add({0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 1.5f});
        }
        auto triangles = soup.Contiguous();
        auto root = OctreeNode::CreateRoot(lower, upper, triangles.data(), triangles.size());
        root->Build();
        // All eight children stay once one triangle has moved, though the other seven hold nothing
        // here: 102 triangles are 101 in the root and one in the first child.
        ASSERT_EQ(8u, root->GetChildren().size());
        ASSERT_EQ(1u, root->GetChildren()[0].GetTriangles().size());
        EXPECT_EQ(&triangles[0], root->GetChildren()[0].GetTriangles()[0]);
        EXPECT_EQ(101u, root->GetTriangles().size());
        EXPECT_EQ(&triangles[1], root->GetTriangles().front());
    }
}

TEST(SlicingOctree, CoincidentTrianglesStopAtTheDepthBound)
{
    TriangleSoup soup;
    for (int index = 0; index < 300; ++index) {
        // Every split sends all 300 to the same child, so the count never falls to 100 and only
        // the depth bound ends the recursion.
        soup.Add({0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f});
    }
    auto triangles = soup.Contiguous();
    auto root = OctreeNode::CreateRoot({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, triangles.data(), triangles.size());
    root->Build();
    EXPECT_EQ(OctreeNode::kMaxDepth, Depth(*root));
    // No triangle may be lost or held twice on the way down.
    EXPECT_EQ(300u, CountTriangles(*root));

    // A box that cannot shrink (all corners equal) ends at once.
    auto flat = OctreeNode::CreateRoot({0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, triangles.data(), triangles.size());
    flat->Build();
    EXPECT_EQ(0, Depth(*flat));
    EXPECT_EQ(300u, flat->GetTriangles().size());
}
