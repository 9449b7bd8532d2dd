/*
 * Runs the slicer from end to end: scene nodes are visited, the queued results are taken, and
 * their contours and caps are compared with figures worked out from the shapes. A plane has to be
 * set before a visit, and the mode in force at the visit decides what its result holds. Jobs may
 * still be running when a visit returns, so no test relies on the order in which results or
 * contours arrive. Further tests cover the cached node data, destruction with work pending, and a
 * source with a bad index.
 */
#include "meshcutting/tests/SlicerFixtures.h"

#include "testsupport/DefaultLogCapture.h"
#include "vek/math3d/Plane.h"
#include "vek/slicing/SliceGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

using namespace MeshCuttingTests;
using slice::GeometrySlicer;
using slice::SliceResult;
using slice::SlicerMode;

namespace {

const double kPi = std::acos(-1.0);

// The transform defaults to a default-constructed matrix, which leaves the shape in its own
// coordinates.
std::shared_ptr<vek::scenegraph::Geometry> Node(std::shared_ptr<vek::IGeometrySource> ip_source,
                                                vek::Matrix<float> i_transform = vek::Matrix<float>())
{
    auto node = vek::scenegraph::Geometry::Create(std::move(ip_source), nullptr);
    node->SetTransform(i_transform);
    return node;
}

// An entry in caps can be null: a contour that encloses nothing still delivers its place in the
// list.
struct Cut
{
    std::vector<std::shared_ptr<Contour>> contours;
    std::vector<std::shared_ptr<vek::IGeometrySource>> caps;
};

// Visits one node and takes its whole result.
Cut Slice(GeometrySlicer& io_slicer, vek::scenegraph::Node& io_node)
{
    // The queue should be empty before this call, or the result taken below could belong to an
    // earlier visit.
    io_node.Accept(io_slicer);
    std::shared_ptr<SliceResult> result;
    EXPECT_TRUE(io_slicer.GetNextSliceResult(result));
    Cut cut;
    std::shared_ptr<Contour> contour;
    while (result->GetNextContour(contour)) {
        cut.contours.push_back(contour);
    }
    std::shared_ptr<vek::IGeometrySource> cap;
    // The return value ends the loop, not the pointer, because a null cap is a valid entry and
    // more may follow it.
    while (result->GetNextMesh(cap)) {
        cut.caps.push_back(cap);
    }
    // Taking a mesh removes it from the result, so a drained result counts zero.
    EXPECT_EQ(0u, result->GetMeshCount());
    return cut;
}

double Length(const Contour& i_contour)
{
    // For a closed polyline this includes the side back to the first point: the unit square gives
    // 4, not 3.
    return i_contour.GetPolyline().GetLength();
}

// The cap's area seen along the unit normal; negative for clockwise triangles.
double CapArea(const vek::IGeometrySource& i_cap, const Vector3& i_normal)
{
    const LoadedTriangles loaded = Load(i_cap);
    double area = 0.0;
    // Corners come in threes, one triple per triangle. Writing the bound as corner + 2 avoids
    // subtracting from an unsigned size, so an empty cap gives area 0.
    for (std::size_t corner = 0; corner + 2 < loaded.positions.size(); corner += 3) {
        const Point3& a = loaded.positions[corner];
        // Half the cross product, measured along the normal, is a signed area: (0, 0), (1, 0), (0,
        // 1) seen from +z gives 0.5, and the reverse order -0.5. Triangles with the wrong winding
        // therefore lower the sum instead of hiding in it.
        area += 0.5 * Dot(Cross(loaded.positions[corner + 1] - a, loaded.positions[corner + 2] - a), i_normal);
    }
    return area;
}

// The regular polygon of n corners on radius r: perimeter and area.
double PolygonPerimeter(int n, double r)
{
    // Each side is a chord of length 2 r sin(pi / n). For n = 64 and r = 1 the sum is about
    // 6.2807, just under the circle's 6.2832, a gap far larger than the test's tolerance.
    return 2.0 * n * r * std::sin(kPi / n);
}
double PolygonArea(int n, double r)
{
    // The polygon is n triangles meeting at the centre, each of area r * r * sin(2 pi / n) / 2.
    // For n = 64 and r = 1 this gives about 3.1365.
    return 0.5 * n * r * r * std::sin(2.0 * kPi / n);
}

std::shared_ptr<vek::FaceVertexMesh> UnitCube()
{
    // The arguments are half extents, so the cube has side 1 and is centred on the origin. Tests
    // that use it without kToUnitCube have it between -0.5 and 0.5.
    return TestSupport::boxMesh({0.5, 0.5, 0.5});
}
// Moves the centred cube so that it spans 0 to 1 on every axis.
const vek::Matrix<float> kToUnitCube = vek::Matrix<float>::Translate(0.5f, 0.5f, 0.5f);

} // namespace

// Every contour point and cap vertex on the plane, cap normals the plane's unit normal, cap triangles
// counter-clockwise seen from the normal's side.
TEST(GeometrySlicer, GeneratedShapesGiveTheirCrossSections)
{
    // What one expected contour looks like, and the area of its cap if it has one.
    struct Outline
    {
        bool outer; // only outer ones are kept in the caps mode
        bool closed;
        double length;
        double capArea;
    };
    const int segments = 64;
    // The per-corner cube shares no vertices between triangles and must still give one closed
    // contour, so equal positions have to be joined. The cube from below uses the same plane z =
    // 0.5 with the normal reversed, which must turn the cap's triangles round. The tube's cap area
    // is that of the full outer polygon, with the hole not subtracted.
    const struct
    {
        const char* name;
        std::shared_ptr<vek::IGeometrySource> source;
        vek::Matrix<float> transform;
        Vector3 normal;
        float distance;
        std::vector<Outline> outlines; // longest first
    } cases[] = {
        {"unit cube", SharedSource(UnitCube()), kToUnitCube, {0, 0, 1}, 0.5f, {{true, true, 4.0, 1.0}}},
        {"per-corner cube", PerCornerSource(UnitCube()), kToUnitCube, {0, 0, 1}, 0.5f, {{true, true, 4.0, 1.0}}},
        {"cube from below", SharedSource(UnitCube()), kToUnitCube, {0, 0, -1}, -0.5f, {{true, true, 4.0, 1.0}}},
        {"cylinder",
         SharedSource(TestSupport::revolve({{0.0, 0.0}, {1.0, 0.0}, {1.0, 2.0}, {0.0, 2.0}}, false, segments)),
         vek::Matrix<float>(),
         {0, 0, 1},
         1.0f,
         {{true, true, PolygonPerimeter(segments, 1.0), PolygonArea(segments, 1.0)}}},
        {"tube",
         SharedSource(TestSupport::revolve({{1.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {1.0, 2.0}}, true, segments)),
         vek::Matrix<float>(),
         {0, 0, 1},
         1.0f,
         {{true, true, PolygonPerimeter(segments, 2.0), PolygonArea(segments, 2.0)},
          {false, true, PolygonPerimeter(segments, 1.0), 0.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (SlicerMode mode : {SlicerMode::Contours, SlicerMode::ContoursAndCaps}) {
            // A new slicer for each mode, so no node data cached by the previous round takes part.
            GeometrySlicer slicer;
            slicer.SetMode(mode);
            // The normals have length 1, so normal * distance is a point on the plane at exactly
            // that distance from the origin.
            slicer.SetPlane(vek::Plane<float>(
                c.normal, Point3(c.normal[0] * c.distance, c.normal[1] * c.distance, c.normal[2] * c.distance)));
            auto node = Node(c.source, c.transform);
            Cut cut = Slice(slicer, *node);
            // The table lists outlines longest first, and sorting makes the comparison independent
            // of the order in which contours were found.
            std::sort(cut.contours.begin(), cut.contours.end(),
                      [](const auto& a, const auto& b) { return Length(*a) > Length(*b); });
            std::vector<Outline> expected;
            // The tube expects two contours in the contours mode, but only the outer one when caps
            // are asked for.
            for (const Outline& outline : c.outlines) {
                if (mode == SlicerMode::Contours || outline.outer) {
                    expected.push_back(outline);
                }
            }
            // The count must match before the loop below indexes both lists.
            ASSERT_EQ(expected.size(), cut.contours.size());
            for (std::size_t index = 0; index < expected.size(); ++index) {
                const Contour& contour = *cut.contours[index];
                EXPECT_EQ(expected[index].closed, contour.GetPolyline().IsClosed());
                // Float lengths summed over many segments: 1e-5 per unit of length.
                EXPECT_NEAR(expected[index].length, Length(contour), 1e-5 * expected[index].length);
                for (const Point3& point : contour.GetPointSequence()) {
                    EXPECT_NEAR(c.distance, Dot(c.normal, Vector3(point[0], point[1], point[2])), 1e-5);
                }
            }
            if (mode == SlicerMode::Contours) {
                EXPECT_TRUE(cut.caps.empty());
                continue;
            }
            // In the caps mode each kept contour has one entry in the caps. Every shape here has a
            // single outer outline, so checking the first cap covers them all.
            ASSERT_EQ(expected.size(), cut.caps.size());
            ASSERT_TRUE(cut.caps[0]);
            EXPECT_NEAR(expected[0].capArea, CapArea(*cut.caps[0], c.normal), 1e-5 * expected[0].capArea);
            const LoadedTriangles loaded = Load(*cut.caps[0]);
            for (std::size_t corner = 0; corner < loaded.positions.size(); ++corner) {
                const Point3& point = loaded.positions[corner];
                EXPECT_NEAR(c.distance, Dot(c.normal, Vector3(point[0], point[1], point[2])), 1e-5);
                EXPECT_NEAR(0.0f, GetLength(loaded.normals[corner] - c.normal), 1e-6f);
                // Winding belongs to a triangle, not a corner, so it is tested once per triple, at
                // the corner that starts it.
                if (corner % 3 == 0) {
                    const Vector3 turn =
                        Cross(loaded.positions[corner + 1] - point, loaded.positions[corner + 2] - point);
                    EXPECT_GT(Dot(turn, c.normal), 0.0f);
                }
            }
        }
    }
}

TEST(GeometrySlicer, ObliquePlaneCutsOnThePlane)
{
    GeometrySlicer slicer;
    slicer.SetMode(SlicerMode::ContoursAndCaps);
    const Vector3 normal = vek::GetNormalized(Vector3(0.3f, -0.5f, 0.8f));
    slicer.SetPlane(vek::Plane<float>(normal, Point3(0.1f, 0.2f, 0.1f)));
    // The normal has length 1, so this is the plane's distance from the sphere's centre, about
    // 0.01. The cut is nearly a great circle.
    const float distance = Dot(normal, Vector3(0.1f, 0.2f, 0.1f));
    auto node = Node(SharedSource(TestSupport::icosphere(1.0, 3)));
    const Cut cut = Slice(slicer, *node);
    ASSERT_EQ(1u, cut.contours.size());
    EXPECT_TRUE(cut.contours[0]->GetPolyline().IsClosed());
    for (const Point3& point : cut.contours[0]->GetPointSequence()) {
        EXPECT_NEAR(distance, Dot(normal, Vector3(point[0], point[1], point[2])), 1e-5);
    }
    ASSERT_EQ(1u, cut.caps.size());
    ASSERT_TRUE(cut.caps[0]);
    // By Pythagoras, a plane at distance d cuts the unit sphere in a circle of radius sqrt(1 - d *
    // d).
    const double radius = std::sqrt(1.0 - double(distance) * distance);
    // The mesh's flat faces lie inside the true sphere, so the cap is a little smaller than the
    // circle, which the wide tolerance allows for.
    EXPECT_NEAR(kPi * radius * radius, CapArea(*cut.caps[0], normal), 0.05);
}

TEST(GeometrySlicer, OpenSheetGivesOpenContoursThatMeet)
{
    GeometrySlicer slicer;
    // x = 1.5 runs between grid lines, so no vertex of the sheet lies on the plane.
    slicer.SetPlane(vek::Plane<float>(Vector3(1.0f, 0.0f, 0.0f), Point3(1.5f, 0.0f, 0.0f)));
    auto node = Node(SharedSource(TestSupport::gridSheet(4, 4)));
    const Cut cut = Slice(slicer, *node);
    ASSERT_FALSE(cut.contours.empty());
    // The number of contours is left open: an open sheet may give several pieces. Only their total
    // length, 4 across the sheet, and the way they join are fixed.
    double total = 0.0;
    std::vector<Point3> ends;
    for (const auto& contour : cut.contours) {
        EXPECT_FALSE(contour->GetPolyline().IsClosed());
        total += Length(*contour);
        const auto points = contour->GetPointSequence();
        ends.push_back(points.front());
        ends.push_back(points.back());
    }
    EXPECT_NEAR(4.0, total, 1e-5);
    // Every end point is a border of the sheet or shared with another contour.
    for (const Point3& end : ends) {
        const bool border = end[1] == 0.0f || end[1] == 4.0f;
        // The comparison is exact, so contours that meet must carry bit-identical end points. A
        // count of 2 is the end itself plus one partner.
        EXPECT_TRUE(border || std::count(ends.begin(), ends.end(), end) == 2) << end[1];
    }
}

TEST(GeometrySlicer, BoundedPlaneEndsContoursOnItsRectangle)
{
    // The frame x = 0.5 of the unit cube, its rectangle covering y in [0.25, 0.75] and z in [-1, 2]: the cut
    // of the top and bottom faces ends on the rectangle's border; the side faces lie outside it.
    const vek::Frame<double> frame(vek::Point<double, 3>(0.5, 0.25, -1.0), vek::Vector<double, 3>(0.0, 1.0, 0.0),
                                   vek::Vector<double, 3>(0.0, 0.0, 1.0), 0.5, 3.0);
    GeometrySlicer slicer;
    // SetSlice takes a rectangle to cut with, where SetPlane takes an unbounded plane. This one
    // has the normal y x z = +x.
    slicer.SetSlice(vek::SliceGeometry(frame));
    auto node = Node(SharedSource(UnitCube()), kToUnitCube);
    const Cut cut = Slice(slicer, *node);
    ASSERT_FALSE(cut.contours.empty());
    double total = 0.0;
    for (const auto& contour : cut.contours) {
        EXPECT_FALSE(contour->GetPolyline().IsClosed());
        total += Length(*contour);
        for (const Point3& point : contour->GetPointSequence()) {
            EXPECT_NEAR(0.5f, point[0], 1e-6f);
            EXPECT_GE(point[1], 0.25f - 1e-6f);
            EXPECT_LE(point[1], 0.75f + 1e-6f);
        }
    }
    // Two lines of 0.5 each, from y = 0.25 to 0.75, on the faces z = 0 and z = 1.
    EXPECT_NEAR(1.0, total, 1e-5);

    // Straight open contours enclose nothing: each kept one still delivers its entry, an empty one.
    slicer.SetMode(SlicerMode::ContoursAndCaps);
    // The same slicer and node are used again: a change of mode needs no new plane and no Reset.
    const Cut capped = Slice(slicer, *node);
    ASSERT_FALSE(capped.contours.empty());
    EXPECT_EQ(capped.contours.size(), capped.caps.size());
    for (const auto& cap : capped.caps) {
        EXPECT_EQ(nullptr, cap);
    }
}

TEST(GeometrySlicer, StartTriangleHalfInsideTheRectangleGivesOneClippedSegment)
{
    // One triangle across z = 0 whose crossing runs from x = 0 to x = 1, the rectangle covering x up to 0.5.
    const vek::Frame<double> frame(vek::Point<double, 3>(-1.0, -1.0, 0.0), vek::Vector<double, 3>(1.0, 0.0, 0.0),
                                   vek::Vector<double, 3>(0.0, 1.0, 0.0), 1.5, 2.0);
    GeometrySlicer slicer;
    slicer.SetSlice(vek::SliceGeometry(frame));
    // The unit sheet stood up in the plane y = 0.25, z from -0.5 to 0.5.
    auto node = Node(SharedSource(TestSupport::gridSheet(1, 1)),
                     vek::Matrix<float>::Translate(0.0f, 0.25f, 0.0f) *
                         vek::Matrix<float>::Rotate(Vector3(1.0f, 0.0f, 0.0f), static_cast<float>(kPi / 2)) *
                         vek::Matrix<float>::Translate(0.0f, -0.5f, 0.0f));
    // The sheet crosses z = 0 at half its height. The rectangle starts at x = -1 and is 1.5 wide,
    // so it ends at x = 0.5 and whatever lies beyond must be cut off.
    const Cut cut = Slice(slicer, *node);
    ASSERT_FALSE(cut.contours.empty());
    for (const auto& contour : cut.contours) {
        const auto points = contour->GetPointSequence();
        EXPECT_FALSE(contour->GetPolyline().IsClosed());
        // Two points make one segment: clipping must not leave an extra point behind.
        EXPECT_EQ(2u, points.size());
        for (const Point3& point : points) {
            EXPECT_LE(point[0], 0.5f + 1e-6f);
            EXPECT_NEAR(0.0f, point[2], 1e-6f);
        }
    }
}

TEST(GeometrySlicer, PlaneFramesFollowTheLargestNormalComponent)
{
    // A zero vector in up marks a row whose up and frameNormal aren't compared component by
    // component. The loop checks only the direction of the frame's normal for it.
    const struct
    {
        Vector3 normal;
        float distance;
        Vector3 right;
        Vector3 up;
        Vector3 frameNormal;
        Point3 origin;
    } cases[] = {
        {{0, 0, 1}, 5.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}},
        {{1, 0, 0}, 0.0f, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}},
        // |x| = |y| > |z|: x is the largest, so right lies in the x-y plane.
        {{0.6f, -0.6f, 0.2f},
         1.0f,
         vek::GetNormalized(Vector3(0.6f, 0.6f, 0.0f)),
         {0, 0, 0},
         {0, 0, 0},
         {0.6f, -0.6f, 0.2f}},
    };
    for (const auto& c : cases) {
        // The origin is the normal as given, times the distance. The last row's normal has length
        // about 0.87 and distance 1, and its origin is (0.6, -0.6, 0.2), not a normalised vector.
        // Its right vector is perpendicular to the normal: 0.6 * 0.6 - 0.6 * 0.6 = 0.
        const vek::Frame<float> frame = GeometrySlicer::MakePlaneFrame(c.normal, c.distance);
        EXPECT_NEAR(0.0f, GetLength(frame.GetRight() - c.right), 1e-6f);
        EXPECT_NEAR(0.0f, GetLength(frame.GetOrigin() - c.origin), 1e-6f);
        if (GetLength(c.up) > 0.0f) {
            EXPECT_NEAR(0.0f, GetLength(frame.GetUp() - c.up), 1e-6f);
            EXPECT_NEAR(0.0f, GetLength(frame.GetNormal() - c.frameNormal), 1e-6f);
        } else {
            // Two unit vectors have a dot product of 1 only when they point the same way.
            EXPECT_NEAR(1.0f, Dot(frame.GetNormal(), vek::GetNormalized(c.normal)), 1e-6f);
        }
    }
    try {
        // A zero normal leaves no direction for the right vector, so the error the caller sees
        // names i_right rather than the normal.
        GeometrySlicer::MakePlaneFrame(Vector3(0.0f, 0.0f, 0.0f), 1.0f);
        ADD_FAILURE() << "a zero normal made a frame";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string("i_right can't have zero length."), error.what());
    }
}

TEST(GeometrySlicer, VisitWithoutPlaneThrowsAndQueuesNothing)
{
    GeometrySlicer slicer;
    auto root = vek::scenegraph::Subtree::Create();
    root->AddChild(Node(SharedSource(UnitCube())));
    // The check has to hold on both ways in: through a subtree and directly on a geometry node.
    for (const std::function<void()>& visit :
         std::vector<std::function<void()>>{[&] { root->Accept(slicer); }, [&] { (*root->begin())->Accept(slicer); }}) {
        try {
            visit();
            ADD_FAILURE() << "visited without a plane";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(std::string("Cutting plane has not been set yet"), error.what());
        }
        // The exception must come before anything is queued, or a later caller would find a result
        // for a visit that failed.
        EXPECT_EQ(0u, slicer.GetSliceResultCount());
    }
}

TEST(GeometrySlicer, OneResultPerGeometryNode)
{
    GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.0f)));
    auto root = vek::scenegraph::Subtree::Create();
    auto inner = vek::scenegraph::Subtree::Create();
    // Transforms add up along the path: the first inner cube spans z from -0.25 to 0.75 and is
    // still cut, the second is centred at 5.25.
    inner->SetTransform(vek::Matrix<float>::Translate(0.0f, 0.0f, 0.25f));
    root->AddChild(Node(SharedSource(UnitCube())));
    root->AddChild(inner);
    inner->AddChild(Node(SharedSource(UnitCube())));
    inner->AddChild(Node(SharedSource(UnitCube()), vek::Matrix<float>::Translate(0.0f, 0.0f, 5.0f)));
    root->Accept(slicer);
    // The two subtrees add no results of their own, and a node that misses the plane still gets
    // one. The count is read straight after the visit, without waiting for anything.
    EXPECT_EQ(3u, slicer.GetSliceResultCount());
    std::vector<std::size_t> contours;
    for (int index = 0; index < 3; ++index) {
        std::shared_ptr<SliceResult> result;
        ASSERT_TRUE(slicer.GetNextSliceResult(result));
        contours.push_back(result->GetContourCount());
    }
    // Sorted because the order of the results is not part of what is tested.
    std::sort(contours.begin(), contours.end());
    // The third node, lifted to z = 5.25, misses the plane.
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 1}), contours);
    auto untouched = std::make_shared<SliceResult>();
    const auto before = untouched;
    // With the queue empty the call returns false and leaves the caller's pointer as it was.
    EXPECT_FALSE(slicer.GetNextSliceResult(untouched));
    EXPECT_EQ(before, untouched);
}

TEST(GeometrySlicer, CachedNodeIsCutWhereItWasUntilReset)
{
    GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.0f)));
    auto node = Node(SharedSource(UnitCube()));
    EXPECT_EQ(1u, Slice(slicer, *node).contours.size());
    // The first visit stored the node's triangles in world coordinates, so moving the node changes
    // nothing for this slicer until Reset. The next visit still finds the cube around z = 0.
    node->SetTransform(vek::Matrix<float>::Translate(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(1u, Slice(slicer, *node).contours.size());
    slicer.Reset();
    // The cube now spans 4.5 to 5.5 and is missed. A lost plane would show as an exception rather
    // than as zero contours.
    EXPECT_EQ(0u, Slice(slicer, *node).contours.size()) << "Reset keeps the plane and forgets the old place";
}

TEST(GeometrySlicer, ModeAppliesToLaterVisitsOnly)
{
    GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 1.0f)));
    auto tube = Node(SharedSource(TestSupport::revolve({{1.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {1.0, 2.0}}, true, 32)));
    // No mode was set, so this visit uses the default, which the checks below show to be contours
    // without caps.
    tube->Accept(slicer);
    slicer.SetMode(SlicerMode::ContoursAndCaps);
    std::shared_ptr<SliceResult> result;
    // The result is taken only after the mode has changed, yet must hold both of the tube's
    // contours and no cap.
    ASSERT_TRUE(slicer.GetNextSliceResult(result));
    EXPECT_EQ(2u, result->GetContourCount());
    EXPECT_EQ(0u, result->GetMeshCount());
    // The same node visited in the new mode loses the inner contour and gains a cap for the outer
    // one.
    const Cut later = Slice(slicer, *tube);
    EXPECT_EQ(1u, later.contours.size());
    EXPECT_EQ(1u, later.caps.size());
}

TEST(GeometrySlicer, DestructionWaitsForPendingJobs)
{
    std::shared_ptr<vek::IGeometrySource> source = SharedSource(TestSupport::icosphere(1.0, 5));
    auto root = vek::scenegraph::Subtree::Create();
    for (int index = 0; index < 8; ++index) {
        // The centres run from z = 0 to 0.7, so the plane at 0.3 cuts all eight spheres and every
        // job has real work to do.
        root->AddChild(Node(source, vek::Matrix<float>::Translate(0.0f, 0.0f, 0.1f * index)));
    }
    {
        // The inner block destroys the slicer while the nodes and their source are still alive.
        // Its results are never taken, so jobs may still be running at that point.
        GeometrySlicer slicer;
        slicer.SetMode(SlicerMode::ContoursAndCaps);
        slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.3f)));
        root->Accept(slicer);
        EXPECT_EQ(8u, slicer.GetSliceResultCount());
    }
    // Nothing of the slicer runs on after it: the sanitizer runs see a use after destruction here.
    SUCCEED();
}

namespace {

// Indexed triangles whose one index runs past the vertices.
class BrokenIndexSource : public vek::IGeometrySource
{
public:
    vek::GeometryType GetGeometryType() const override { return vek::GeometryType::Triangles; }
    // Shared vertices mean that the indices written below are what defines the triangle.
    bool HasSharedVertices() const override { return true; }
    std::size_t GetUniqueVertexCount() const override { return 3; }
    std::size_t GetPrimitiveCount() const override { return 1; }
    // Everything is delivered in a single call, so the progress argument is not used. The returned
    // value reports three vertices and one primitive.
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>&,
                                             const vek::GeometrySink& i_sink) const override
    {
        auto indices = i_sink.GetPrimitiveVertices().begin();
        // Three vertices allow the indices 0 to 2, so 7 is out of range.
        for (unsigned int index : {0u, 1u, 7u}) {
            indices.Write(index);
        }
        auto positions = i_sink.GetPosition3D().begin();
        // The positions lie on both sides of z = 0. With valid indices the triangle would be cut,
        // so an empty result can come only from the bad index and not from a miss.
        positions.Write({0.0f, 0.0f, -1.0f});
        positions.Write({1.0f, 0.0f, 1.0f});
        positions.Write({0.0f, 1.0f, 1.0f});
        return vek::GeometryLoadingProgress(3, 1);
    }
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override
    {
        return vek::Flags<vek::VertexAttribute>(vek::VertexAttribute::Position3D);
    }
    vek::Rect<float, 3> GetBounds() const override { return vek::Rect<float, 3>(); }
};

} // namespace

TEST(GeometrySlicer, OutOfRangeIndexGivesAnEmptyResultAndOneError)
{
    // The capture has to exist before the visit to see the error line.
    TestSupport::DefaultLogCapture log;
    GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.0f)));
    auto node = Node(std::make_shared<BrokenIndexSource>());
    EXPECT_TRUE(Slice(slicer, *node).contours.empty());
    const auto lines = log.GetLines();
    // Only lines containing ERROR are counted, so other log output doesn't disturb the test.
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find("ERROR") != std::string::npos; }))
        << log.GetText();
}

TEST(GeometrySlicer, RepeatedCyclesOverSharedNodes)
{
    // One node reached twice per walk: each job has its own visited flags, so both cuts are whole.
    auto root = vek::scenegraph::Subtree::Create();
    auto twice = Node(SharedSource(TestSupport::revolve({{1.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {1.0, 2.0}}, true, 48)));
    // Six branches: the first two share the tube node, the other four each get a cube of their
    // own.
    for (int index = 0; index < 6; ++index) {
        auto branch = vek::scenegraph::Subtree::Create();
        branch->AddChild(index < 2 ? twice : Node(SharedSource(UnitCube()), kToUnitCube));
        root->AddChild(branch);
    }
    GeometrySlicer slicer;
    for (int cycle = 0; cycle < 12; ++cycle) {
        slicer.SetMode(cycle % 2 ? SlicerMode::ContoursAndCaps : SlicerMode::Contours);
        // The plane climbs from z = 0.5 to 1.05 over the twelve cycles. The tube, 2 high, is cut
        // in all of them.
        slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.5f + 0.05f * cycle)));
        // Two walks are queued before any result is taken, so jobs of both may read the same
        // cached node data at once.
        root->Accept(slicer);
        root->Accept(slicer);
        std::size_t contours = 0;
        std::size_t caps = 0;
        std::shared_ptr<SliceResult> result;
        while (slicer.GetNextSliceResult(result)) {
            contours += result->GetContourCount();
            std::shared_ptr<vek::IGeometrySource> cap;
            while (result->GetNextMesh(cap)) {
                // Null entries are skipped, so a cap that failed to fill its outline would show up
                // in the total.
                caps += cap ? 1 : 0;
            }
        }
        // Two walks: per walk the tube twice and four cubes; planes above 1 miss the cubes.
        const bool cubes = 0.5f + 0.05f * cycle < 1.0f;
        // With the cubes a walk gives 2 * 2 + 4 = 8 contours, or 2 * 1 + 4 = 6 in the caps mode;
        // without them 4 and 2. In cycle 10 the plane lies on the cubes' top face at z = 1, which
        // is expected to count as a miss.
        const std::size_t perWalk = cycle % 2 ? 2 * 1 + (cubes ? 4 : 0) : 2 * 2 + (cubes ? 4 : 0);
        EXPECT_EQ(2 * perWalk, contours) << cycle;
        EXPECT_EQ(cycle % 2 ? 2 * perWalk : 0u, caps) << cycle;
        // A Reset after every third cycle lets the cycles run both on cached node data and on data
        // built anew.
        if (cycle % 3 == 2) {
            slicer.Reset();
        }
    }
}

namespace {

// A prism over the polygon from z = -1 to 1, sides split along a diagonal, ends fanned from the first point.
std::shared_ptr<vek::FaceVertexMesh> Prism(const std::vector<std::array<double, 2>>& i_polygon)
{
    TestSupport::ClosedMeshBuilder builder;
    std::vector<std::uint32_t> bottom;
    std::vector<std::uint32_t> top;
    // Entry i of both lists belongs to corner i, which lets the sides below pair them by index.
    for (const auto& corner : i_polygon) {
        bottom.push_back(builder.add({corner[0], corner[1], -1.0}));
        top.push_back(builder.add({corner[0], corner[1], 1.0}));
    }
    const std::size_t n = i_polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The remainder closes the ring: the last corner is joined to the first.
        const std::size_t j = (i + 1) % n;
        // The polygon must be given counter-clockwise seen from above, or the sides face inwards.
        // Both triangles of a side share the diagonal from bottom[i] to top[j], so a cut at z = 0
        // crosses it halfway along the side.
        builder.triangle(bottom[i], bottom[j], top[j]);
        builder.triangle(bottom[i], top[j], top[i]);
    }
    // A fan of n - 2 triangles closes each end, three for five corners. The bottom uses the
    // reverse order so that it faces down.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        builder.triangle(top[0], top[i], top[i + 1]);
        builder.triangle(bottom[0], bottom[i + 1], bottom[i]);
    }
    return builder.finish();
}

} // namespace

TEST(GeometrySlicer, CrossingsCloserThanOneHundredthAreDropped)
{
    // The short side from (0, 0) to (0.005, 0) gives three crossings 0.0025 apart.
    GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 0.0f)));
    // Five vertical edges and five diagonals cross z = 0, which makes the ten crossings. On the
    // short side they lie at x = 0, 0.0025 and 0.005.
    auto node = Node(SharedSource(Prism({{0.0, 0.0}, {0.005, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})));
    const Cut cut = Slice(slicer, *node);
    ASSERT_EQ(1u, cut.contours.size());
    const Contour& contour = *cut.contours[0];
    auto points = contour.GetPointSequence();
    // Ten crossings; the start triangle's own segment is kept whatever its length, later points only when
    // they lie more than 0.01 beyond the last one.
    EXPECT_LT(points.size(), 10u);
    // The sequence doesn't repeat its first point, so it is appended here to have the closing
    // segment measured as well.
    if (contour.GetPolyline().IsClosed()) {
        points.push_back(points.front());
    }
    int shortSegments = 0;
    for (std::size_t index = 1; index < points.size(); ++index) {
        // Squared lengths are compared, so 1e-4 stands for a distance of 0.01. Each comparison
        // adds 0 or 1.
        shortSegments += GetSquaredLength(points[index] - points[index - 1]) <= 1e-4f;
    }
    // One short segment is allowed, because the walk may start in a triangle of the short side,
    // whose own segment is kept.
    EXPECT_LE(shortSegments, 1);
}
