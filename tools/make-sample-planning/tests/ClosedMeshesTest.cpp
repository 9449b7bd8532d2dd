/*
 * Checks the mesh builders in two steps. Simple solids are first compared with volumes worked out
 * by hand; then the surfaces of the small sample are measured against the phantom's own shapes, to
 * show that meshes and scan describe the same anatomy. The arch's project and place link the two,
 * turning points into arc length and sideways offset and back. expectClosed serves both tests.
 */
#include "tools/make-sample-planning/ClosedMeshes.h"
#include "tools/make-sample-planning/Phantom.h"
#include "tools/make-sample-planning/SampleContent.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace SamplePlanningTest {
namespace {

using SamplePlanning::Phantom;

const double kPi = 3.14159265358979323846;

// Closed and consistently oriented: every directed edge once, and its reverse once.
void expectClosed(const vek::FaceVertexMesh& mesh)
{
    // Counts how often each directed edge, from one vertex index to another, occurs; corners 0, 1,
    // 2 give the edges 0-1, 1-2 and 2-0.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t index = 0; index < mesh.GetNumTriangles(); ++index) {
        const auto& triangle = mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner)
            ++edges[{triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3)}];
    }
    // A count of two means that two triangles run along an edge in the same direction, so one of
    // them is turned over. A missing reverse means a hole. The assertions end this function alone,
    // and the calling test goes on.
    for (const auto& edge : edges) {
        ASSERT_EQ(1, edge.second) << edge.first.first << "-" << edge.first.second;
        ASSERT_EQ(1u, edges.count({edge.first.second, edge.first.first}))
            << edge.first.first << "-" << edge.first.second;
    }
}

TEST(ClosedMeshesTest, RevolvedAndSweptShapesAreClosedOutwardAndOfTheirVolume)
{
    const int segments = 64;
    // Area of the regular 64-sided polygon inscribed in the unit circle, about 3.1365 rather than
    // π. The cylinder of radius 2 and height 5 thus encloses 62.731 mm³; the true circle's 62.832
    // would miss the tolerance of 1e-3.
    const double polygon = 0.5 * segments * std::sin(2.0 * kPi / segments);

    // The outline points are radius and height. This outline starts and ends on the axis, so
    // turning it encloses a solid; the sleeve further down stays off the axis and passes true
    // instead.
    const auto cylinder = SamplePlanning::revolve({{0.0, 0.0}, {2.0, 0.0}, {2.0, 5.0}, {0.0, 5.0}}, false, segments);
    expectClosed(*cylinder);
    EXPECT_NEAR(polygon * 4.0 * 5.0, SamplePlanning::enclosedVolume(*cylinder), 1e-3);

    // Given top down, the same solid.
    const auto flipped = SamplePlanning::revolve({{0.0, 5.0}, {2.0, 5.0}, {2.0, 0.0}, {0.0, 0.0}}, false, segments);
    EXPECT_NEAR(polygon * 4.0 * 5.0, SamplePlanning::enclosedVolume(*flipped), 1e-3);

    // A ring between radius 2 and radius 3, hence 3² − 2² = 5 in the expected volume.
    const auto sleeve = SamplePlanning::revolve({{2.0, 0.0}, {3.0, 0.0}, {3.0, 4.0}, {2.0, 4.0}}, true, segments);
    expectClosed(*sleeve);
    EXPECT_NEAR(polygon * (9.0 - 4.0) * 4.0, SamplePlanning::enclosedVolume(*sleeve), 1e-3);

    // A square of 2 × 2 mm centred on the arch: by Pappus, its area times the length swept.
    const SamplePlanning::Arch arch;
    // The offsets run from −1 to 1, which puts the centroid on the arch, so the length swept is
    // the arch's own: 60 − 10 = 50 mm, times 4 mm², gives 200 mm³.
    const auto bar =
        SamplePlanning::sweepAlongArch(arch, {{-1.0, 0.0}, {1.0, 0.0}, {1.0, 2.0}, {-1.0, 2.0}}, 10.0, 60.0, 1.0);
    expectClosed(*bar);
    EXPECT_NEAR(4.0 * 50.0, SamplePlanning::enclosedVolume(*bar), 0.05);

    // An outline that is not convex (the guide's) is capped as well.
    const auto shell = SamplePlanning::sweepAlongArch(
        arch, {{-3.0, 0.0}, {-2.0, 0.0}, {-2.0, 2.0}, {2.0, 2.0}, {2.0, 0.0}, {3.0, 0.0}, {3.0, 3.0}, {-3.0, 3.0}},
        10.0, 60.0, 1.0);
    expectClosed(*shell);
    // The 6 × 3 outline less its 4 × 2 channel leaves 10 mm², so 500 mm³ over 50 mm. A cap that
    // also covered the channel would not fit this volume or the edge check.
    EXPECT_NEAR((6.0 * 3.0 - 4.0 * 2.0) * 50.0, SamplePlanning::enclosedVolume(*shell), 0.2);

    // The first outline starts at radius 1 but ends on the axis, and the second has two points and
    // so no area; both have to be refused.
    EXPECT_THROW(SamplePlanning::revolve({{1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}, false, 8), std::invalid_argument);
    EXPECT_THROW(SamplePlanning::sweepAlongArch(arch, {{0.0, 0.0}, {1.0, 0.0}}, 0.0, 1.0, 1.0), std::invalid_argument);
}

// The surfaces are made from the shapes that the scan is sampled from: their points lie on the shapes' borders.
TEST(ClosedMeshesTest, SampleSurfacesLieOnThePhantomsBorders)
{
    const Phantom phantom;
    const SamplePlanning::SampleContent content =
        SamplePlanning::makeSampleContent(phantom, SamplePlanning::SampleSize::Small);
    const SamplePlanning::Arch& arch = phantom.getArch();

    // Projects each point to its arc length s and offset u. The shape's width and height terms add
    // up to 1 on its border, less inside and more outside, so the test fails for a point on either
    // side.
    const auto onBorder = [&arch](const vek::FaceVertexMesh& mesh, const SamplePlanning::SuperEllipse& shape) {
        for (const auto& point : mesh.GetPoints()) {
            double s = 0.0;
            double u = 0.0;
            ASSERT_TRUE(arch.project(point[0], point[1], s, u));
            ASSERT_NEAR(1.0, shape.widthTerm(u) + shape.heightTerm(point[2]), 2e-3);
        }
    };
    onBorder(*content.meshes.at(content.bone->Id.GetValue()), phantom.getBone());
    onBorder(*content.meshes.at(content.softTissue->Id.GetValue()), phantom.getSoftTissue());

    // The gum covers the ends of the bone: no end face of the one lies in the plane of the other's.
    const auto arcLengths = [&arch](const vek::FaceVertexMesh& mesh) {
        // Starts as an inverted range, from the full length down to 0, so the first point sets
        // both ends.
        std::pair<double, double> range(arch.getLength(), 0.0);
        for (const auto& point : mesh.GetPoints()) {
            double s = 0.0;
            double u = 0.0;
            arch.project(point[0], point[1], s, u);
            range = {std::min(range.first, s), std::max(range.second, s)};
        }
        return range;
    };
    const auto bone = arcLengths(*content.meshes.at(content.bone->Id.GetValue()));
    const auto gum = arcLengths(*content.meshes.at(content.softTissue->Id.GetValue()));
    // The gum reaches from one end of the arch to the other, while the bone stops kBoneEndInset
    // short at both.
    EXPECT_NEAR(0.0, gum.first, 1e-3);
    EXPECT_NEAR(arch.getLength(), gum.second, 1e-3);
    EXPECT_NEAR(Phantom::kBoneEndInset, bone.first, 1e-3);
    EXPECT_NEAR(arch.getLength() - Phantom::kBoneEndInset, bone.second, 1e-3);
    // Halfway into the inset, on the arch's centre line: beyond the bone's end but still within
    // the gum.
    const vek::Point<double, 3> pastTheBone = arch.place(Phantom::kBoneEndInset / 2, 0.0, 27.0);
    EXPECT_EQ(Phantom::kSoftTissue, phantom.valueAt(pastTheBone[0], pastTheBone[1], pastTheBone[2]))
        << "the scan agrees: gum where the bone has ended";

    // Tooth i of the content is compared with tooth i of the phantom, so both lists must keep the
    // same order. The tooth's axis is vertical, which makes the horizontal distance from it the
    // radius at that height.
    for (std::size_t index = 0; index < content.teeth.size(); ++index) {
        const SamplePlanning::Tooth& tooth = phantom.getTeeth()[index];
        const vek::Point<double, 3> axis = arch.place(tooth.s, 0.0, 0.0);
        for (const auto& point : content.meshes.at(content.teeth[index]->Id.GetValue())->GetPoints())
            ASSERT_NEAR(tooth.radiusAt(point[2]), std::hypot(point[0] - axis[0], point[1] - axis[1]), 1e-4);
    }
    // The nerve is a round tube following the arch at a constant height, so offset and height
    // difference together give its radius.
    for (const auto& nerve : content.nerves) {
        for (const auto& point : content.meshes.at(nerve->Id.GetValue())->GetPoints()) {
            double s = 0.0;
            double u = 0.0;
            ASSERT_TRUE(arch.project(point[0], point[1], s, u));
            ASSERT_NEAR(Phantom::kNerveRadius, std::hypot(u, point[2] - Phantom::kNerveHeight), 2e-3);
        }
    }
    // Covers every mesh of the sample, including those without a border check above. A mesh with
    // all its triangles reversed would still pass expectClosed, hence the separate test for a
    // positive volume; the trace names the object's id on failure.
    for (const auto& mesh : content.meshes) {
        SCOPED_TRACE(mesh.first);
        expectClosed(*mesh.second);
        EXPECT_GT(SamplePlanning::enclosedVolume(*mesh.second), 0.0);
    }
}

} // namespace
} // namespace SamplePlanningTest
