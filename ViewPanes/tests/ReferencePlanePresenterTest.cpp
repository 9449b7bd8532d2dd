/*
 * Checks the coloured plane that marks a 2D view's current slice in the 3D scene while the mouse
 * is over that view. The presenter follows one view controller at a time: mouse enter and leave
 * put a quad under the shared root and take it away, a slice change replaces it, and
 * referencePlaneUpdated tells listeners to look again. The tests drive real controllers and
 * widgets and read the quads straight from the root.
 */
#include "ViewPanes/View3d/ReferencePlanePresenter.h"

#include "Core/ObjectsPool.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Scan.h"
#include "Model/NavigationService.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ViewPanes::View2d::AxialViewController;
using ViewPanes::View2d::CrossSectionalViewController;
using ViewPanes::View3d::ReferencePlanePresenter;

class ReferencePlaneFixture : public ::testing::Test
{
protected:
    ReferencePlaneFixture()
    {
        // The pool is global while the service is a member of this fixture, so the destructor has
        // to erase the entry before the member dies.
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        document = builder.sliceViewDocument(environment.document, vantorel::JawType::Mandible);
        axialWidget.resize(200, 200);
        crossWidget.resize(200, 200);
        axial = AxialViewController::create();
        cross = CrossSectionalViewController::create();
        axial->setViewWidget(&axialWidget);
        cross->setViewWidget(&crossWidget);
    }
    ~ReferencePlaneFixture() override
    {
        // The presenter goes first, as it may still be tracking a controller. Then the controllers
        // let go of the widgets while both are alive.
        presenter.reset();
        axial->setViewWidget(nullptr);
        cross->setViewWidget(nullptr);
        Core::ObjectsPool::getInstance().erase(&navigation);
    }

    // The quads in the scene: the geometries directly under the root.
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> quads() const
    {
        // Does not descend into nested groups, and returns owning pointers, so a quad taken out of
        // the scene later stays alive for comparison.
        std::vector<std::shared_ptr<vek::scenegraph::Geometry>> found;
        for (const auto& child : *root)
            if (auto geometry = std::dynamic_pointer_cast<vek::scenegraph::Geometry>(child))
                found.push_back(geometry);
        return found;
    }

    static std::shared_ptr<vek::PhongMaterialDescription> materialOf(const vek::scenegraph::Geometry& quad)
    {
        // Null for a material of another kind, so a mismatch shows as a failed check or a null
        // pointer.
        return std::dynamic_pointer_cast<vek::PhongMaterialDescription>(quad.GetMaterialDescription());
    }

    static void hover(ViewPanes::ViewWidget& widget, bool under)
    {
        // No real pointer is involved, so the attribute is set by hand. It comes before the
        // signal, so that a handler asking whether the mouse is over the widget sees the new
        // state.
        widget.setAttribute(Qt::WA_UnderMouse, under);
        if (under)
            emit widget.mouseEnter();
        else
            emit widget.mouseLeave();
    }

    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment environment;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::SliceViewDocument document;
    ViewPanes::ViewWidget axialWidget;
    ViewPanes::ViewWidget crossWidget;
    std::unique_ptr<AxialViewController> axial;
    std::unique_ptr<CrossSectionalViewController> cross;
    std::shared_ptr<vek::scenegraph::Subtree> root = vek::scenegraph::Subtree::Create();
    // Declared after the root because its initialiser uses it. The presenter thus exists before
    // the constructor body makes the controllers.
    std::unique_ptr<ReferencePlanePresenter> presenter = std::make_unique<ReferencePlanePresenter>(root);
};

TEST_F(ReferencePlaneFixture, TheAxialPlaneShowsRedAtTheCurrentSliceWhileTheMouseIsOverTheView)
{
    // Connected before tracking starts, so the signal sent by the start is counted too: 1 for the
    // start, 2 after the mouse enters, 3 after it leaves.
    QSignalSpy updated(presenter.get(), &ReferencePlanePresenter::referencePlaneUpdated);
    presenter->startTrackingView(axial.get());
    EXPECT_TRUE(quads().empty()) << "built, but the mouse is elsewhere";
    EXPECT_EQ(1, updated.count());

    hover(axialWidget, true);
    const auto shown = quads();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(2, updated.count());
    const auto material = materialOf(*shown.front());
    ASSERT_TRUE(material);
    // One material serves both faces, so the plane looks the same from either side.
    EXPECT_EQ(material, shown.front()->GetBackfaceMaterialDescription());
    // The colour comes from the ambient term alone. With black diffuse and specular terms the
    // angle of the light does not change it.
    EXPECT_EQ(vek::Color(1, 0, 0, 1), material->GetAmbientColor());
    EXPECT_EQ(vek::Color(0, 0, 0, 1), material->GetDiffuseColor());
    EXPECT_EQ(vek::Color(0, 0, 0, 1), material->GetSpecularColor());
    EXPECT_FLOAT_EQ(0.25f, material->GetOpacity());
    EXPECT_FLOAT_EQ(0.25f, material->GetOutputScale());
    EXPECT_FLOAT_EQ(0.0f, material->GetSmoothness());
    // The quad lies in the plane of the current slice.
    const double sliceZ = axial->getSliceSet()->getFrames(axial->getCurrentSlice()).front().GetOrigin()[2];
    const vek::Rect<float, 3> bounds = shown.front()->GetBounds();
    // The bounds are in float while the slice position is in double, hence the tolerance.
    EXPECT_NEAR(sliceZ, bounds.GetOrigin()[2], 1e-4);
    // No extent along z: the quad is flat and parallel to the axial slices.
    EXPECT_NEAR(0.0, bounds.GetExtent()[2], 1e-4);

    hover(axialWidget, false);
    EXPECT_TRUE(quads().empty());
    EXPECT_EQ(3, updated.count());
}

TEST_F(ReferencePlaneFixture, ASliceChangeUnderTheMouseReplacesTheQuadAndKeepsIt)
{
    presenter->startTrackingView(axial.get());
    hover(axialWidget, true);
    // Holding the old quad keeps its address in use, so the new one cannot get the same address
    // and pass for the old.
    const auto before = quads();
    ASSERT_EQ(1u, before.size());
    axial->setCurrentSlice(axial->getCurrentSlice() + 4);
    const auto after = quads();
    ASSERT_EQ(1u, after.size());
    EXPECT_NE(before.front(), after.front());
    // Read after the change, so it is the height of the new slice.
    const double sliceZ = axial->getSliceSet()->getFrames(axial->getCurrentSlice()).front().GetOrigin()[2];
    EXPECT_NEAR(sliceZ, after.front()->GetBounds().GetOrigin()[2], 1e-4);
}

TEST_F(ReferencePlaneFixture, TrackingTheCrossSectionalViewDropsTheRedQuadForABlueOne)
{
    presenter->startTrackingView(axial.get());
    hover(axialWidget, true);
    // Only the attribute is set and no enter signal is sent: the presenter must ask the widget
    // itself when tracking starts.
    crossWidget.setAttribute(Qt::WA_UnderMouse, true);
    presenter->startTrackingView(cross.get());
    const auto shown = quads();
    // One quad and not two: changing views has removed the axial one.
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(vek::Color(0, 0, 1, 1), materialOf(*shown.front())->GetAmbientColor());

    // The axial view's connections are cut.
    QSignalSpy updated(presenter.get(), &ReferencePlanePresenter::referencePlaneUpdated);
    // Were the presenter still connected, leaving the axial view would take away the blue quad,
    // and the slice change would send an update.
    hover(axialWidget, false);
    axial->setCurrentSlice(axial->getCurrentSlice() + 1);
    EXPECT_EQ(0, updated.count());
    EXPECT_EQ(1u, quads().size());
}

TEST_F(ReferencePlaneFixture, StoppingRemovesTheQuadSilentlyAndShowingTwiceSignalsOnce)
{
    presenter->startTrackingView(axial.get());
    // Connected after the start, so the signal of the start is not in the count.
    QSignalSpy updated(presenter.get(), &ReferencePlanePresenter::referencePlaneUpdated);
    hover(axialWidget, true);
    // The quad is already shown, so the second enter neither adds another nor signals.
    hover(axialWidget, true);
    EXPECT_EQ(1, updated.count());
    presenter->stopTrackingView();
    EXPECT_TRUE(quads().empty());
    // Still 1: listeners do not hear of the removal when tracking stops.
    EXPECT_EQ(1, updated.count());
    // With the connections cut, entering the view must not bring the quad back.
    hover(axialWidget, true);
    EXPECT_TRUE(quads().empty()) << "no longer tracking";
}

using ReferencePlaneDeathTest = ReferencePlaneFixture;

TEST_F(ReferencePlaneDeathTest, ANullViewIsFatal)
{
    // The cast gives the null pointer a type, so that the compiler can tell which kind of view is
    // meant.
    EXPECT_DEATH(presenter->startTrackingView(static_cast<AxialViewController*>(nullptr)),
                 "ReferencePlanePresenter: view controller is null!");
}

TEST_F(ReferencePlaneDeathTest, ASliceOfSeveralFramesIsFatal)
{
    // A panoramic set along a bent curve has one slice of several planar pieces.
    const auto bent = builder.panoramicCurve(QStringLiteral("Bent"), {{2, 8, 6}, {12, 16, 6}, {22, 8, 6}});
    // Replaces the view's own slices by a set whose curve turns at its middle point.
    cross->setSliceSet(VekComponents::SliceSetFactory::createPanoramicXray(
        document.scan->getImageBlock(), document.scan->getPhysicalOrigin(), 0.0, bent->getCurve()->GetPolyline()));
    // Makes sure that slice 0 really has several frames, so that the death below has the intended
    // cause.
    ASSERT_GT(cross->getSliceSet()->getFrames(0).size(), 1u);
    // One quad can lie in one plane only, so a slice made of several planes is refused rather than
    // shown in part.
    EXPECT_DEATH(presenter->startTrackingView(cross.get()), "ReferencePlanePresenter: single frame is expected");
}

} // namespace
