/*
 * Drives the presenting manager against a real axial pane, and in one test a 3D view, to pin down
 * when a safety zone is indexed, visible and drawn. The zones hang on an implant and stay out of
 * the object index until a show request puts them there, and the views' overlay managers then hold
 * a contour presenter for them. The tests follow that chain through repeated requests, a hidden
 * implant, a change of slice, removal from the document and a moving clipping plane. The 2D
 * presenter factory has to be registered before the first request, which the fixture's constructor
 * does.
 */
#include "Clearance/SafetyZonePresentingManager.h"
#include "Clearance/tests/gl/ViewsFixture.h"

#include "Model/Dom/RestorativeSpace.h"
#include "Model/ObjectIndex.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"
#include "ViewPanes/View3d/View3dController.h"

#include <gtest/gtest.h>

#include <memory>

namespace ClearanceGLTest {
namespace {

using ViewPanes::Overlay::ContourPresenter;

class ZonePresentingGLTest : public ViewsFixture
{
protected:
    ZonePresentingGLTest() { presenting.registerView2dPresenterFactory(*axial); }

    // Counts entries by pointer identity, so a zone entered twice would give 2 and not pass as
    // present.
    std::size_t indexed(const std::shared_ptr<Clearance::SafetyZone>& zone) const
    {
        return environment.objectIndex
            ->findAll([&zone](const std::shared_ptr<Model::Dom::Object>& object) { return object == zone; })
            .size();
    }
    // Whether the pane draws the zone's contour.
    bool shown(const std::shared_ptr<Clearance::SafetyZone>& zone) const
    {
        // Asks the scene, not the overlay manager: a hidden zone has no item here while its
        // presenter lives on.
        return axial->getObjectOverlayScene()->findObjectItem(zone) != nullptr;
    }
    ContourPresenter* contourOf(const std::shared_ptr<Clearance::SafetyZone>& zone) const
    {
        // Null means either no presenter or one of another class, so a non-null result also proves
        // the presenter's type.
        return qobject_cast<ContourPresenter*>(axial->getOverlayManager()->findPresenter(zone));
    }

    Clearance::SafetyZonePresentingManager presenting{nullptr};
};

TEST_F(ZonePresentingGLTest, AZoneEntersTheIndexOnceAndShowsWhileARequestIsOutstanding)
{
    const auto zone =
        giveZones(document.upper.implant).getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    ASSERT_NE(zone, nullptr);
    // Attaching the provider to the implant indexes nothing; the first request does that.
    EXPECT_EQ(indexed(zone), 0u);
    EXPECT_FALSE(zone->isVisible());

    // Requests are counted for visibility but not for the index: two shows give one entry and need
    // two hides.
    presenting.showSafetyZone(zone);
    presenting.showSafetyZone(zone);
    EXPECT_EQ(indexed(zone), 1u);
    EXPECT_TRUE(zone->isVisible());

    ContourPresenter* contour = contourOf(zone);
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->getPriority(), ViewPanes::Overlay::OverlayItem::Low);
    EXPECT_EQ(contour->getFillStyle(), ContourPresenter::NoFill);
    EXPECT_EQ(contour->getClippingMode(), ContourPresenter::NoClipping);
    EXPECT_NEAR(contour->getBrushes().at(0).color().alphaF(), 0.25, 0.01);
    EXPECT_TRUE(shown(zone));

    presenting.hideSafetyZone(zone);
    EXPECT_TRUE(zone->isVisible()) << "one request is still outstanding";
    presenting.hideSafetyZone(zone);
    EXPECT_FALSE(zone->isVisible());
    EXPECT_FALSE(shown(zone));
    EXPECT_EQ(indexed(zone), 1u) << "the zone keeps its presenters";
    // The same pointer as before shows that hiding kept the presenter and did not rebuild it.
    EXPECT_EQ(contourOf(zone), contour);

    // There is nothing to compare here; the test passes if null is accepted without a crash.
    presenting.showSafetyZone(nullptr);
    presenting.hideSafetyZone(nullptr);
}

TEST_F(ZonePresentingGLTest, AZoneOfAHiddenScrewWaitsForTheScrew)
{
    const auto zone =
        giveZones(document.upper.implant).getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    // Hidden before the request, so the request has to be remembered: the presenter is made at
    // once, but nothing is drawn.
    document.upper.implant->setVisible(false);
    presenting.showSafetyZone(zone);
    ContourPresenter* contour = contourOf(zone);
    ASSERT_NE(contour, nullptr);
    EXPECT_FALSE(zone->isVisible());
    EXPECT_FALSE(shown(zone));

    // No second show request follows; the outstanding one takes effect through the implant's own
    // visibility.
    document.upper.implant->setVisible(true);
    EXPECT_TRUE(zone->isVisible());
    EXPECT_TRUE(shown(zone));
}

TEST_F(ZonePresentingGLTest, TheContourIsDrawnRedOnTheCurrentSliceAndFollowsIt)
{
    const auto zone =
        giveZones(document.upper.implant).getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    const int slice = axial->getCurrentSlice();
    presenting.showSafetyZone(zone);
    ContourPresenter* contour = contourOf(zone);
    ASSERT_NE(contour, nullptr);
    EXPECT_TRUE(sameFrames(contour->getSliceFrames(), axial->getSliceSet()->getFrames(slice)));

    // The zone reaches 3 mm round the implant's axis at (8, 12): its outline crosses y = 12 at x = 5 and x = 11.
    const QImage shown = picture(*axial, QStringLiteral("zone-contour"));
    const auto isRed = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90; };
    // Searches five pixels in a row, since rounding and line width can move the outline; at 12.5
    // pixels per mm the tolerance is 0.16 mm to each side.
    const auto redNear = [&](const QPoint& at) {
        for (int dx = -2; dx <= 2; ++dx)
            if (isRed(shown.pixel(at + QPoint(dx, 0))))
                return true;
        return false;
    };
    // World (5, 12.5) maps to pixel (113, 144) and (11, 12.5) to (188, 144). The last probe, x =
    // 2, lies 3 mm outside the outline, far beyond the tolerance, and guards against a pane that
    // is red everywhere.
    EXPECT_TRUE(redNear(axialPixel(5, 12.5)));
    EXPECT_TRUE(redNear(axialPixel(11, 12.5)));
    EXPECT_FALSE(redNear(axialPixel(2, 12.5)));

    // The contour pointer from before is used again: the presenter itself must take the new
    // slice's frames.
    axial->setCurrentSlice(slice - 4);
    EXPECT_TRUE(sameFrames(contour->getSliceFrames(), axial->getSliceSet()->getFrames(slice - 4)));
}

TEST_F(ZonePresentingGLTest, AScrewLeavingTheDocumentTakesItsZonesOutOfTheIndex)
{
    auto& provider = giveZones(document.upper.implant);
    const auto implantZone = provider.getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    const auto nerveZone = provider.getSafetyZone(Model::Dom::Nerve::staticMetaObject.className());
    presenting.showSafetyZone(implantZone);
    presenting.showSafetyZone(nerveZone);
    // A zone of the other implant serves as the control: it must survive the removal below.
    const auto lowerZone =
        giveZones(document.lower.implant).getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    presenting.showSafetyZone(lowerZone);
    ASSERT_EQ(indexed(implantZone) + indexed(nerveZone), 2u);

    // Taken after the three zones were indexed, so the curve's removal alone accounts for the
    // difference of one.
    const std::size_t before = environment.objectIndex->size();
    environment.document.getIndex().remove(document.curve);
    EXPECT_EQ(environment.objectIndex->size(), before - 1) << "an object without zones takes only itself out";

    environment.document.getIndex().remove(document.upper.implant);
    EXPECT_EQ(indexed(implantZone) + indexed(nerveZone), 0u);
    EXPECT_EQ(contourOf(implantZone), nullptr);
    EXPECT_EQ(indexed(lowerZone), 1u);
}

TEST_F(ZonePresentingGLTest, TheClipped3dViewDrawsAZoneOnItsClippingPlane)
{
    ViewPanes::View3d::View3dController view3d;
    presenting.registerView3dPresenterFactory(view3d);
    ViewPanes::View3d::Overlay3dPresenterManager* overlay = view3d.getOverlayManager();
    auto& provider = giveZones(document.upper.implant);
    const auto early = provider.getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    // Without a clipping frame the 3D view has no plane to cut the zone with, so it makes no
    // presenter.
    presenting.showSafetyZone(early);
    EXPECT_EQ(overlay->findPresenter(early), nullptr) << "not clipped when the zone came";

    const auto frames = axial->getSliceSet()->getFrames(axial->getCurrentSlice());
    ASSERT_EQ(frames.size(), 1u);
    // From here a newly shown zone gets a contour, cut by the same frame as the axial slice.
    overlay->setClippingFrame(&frames[0]);
    const auto late = provider.getSafetyZone(Model::Dom::Nerve::staticMetaObject.className());
    presenting.showSafetyZone(late);
    auto* contour = qobject_cast<ContourPresenter*>(overlay->findPresenter(late));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->getPriority(), ViewPanes::Overlay::OverlayItem::Low);
    EXPECT_EQ(contour->getFillStyle(), ContourPresenter::NoFill);
    EXPECT_EQ(contour->getClippingMode(), ContourPresenter::NoClipping);
    EXPECT_NEAR(contour->getBrushes().at(0).color().alphaF(), 0.25, 0.01);
    EXPECT_EQ(contour->isVisible(), overlay->isContoursVisible());
    EXPECT_TRUE(sameFrames(contour->getSliceFrames(), frames));

    const auto next = axial->getSliceSet()->getFrames(axial->getCurrentSlice() - 3);
    // Moving the plane must update the existing presenter, while clearing it below must remove the
    // presenter.
    overlay->setClippingFrame(&next[0]);
    EXPECT_TRUE(sameFrames(contour->getSliceFrames(), next));

    overlay->setClippingFrame(nullptr);
    EXPECT_EQ(overlay->findPresenter(late), nullptr);
}

} // namespace
} // namespace ClearanceGLTest
