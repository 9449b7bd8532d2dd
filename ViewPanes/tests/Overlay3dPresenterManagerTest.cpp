/*
 * Checks which overlay items the 3D view holds as the clipping frame and the camera change.
 * Without a frame the manager presents 3D measurements; with one it presents contours of the
 * implant parts instead, visible only while the camera faces the cut side. The fixture fills a
 * document and counts the manager's signals, and the tests reset these counters just before the
 * step they examine. Moving the frame keeps the presenters, but a change of visibility replaces
 * them, so presenter pointers must be fetched again after it.
 */
#include "ViewPanes/View3d/Overlay3dPresenterManager.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Tube.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/View3d/DistanceMeasurement3DPresenter.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanes::Overlay::ContourPresenter;
using ViewPanes::Overlay::ObjectOverlayItem;
using ViewPanes::Overlay::OverlayItem;
using ViewPanes::View3d::Overlay3dPresenterManager;
using FrameD = vek::Frame<double>;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

// A frame at height z whose normal points up, towards the default camera.
FrameD facingFrame(double z)
{
    // From -20 with a size of 40 the frame spans -20 to 20 in x and y, wide enough for the
    // implants at x 0 and 6. The x axis crossed with the y axis gives the normal (0, 0, 1).
    return FrameD(PointD(-20, -20, z), VectorD(1, 0, 0), VectorD(0, 1, 0), 40.0, 40.0);
}

// A frame facing along x, the camera's z axis mapped by the inverse of the returned view transform to a direction
// whose x is the threshold exactly (the search settles the last bit of the length).
vek::Matrix<double> viewAtThreshold()
{
    // With x at 1e-6, a unit vector (x, 0, z) needs z = sqrt(1 - x * x), and x * x is 1e-12.
    const double z0 = std::sqrt(1.0 - 1e-12);
    for (int stepZ = -16; stepZ <= 16; ++stepZ)
        for (int stepX = -16; stepX <= 16; ++stepX) {
            // The steps are about as small as doubles allow: neighbours near 1e-6 are some 2.1e-22
            // apart, and those just below 1 some 1.1e-16. The two loops try up to 33 * 33 = 1089
            // candidates.
            const double x = 1e-6 + stepX * 1e-22;
            const double z = z0 + stepZ * 1e-16;
            const vek::Matrix<double> view =
                vek::Matrix<double>(PointD(0, 0, 0), VectorD(1, 0, 0), VectorD(0, 1, 0), VectorD(x, 0, z)).GetInverse();
            // Inverting twice rounds, so the result can differ from (x, 0, z) in the last bits.
            // The candidate is therefore judged by the direction that comes out, not by the one
            // put in.
            const VectorD direction = view.GetInverse() * VectorD(0, 0, 1);
            // The exact comparison is intended: a value one bit above the threshold would count as
            // facing and test the wrong case.
            if (direction[0] / vek::GetLength(direction) == 1e-6)
                return view;
        }
    // The identity gives the direction (0, 0, 1) with x 0, so if the search finds nothing, the
    // ASSERT in the calling test fails instead of passing on a wrong view.
    return vek::Matrix<double>();
}

// The y axis crossed with the z axis gives the normal (1, 0, 0), so its dot product with a
// direction is just that direction's x, the value the search above settles.
FrameD sideFrame()
{
    return FrameD(PointD(0, -20, -20), VectorD(0, 1, 0), VectorD(0, 0, 1), 40.0, 40.0);
}

// A rotation of the camera by the angle (radians) about the x axis.
vek::Matrix<double> turned(double angle)
{
    return vek::Matrix<double>::Rotate(VectorD(1, 0, 0), angle);
}

class Overlay3dFixture : public ::testing::Test
{
protected:
    Overlay3dFixture()
    {
        // With false, the implant and abutment are expected to be hatched later; the implant built
        // with true is expected to be solid. Only the implant of the second family is kept, which
        // makes four objects that can get a contour.
        family = builder.implantFamily(QStringLiteral("unspecified"), PointD(0, 0, 2), false);
        specified = builder.implantFamily(QStringLiteral("specified"), PointD(6, 0, 2), true).implant;
        measurement = builder.measurement3D(QStringLiteral("measurement"), PointD(0, 0, 0), PointD(4, 0, 0));
        bone = builder.cube(QStringLiteral("bone"), 4.0);
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(TestViews::DocumentBuilder::add(
            env.document, {family.implant, family.abutment, family.restorativeSpace, specified, measurement, bone}));
        // Connected after the document is filled, so signals sent during the filling are not
        // counted.
        QObject::connect(&manager, &Overlay3dPresenterManager::itemAdded, [this](ObjectOverlayItem*) { ++added; });
        QObject::connect(&manager, &Overlay3dPresenterManager::itemRemoved, [this](ObjectOverlayItem*) { ++removed; });
        QObject::connect(&manager, &Overlay3dPresenterManager::clippingFrameChanged,
                         [this](std::vector<FrameD>) { ++frameSignals; });
    }

    // Returns null both when the object has no presenter and when its presenter is of another
    // class.
    ContourPresenter* contourOf(const std::shared_ptr<Object>& object) const
    {
        return qobject_cast<ContourPresenter*>(manager.findPresenter(object));
    }

    ViewPanesTests::ViewsEnvironment env;
    TestSupport::PublishedTaskManager tasks{2};
    TestViews::DocumentBuilder builder;
    TestViews::ImplantFamily family;
    std::shared_ptr<Model::Dom::Implant> specified;
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement;
    std::shared_ptr<Model::Dom::Bone> bone;
    int added = 0;
    int removed = 0;
    int frameSignals = 0;
    // Declared last, so it is built after the document environment and the task manager and
    // destroyed before them. The counters its signals write to also outlive it. Keep it last when
    // adding members.
    Overlay3dPresenterManager manager;
};

TEST_F(Overlay3dFixture, WithoutAFrameOnlyTheSpaceMeasurementIsPresented)
{
    manager.reloadItems();
    EXPECT_NE(nullptr,
              qobject_cast<ViewPanes::View3d::DistanceMeasurement3DPresenter*>(manager.findPresenter(measurement)));
    EXPECT_EQ(OverlayItem::High, manager.findPresenter(measurement)->getPriority());
    for (const std::shared_ptr<Object>& object : std::vector<std::shared_ptr<Object>>{
             family.implant, family.abutment, family.restorativeSpace, specified, bone})
        EXPECT_EQ(nullptr, manager.findPresenter(object)) << object->getName().toStdString();
    EXPECT_EQ(nullptr, manager.getClippingFrame());
    EXPECT_FALSE(manager.isContoursVisible());
}

TEST_F(Overlay3dFixture, AFacingFrameBringsVisibleContoursAndTakesTheMeasurementAway)
{
    // Loading without a frame first gives the measurement a presenter, so that setting the frame
    // has one to remove.
    manager.reloadItems();
    frameSignals = 0;
    added = removed = 0;
    const FrameD frame = facingFrame(1.0);
    manager.setClippingFrame(&frame);

    // One reload: every presenter is made once.
    EXPECT_EQ(4, added) << "the implant family and the specified implant";
    EXPECT_EQ(1, removed) << "the measurement's";
    EXPECT_EQ(nullptr, manager.findPresenter(measurement));
    EXPECT_EQ(nullptr, manager.findPresenter(bone)) << "bones are not outlined over the 3D view";
    ASSERT_EQ(1, frameSignals);
    ASSERT_TRUE(manager.isContoursVisible());
    ASSERT_NE(nullptr, manager.getClippingFrame());
    EXPECT_EQ(frame.GetOrigin(), manager.getClippingFrame()->GetOrigin());

    struct Expected
    {
        std::shared_ptr<Object> object;
        ContourPresenter::FillStyle fill;
        OverlayItem::Priority priority;
    };
    // The restorative space is solid although it belongs to the unspecified family; of that family
    // only the implant and the abutment are hatched.
    for (const Expected& expected :
         {Expected{family.implant, ContourPresenter::HatchedFill, OverlayItem::Medium},
          Expected{specified, ContourPresenter::SolidFill, OverlayItem::Medium},
          Expected{family.abutment, ContourPresenter::HatchedFill, OverlayItem::Medium},
          Expected{family.restorativeSpace, ContourPresenter::SolidFill, OverlayItem::Medium}}) {
        ContourPresenter* contour = contourOf(expected.object);
        ASSERT_NE(nullptr, contour) << expected.object->getName().toStdString();
        EXPECT_TRUE(contour->isVisible());
        EXPECT_EQ(expected.fill, contour->getFillStyle()) << expected.object->getName().toStdString();
        EXPECT_EQ(expected.priority, contour->getPriority());
        EXPECT_EQ(ContourPresenter::NoClipping, contour->getClippingMode());
        // The size is asserted first because front() on an empty vector is undefined.
        ASSERT_EQ(1u, contour->getSliceFrames().size());
        EXPECT_EQ(frame.GetOrigin(), contour->getSliceFrames().front().GetOrigin());
        // The other parts of the specified family were never added to the document, so its group
        // is left unchecked.
        if (expected.object != specified) {
            EXPECT_FALSE(contour->getDrawableGroupProvider()(*contour).empty()) << "the family draws together";
        }
    }
}

TEST_F(Overlay3dFixture, TheSameFrameAgainDoesNothingAndANewPositionOnlySignals)
{
    const FrameD frame = facingFrame(1.0);
    manager.setClippingFrame(&frame);
    ContourPresenter* before = contourOf(family.implant);
    frameSignals = 0;
    added = removed = 0;

    // A second object with equal values, so the manager has to compare the contents of the frames
    // and not their addresses.
    const FrameD same = facingFrame(1.0);
    manager.setClippingFrame(&same);
    EXPECT_EQ(0, frameSignals);
    EXPECT_EQ(0, added + removed);

    const FrameD next = facingFrame(1.5);
    manager.setClippingFrame(&next);
    EXPECT_EQ(1, frameSignals);
    EXPECT_EQ(0, added + removed);
    // The same pointer as before, so the presenter was updated in place and not remade.
    EXPECT_EQ(before, contourOf(family.implant));
    EXPECT_EQ(1.5, before->getSliceFrames().front().GetOrigin()[2]) << "the frame reaches the existing presenters";
}

TEST_F(Overlay3dFixture, ContoursShowOnlyWhileTheCameraLooksAtTheCutSide)
{
    // Exactly the threshold counts as not facing.
    const vek::Matrix<double> atThreshold = viewAtThreshold();
    const VectorD direction = atThreshold.GetInverse() * VectorD(0, 0, 1);
    // Guards the test itself: unless the dot product is exactly 1e-6, the checks below would not
    // exercise the edge case.
    ASSERT_EQ(1e-6, vek::Dot(direction / vek::GetLength(direction), sideFrame().GetNormal()));
    // The view is set before the frame, so the frame is judged with this camera from the start.
    manager.setViewTransform(atThreshold);
    const FrameD edge = sideFrame();
    manager.setClippingFrame(&edge);
    EXPECT_FALSE(manager.isBackfaceFrame(edge));
    EXPECT_FALSE(manager.isContoursVisible());
    // Contours that face away keep their presenters and are only hidden, unlike after the end of
    // clipping, when the presenters are removed.
    ASSERT_NE(nullptr, contourOf(family.implant));
    EXPECT_FALSE(contourOf(family.implant)->isVisible());
    // The default camera direction (0, 0, 1) is at right angles to the side frame's normal, so the
    // contours stay hidden until the facing frame below flips them.
    manager.setViewTransform(vek::Matrix<double>());

    const FrameD frame = facingFrame(1.0);
    manager.setClippingFrame(&frame);
    EXPECT_TRUE(contourOf(family.implant)->isVisible()) << "the visibility flip remade the presenters";

    struct Turn
    {
        const char* name;
        double angle;
        bool visible;
        int reloads;
    };
    // The frame's normal is the z axis, so after a turn about x its dot product with the camera
    // direction is cos(angle): about 0.96, -0.42, -0.99 and 1.00 for the four rows. Only the
    // second and the fourth change the visibility, and each of those costs one reload.
    const Turn turns[] = {
        {"a small turn keeps the sign", 0.3, true, 0},
        {"turning past the edge hides every contour", 2.0, false, 1},
        {"further on, still hidden", 3.0, false, 0},
        {"turning back shows them again", 0.1, true, 1},
    };
    for (const Turn& turn : turns) {
        added = 0;
        manager.setViewTransform(turned(turn.angle));
        EXPECT_EQ(turn.visible, manager.isContoursVisible()) << turn.name;
        // One reload makes four presenters: three for the unspecified family and one for the
        // specified implant.
        EXPECT_EQ(turn.reloads * 4, added) << turn.name;
        for (const std::shared_ptr<Object>& object :
             std::vector<std::shared_ptr<Object>>{family.implant, family.abutment, family.restorativeSpace, specified})
            EXPECT_EQ(turn.visible, contourOf(object)->isVisible()) << turn.name;
    }
    added = 0;
    manager.setViewTransform(turned(0.1));
    EXPECT_EQ(0, added) << "the same transform again";
}

TEST_F(Overlay3dFixture, EndingClippingRemovesTheContoursAndBringsTheMeasurementBack)
{
    const FrameD frame = facingFrame(1.0);
    manager.setClippingFrame(&frame);
    // Added while measurements are not presented, this one must get its presenter later, when the
    // clipping ends.
    const auto added3d = builder.measurement3D(QStringLiteral("added while clipped"), PointD(1, 1, 1), PointD(2, 2, 2));
    ASSERT_TRUE(TestViews::DocumentBuilder::add(env.document, {added3d}));
    EXPECT_EQ(nullptr, manager.findPresenter(added3d));

    frameSignals = 0;
    added = removed = 0;
    manager.setClippingFrame(nullptr);
    // Ending the clipping sends no clippingFrameChanged, although getClippingFrame() turns null.
    EXPECT_EQ(0, frameSignals);
    EXPECT_EQ(4, removed);
    EXPECT_EQ(2, added) << "both measurements, in one reload";
    EXPECT_EQ(nullptr, manager.getClippingFrame());
    EXPECT_EQ(nullptr, manager.findPresenter(family.implant));
    EXPECT_NE(nullptr, manager.findPresenter(measurement));
    EXPECT_NE(nullptr, manager.findPresenter(added3d));

    added = removed = 0;
    // Clearing a frame that is already cleared must not reload anything.
    manager.setClippingFrame(nullptr);
    EXPECT_EQ(0, added + removed);
}

TEST(Overlay3dManagerLog, SaysItWasCreated)
{
    ViewPanesTests::ViewsEnvironment env;
    // The capture has to exist before the manager, because the message is written while the
    // manager is constructed.
    TestSupport::LogCapture4cplus log;
    Overlay3dPresenterManager manager;
    const auto lines = log.find("Overlay3dPresenterManager: created.");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(20000, lines.front().level);
}

} // namespace
