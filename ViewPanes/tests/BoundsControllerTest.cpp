/*
 * Checks how a BoundsController joins the bounds of a view's scene tree with the points of visible
 * 3D distance measurements, and when it reports a change. The fixture holds the document
 * environment, a view on an initially empty root, and the list of boxes received from
 * boundsChanged. A test calls makeController() at the point where recording should begin; later
 * edits to the document or the scene append to that list. Most checks are about how many boxes
 * arrived and what the last one was, so the order of the edits matters.
 */
#include "ViewPanes/View3d/BoundsController.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Scan.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/TestVolumes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/view3d/View3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ViewPanes::View3d::BoundsController;
using BoxD = vek::Rect<double, 3>;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

BoxD boxOf(PointD origin, VectorD extent)
{
    return BoxD(origin, extent);
}

// A view drawing an empty root; the bounds controller made after the view got it.
class BoundsFixture : public ::testing::Test
{
protected:
    // The body runs after all member initialisers, so root already exists here although it is
    // declared below view.
    BoundsFixture() { view.SetSceneTree(root); }

    // Connecting comes after construction, so a box emitted by the constructor itself would not be
    // recorded.
    void makeController()
    {
        controller = std::make_unique<BoundsController>(view);
        QObject::connect(controller.get(), &BoundsController::boundsChanged,
                         [this](vek::Rect<double, 3> bounds) { emitted.push_back(bounds); });
    }

    // Needs at least one recorded box, since back() on an empty vector is undefined; the tests
    // assert the count first.
    BoxD lastEmitted() const { return emitted.back(); }
    int emittedCount() const { return static_cast<int>(emitted.size()); }

    // A closed cube of the side around the point, straight under the root.
    std::shared_ptr<vek::scenegraph::Geometry> addCube(double side, const PointD& centre)
    {
        auto mesh = TestViews::cubeMesh(side);
        auto node = vek::scenegraph::Geometry::Create(
            vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(vek::CalculateFlatNormals(*mesh))), nullptr);
        // The cube is placed before it gets its parent, so it joins the root already at its final
        // position.
        node->SetTransform(vek::Matrix<float>::Translate(float(centre[0]), float(centre[1]), float(centre[2])));
        node->SetParent(root);
        return node;
    }

    // Uses EXPECT instead of ASSERT because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measure(const PointD& first, const PointD& second)
    {
        auto measurement = builder.measurement3D(QStringLiteral("m"), first, second);
        EXPECT_TRUE(TestViews::DocumentBuilder::add(env.document, {measurement}));
        return measurement;
    }

    ViewPanesTests::ViewsEnvironment env;
    TestViews::DocumentBuilder builder;
    vek::view3d::View3D view;
    // Kept here as well as in the view, so cubes can still be hung under it after the view has
    // been given another root.
    std::shared_ptr<vek::scenegraph::Subtree> root = vek::scenegraph::Subtree::Create();
    std::unique_ptr<BoundsController> controller;
    std::vector<BoxD> emitted;
};

TEST_F(BoundsFixture, WithoutAScanTheVolumeIsTheSceneBoundsAndWithOneItIsTheScansBox)
{
    // Side 2 around (1, 1, 1) spans 0 to 2 on each axis, and is in the scene before the controller
    // exists.
    addCube(2.0, PointD(1, 1, 1));
    makeController();
    EXPECT_EQ(boxOf(PointD(0, 0, 0), VectorD(2, 2, 2)), controller->get3dBounds());
    EXPECT_EQ(controller->get3dBounds(), controller->getScanBounds());

    const auto scan = builder.scan(4.0);
    ASSERT_TRUE(env.document.getIndex().add(scan));
    // The cube starts at z = 0 and the scan's box at 3.75, so an exact match of the origin shows
    // that the scene is not joined into the scan bounds.
    const BoxD scanBox = controller->getScanBounds();
    EXPECT_EQ(scan->getPhysicalOrigin(), scanBox.GetOrigin());
    EXPECT_EQ(scan->getImageBlock()->GetPhysicalBounds().GetExtent(), scanBox.GetExtent());
    EXPECT_EQ(4.0 - 0.25, scanBox.GetOrigin()[2]);
}

TEST_F(BoundsFixture, AnEmptySceneWithoutSpaceMeasurementsEmitsNothing)
{
    makeController();
    EXPECT_TRUE(controller->get3dBounds().IsEmpty());
    // Neither a surface nor a 2D measurement contributes to the box, so both adding and hiding
    // them must stay silent.
    const auto family = builder.implantFamily(QStringLiteral("implant"), PointD(40, 40, 40));
    const auto flat = builder.measurement2D(QStringLiteral("flat"), vantorel::SliceSetType::Axial, PointD(0, 0, 0),
                                            PointD(50, 0, 0), 0.0);
    ASSERT_TRUE(TestViews::DocumentBuilder::add(env.document, {family.implant, flat}));
    flat->setVisible(false);
    family.implant->setVisible(false);
    EXPECT_EQ(0, emittedCount());
}

TEST_F(BoundsFixture, SpaceMeasurementsGrowTheBoxAndHidingOnlyRecalculatesFromAFace)
{
    makeController();
    const auto outer = measure(PointD(0, 0, 0), PointD(10, 10, 10));
    ASSERT_EQ(1, emittedCount());
    EXPECT_EQ(boxOf(PointD(0, 0, 0), VectorD(10, 10, 10)), lastEmitted());

    const auto inner = measure(PointD(2, 3, 4), PointD(5, 6, 7));
    EXPECT_EQ(1, emittedCount()) << "points inside the box change nothing";

    // The inner points lie between 2 and 7 while the box runs from 0 to 10. They touch no face, so
    // taking them away cannot shrink it.
    inner->setVisible(false);
    EXPECT_EQ(1, emittedCount()) << "hiding points strictly inside the box emits nothing";
    inner->setVisible(true);
    EXPECT_EQ(1, emittedCount());

    // Both outer points are corners of the box. What remains runs from (2, 3, 4) to (5, 6, 7), an
    // extent of 3 on each axis.
    outer->setVisible(false);
    ASSERT_EQ(2, emittedCount()) << "a point on a face recalculates";
    EXPECT_EQ(boxOf(PointD(2, 3, 4), VectorD(3, 3, 3)), lastEmitted());

    // Moving a point always recalculates, also within the box.
    Model::Dom::PointOnObject moved = inner->getPoint(1);
    // Only x changes, from 5 to 9, so the box becomes 9 - 2 = 7 wide and stays 3 in y and z.
    moved.position = PointD(9, 6, 7);
    inner->setPoint(1, moved);
    ASSERT_EQ(3, emittedCount());
    EXPECT_EQ(boxOf(PointD(2, 3, 4), VectorD(7, 3, 3)), lastEmitted());

    // Removing the last visible measurement must still emit, with an empty box, so that listeners
    // drop the old one.
    env.document.getIndex().remove(inner);
    ASSERT_EQ(4, emittedCount());
    EXPECT_TRUE(lastEmitted().IsEmpty());
}

TEST_F(BoundsFixture, SceneChangesJoinTheMeasurementsUnderTheRootsTransform)
{
    const auto measurement = measure(PointD(-4, 0, 0), PointD(-2, 0, 0));
    makeController();
    EXPECT_EQ(0, emittedCount()) << "construction emits to nobody";
    root->SetTransform(vek::Matrix<float>::Translate(0, 0, 10));
    addCube(2.0, PointD(1, 1, 1));
    // The root's move and the new cube may each emit, so only a lower bound on the count is
    // checked.
    ASSERT_GE(emittedCount(), 1);
    // The root's shift puts the cube at z 10 to 12 but leaves the measurement at z = 0. The union
    // runs from x = -4 to 2, y = 0 to 2 and z = 0 to 12.
    EXPECT_EQ(boxOf(PointD(-4, 0, 0), VectorD(6, 2, 12)), lastEmitted());
    EXPECT_EQ(lastEmitted(), controller->get3dBounds());
    measurement->setVisible(false);
    EXPECT_EQ(boxOf(PointD(0, 0, 10), VectorD(2, 2, 2)), lastEmitted());
}

TEST_F(BoundsFixture, TheSubscriptionEndsOnTheRootItWasMadeFor)
{
    makeController();
    // The controller subscribed to the first root, so it has to unsubscribe from that one and not
    // from the view's current tree.
    view.SetSceneTree(vek::scenegraph::Subtree::Create());
    controller.reset();
    // The old root raises into no handler any more.
    addCube(2.0, PointD(0, 0, 0));
    // Getting here without a crash is the whole check.
    SUCCEED();
}

} // namespace
