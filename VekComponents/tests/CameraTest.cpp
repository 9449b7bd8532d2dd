/*
 * Pins down the observable contract of the camera and of the controller that fits a fixed viewing
 * volume around given bounds. The camera tests set zoom and transform through both the Qt-style
 * and the engine-style setters, then read them back through either interface. Changes are counted
 * twice, by a spy on the Qt signal and by a small listener on the engine events, because the two
 * do not fire equally often. The controller tests feed it bounds, with or without a scene tree,
 * and check the resulting centre and cube size.
 */
#include "VekComponents/Camera.h"
#include "VekComponents/FixedViewingVolumeController.h"

#include "vek/gfx/Event.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/view3d/ICamera.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using VekComponents::Camera;
using VekComponents::FixedViewingVolumeController;

TEST(Camera, StartsAtIdentityWithZoomOneAndOpenLimits)
{
    Camera camera;
    EXPECT_EQ(camera.getTransform(), vek::Matrix<double>());
    EXPECT_EQ(camera.getZoom(), 1.0);
    EXPECT_EQ(camera.getZoomLimits().first, 2.2250738585072014e-308);
    EXPECT_EQ(camera.getZoomLimits().second, 1.7976931348623157e308);
    // The cast through Qt's meta-object system yields null unless the interface is declared to it;
    // equality with the static cast also shows that it reaches the same base subobject.
    EXPECT_EQ(qobject_cast<vek::view3d::ICamera*>(&camera), static_cast<vek::view3d::ICamera*>(&camera));
}

TEST(Camera, ZoomIsClampedToTheLimits)
{
    struct Case
    {
        const char* name;
        double minimum;
        double maximum;
        double start;
        double request;
        bool additive;
        double expected;
    };
    // NaN compares false with any number, so what a clamp makes of it depends on the order of its
    // comparisons; the table fixes the outcome as the maximum.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"addZoom(-10) at 1 stops at the minimum", 0.5, 20, 1, -10, true, 0.5},
        {"above the maximum", 0.5, 20, 1, 30, false, 20},
        {"within the limits", 0.5, 20, 1, 3, false, 3},
        {"NaN gives the maximum", 0.5, 20, 1, nan, false, 20},
        {"minimum above maximum gives the minimum", 5, 2, 1, 3, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        // The start value is set while the initial limits still hold. With the last row's limits
        // of 5 and 2 already in place, a start of 1 would itself be clamped.
        camera.setZoom(c.start);
        camera.setZoomLimits(c.minimum, c.maximum);
        if (c.additive)
            camera.addZoom(c.request);
        else
            camera.setZoom(c.request);
        EXPECT_EQ(camera.getZoom(), c.expected);
        EXPECT_EQ(camera.GetLinearZoom(), float(c.expected));
    }
}

TEST(Camera, NewLimitsApplyFromTheNextRequest)
{
    // The zoom of 30 lies above the new maximum of 20, yet stays and raises no signal. Even
    // addZoom(0) is a request: 30 + 0 is clamped to 20.
    Camera camera;
    camera.setZoom(30);
    QSignalSpy changed(&camera, &Camera::transformToWorldChanged);
    camera.setZoomLimits(0.5, 20);
    EXPECT_EQ(camera.getZoom(), 30);
    EXPECT_EQ(changed.count(), 0);
    camera.addZoom(0);
    EXPECT_EQ(camera.getZoom(), 20);
}

// Counts the camera's engine events.
class CameraEvents
{
public:
    // Listens through the engine interface, so it sees what an engine component would. The
    // listener is declared after the counters and is therefore destroyed before them.
    explicit CameraEvents(vek::view3d::ICamera& camera) : m_listener(this)
    {
        m_listener.StartListening(camera.ViewTransformChangedEvent(), &CameraEvents::onView);
        m_listener.StartListening(camera.LinearZoomChangedEvent(), &CameraEvents::onZoom);
    }
    int view = 0;
    int zoom = 0;

private:
    void onView(vek::view3d::ICamera const&) { ++view; }
    void onZoom(vek::view3d::ICamera const&) { ++zoom; }

    vek::EventListener<CameraEvents> m_listener;
};

// The four changes give two view events (set and add transform), one zoom event and four signals.
// The projection change shows up in the signal count but in neither counter.
TEST(Camera, ChangesRaiseTheEngineEventAndTheSignal)
{
    Camera camera;
    CameraEvents events(camera);
    QSignalSpy changed(&camera, &Camera::transformToWorldChanged);

    const auto shift = vek::Matrix<double>::Translate(1, 2, 3);
    camera.setTransform(shift);
    camera.addTransform(vek::Matrix<double>::Scale(2));
    // The added transform is multiplied on the right, so it applies before the shift. The reverse
    // product would scale the translation too, from (1, 2, 3) to (2, 4, 6).
    EXPECT_EQ(camera.getTransform(), shift * vek::Matrix<double>::Scale(2));
    EXPECT_EQ(camera.GetInternalViewTransform(), vek::Matrix<float>(shift * vek::Matrix<double>::Scale(2)));
    camera.SetLinearZoom(4.0f);
    camera.SetProjectionTransform(vek::Matrix<float>::Scale(3.0f));
    EXPECT_EQ(events.view, 2);
    EXPECT_EQ(events.zoom, 1);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(camera.getZoom(), 4.0);
}

// A node that draws nothing and reports the bounds it is given.
class BoundsNode : public vek::scenegraph::Node
{
public:
    // The constructor is private, which rules out std::make_shared, so the node is handed straight
    // to a shared_ptr.
    static std::shared_ptr<BoundsNode> create(const vek::Rect<float, 3>& bounds)
    {
        auto node = std::shared_ptr<BoundsNode>(new BoundsNode());
        node->m_bounds = bounds;
        return node;
    }
    void Accept(vek::treequencer::IVisitor&) override {}
    vek::Rect<float, 3> GetBounds() const override { return m_bounds; }

private:
    BoundsNode() = default;
    vek::Rect<float, 3> m_bounds;
};

TEST(FixedViewingVolumeController, EmptyBoundsCentreAtTheOriginWithNoSize)
{
    FixedViewingVolumeController controller;
    // Centre and size start away from zero, so the zeros expected below must come from setting the
    // empty bounds.
    controller.SetCenterPoint(vek::Point<float, 3>(5, 5, 5), false);
    controller.SetViewingVolumeSize(vek::Vector<float, 3>(9, 9, 9), false);
    controller.setVolumeBounds(vek::Rect<double, 3>());
    EXPECT_EQ(controller.GetCenterPoint(), (vek::Point<float, 3>(0, 0, 0)));
    EXPECT_EQ(controller.GetViewingVolumeSize(), (vek::Vector<float, 3>(0, 0, 0)));
}

TEST(FixedViewingVolumeController, BoxGivesACubeOfItsDiagonalFittedToTheAspect)
{
    FixedViewingVolumeController controller;
    controller.SetSceneTree(
        BoundsNode::create(vek::Rect<float, 3>(vek::Point<float, 3>(1, 1, 1), vek::Vector<float, 3>(2, 2, 2))));
    // The box's diagonal is sqrt(30² + 40² + 120²) = 130, which becomes the cube's edge, and its
    // middle is (0, 20, 60). The scene, spanning 1 to 3 on each axis, lies inside the box and adds
    // nothing.
    controller.setVolumeBounds(
        vek::Rect<double, 3>(vek::Point<double, 3>(-15, 0, 0), vek::Vector<double, 3>(30, 40, 120)));
    EXPECT_EQ(controller.GetCenterPoint(), (vek::Point<float, 3>(0, 20, 60)));
    EXPECT_EQ(controller.GetViewingVolumeSize(), (vek::Vector<float, 3>(130, 130, 130)));

    // An aspect ratio of 2 widens x to 2 x 130 = 260; height and depth keep the diagonal.
    controller.SetAspectRatio(2.0f);
    EXPECT_EQ(controller.GetViewingVolumeSize(), (vek::Vector<float, 3>(260, 130, 130)));
}

TEST(FixedViewingVolumeController, SceneBoundsOutsideTheBoxGrowTheCube)
{
    FixedViewingVolumeController controller;
    auto scene = BoundsNode::create(vek::Rect<float, 3>(vek::Point<float, 3>(0, 0, 0), vek::Vector<float, 3>(1, 1, 1)));
    scene->SetTransform(vek::Matrix<float>::Translate(10, 0, 0));
    controller.SetSceneTree(scene);
    controller.setVolumeBounds(vek::Rect<double, 3>(vek::Point<double, 3>(-10, 0, 0), vek::Vector<double, 3>(1, 1, 1)));
    // Both are moved by the tree's transform: the scene to x 10 to 11, the bounds to 0 to 1.
    EXPECT_EQ(controller.GetCenterPoint(), (vek::Point<float, 3>(5.5f, 0.5f, 0.5f)));
    // Together they span 0 to 11 in x and 0 to 1 in y and z, so the edge is the diagonal
    // sqrt(123), about 11.09.
    const float edge = std::sqrt(11.0f * 11.0f + 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(controller.GetViewingVolumeSize()[0], edge);
}

} // namespace
