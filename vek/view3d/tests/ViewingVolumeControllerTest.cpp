/*
 * Checks how the viewing volume controllers arrive at a volume size and a centre, and which change
 * events they raise. ControllerLog listens to a controller and turns its events into text, so one
 * comparison covers order, values and the animation flag. The full-scene controller works from the
 * tree it follows or from an explicit minimum size, while the manual one takes the values it is
 * given and adjusts the size to the ratio or the scene.
 */
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ManualViewingVolumeController.h"

#include "BoxNode.h"
#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;
using View3DTests::BoxNode;
using Size = Vector<float, 3>;
using Centre = Point<float, 3>;

// The controller's events in order, as "size 1,2,3 animated" and "centre 1,2,3 still".
class ControllerLog
{
public:
    // The listener calls back into this object, so a log is bound to its address; m_events is
    // declared before m_listener and therefore outlives it.
    explicit ControllerLog(ViewingVolumeController& io_controller) : m_listener(this)
    {
        m_listener.StartListening(io_controller.ViewingVolumeSizeChangedEvent(), &ControllerLog::OnSize);
        m_listener.StartListening(io_controller.CenterPointChangedEvent(), &ControllerLog::OnCentre);
    }
    // Swapping empties the log, so a check sees just the events since the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    static std::string Text(float i_x, float i_y, float i_z)
    {
        auto const number = [](float i_value) {
            std::string text = std::to_string(i_value);
            // std::to_string writes six decimals: 1.500000 becomes 1.5, and 2.000000 becomes "2."
            // and then 2. The point stops the trimming, so 10.000000 keeps the zero before it.
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            return text;
        };
        return number(i_x) + "," + number(i_y) + "," + number(i_z);
    }
    void OnSize(ViewingVolumeController const& i_sender, bool i_animate)
    {
        Size const size = i_sender.GetViewingVolumeSize();
        m_events.push_back("size " + Text(size[0], size[1], size[2]) + (i_animate ? " animated" : " still"));
    }
    void OnCentre(ViewingVolumeController const& i_sender, bool i_animate)
    {
        Centre const centre = i_sender.GetCenterPoint();
        m_events.push_back("centre " + Text(centre[0], centre[1], centre[2]) + (i_animate ? " animated" : " still"));
    }

    std::vector<std::string> m_events;
    EventListener<ControllerLog> m_listener;
};

using Events = std::vector<std::string>;

// The full-scene controller of the sample: auto-animating, aspect 2, over the box (0, 0, 0) + (3, 4, 12).
class FullSceneTest : public ::testing::Test
{
protected:
    FullSceneTest() : mp_controller(FullSceneViewingVolumeController::Create(true)), m_log(*mp_controller)
    {
        mp_controller->SetAspectRatio(2.0f);
        m_log.Take();
    }

    // The box's diagonal is 13, since 9 + 16 + 144 = 169, which makes the expected sizes whole
    // numbers.
    std::shared_ptr<BoxNode> mp_tree =
        BoxNode::Create(Rect<float, 3>(Centre(-1.0f, 1.0f, 2.0f), Size(3.0f, 4.0f, 12.0f)));
    std::shared_ptr<FullSceneViewingVolumeController> mp_controller;
    ControllerLog m_log;
};

TEST(ViewingVolumeController, BestFitWidensToTheAspectRatio)
{
    struct Case
    {
        Size size;
        float aspect;
        Size fit;
    };
    // In these cases the width stays and the height becomes width / ratio: 4 / 0.5 = 8, or
    // infinity for ratio 0. A zero width or a negative height empties the whole size, depth
    // included.
    for (Case const& item : {Case{Size(4, 2, 7), 1.0f, Size(4, 4, 7)}, Case{Size(4, 2, 7), 2.0f, Size(4, 2, 7)},
                             Case{Size(4, 2, 7), 0.5f, Size(4, 8, 7)}, Case{Size(0, 5, 3), 1.0f, Size(0, 0, 0)},
                             Case{Size(4, -1, 3), 1.0f, Size(0, 0, 0)},
                             Case{Size(4, 2, 7), 0.0f, Size(4, std::numeric_limits<float>::infinity(), 7)}}) {
        EXPECT_EQ(item.fit, ViewingVolumeController::GetBestFitWithAspectRatio(item.size, item.aspect)) << item.aspect;
    }
    EXPECT_EQ("i_aspect_ratio must be positive", MessageOf<std::out_of_range>([] {
                  ViewingVolumeController::GetBestFitWithAspectRatio(Size(4, 2, 7), -1.0f);
              }));
}

TEST(ViewingVolumeController, OnlyChangesRaiseTheirEvent)
{
    ViewingVolumeController controller;
    ControllerLog log(controller);
    controller.SetViewingVolumeSize(Size(0, 0, 0), true);
    controller.SetCenterPoint(Centre(0, 0, 0), true);
    EXPECT_EQ(Events{}, log.Take());
    controller.SetViewingVolumeSize(Size(0, 0, 1), true);
    // The animation flag differs but the size does not, so no event follows.
    controller.SetViewingVolumeSize(Size(0, 0, 1), false);
    controller.SetCenterPoint(Centre(1, 0, 0), false);
    EXPECT_EQ((Events{"size 0,0,1 animated", "centre 1,0,0 still"}), log.Take());
}

TEST_F(FullSceneTest, FitsTheSceneCentreFirstThenTheSize)
{
    // The transform moves the box's corner to the origin. The diagonal gives a cube of 13, and
    // ratio 2 widens that to 26 by 13 by 13. The first centre jumps while the size is animated.
    mp_tree->SetTransform(Matrix<float>::Translate(1.0f, -1.0f, -2.0f));
    mp_controller->SetSceneTree(mp_tree);
    EXPECT_EQ((Events{"centre 1.5,2,6 still", "size 26,13,13 animated"}), m_log.Take());
    // The minimum is the cube before it is widened to the ratio.
    EXPECT_EQ(Size(13, 13, 13), mp_controller->GetMinViewingVolumeSize());

    mp_tree->Change(mp_tree->GetBounds());
    EXPECT_EQ(Events{}, m_log.Take()) << "an unchanged box raises nothing";

    // Without depth the diagonal is 5 (9 + 16 = 25), so a cube of 5 widens to 10 by 5 by 5. The
    // centre now animates, unlike for the first scene.
    mp_tree->Change(Rect<float, 3>(Centre(-1.0f, 1.0f, 2.0f), Size(3.0f, 4.0f, 0.0f)));
    EXPECT_EQ((Events{"centre 1.5,2,0 animated", "size 10,5,5 animated"}), m_log.Take());

    // A new ratio is applied still, even on an auto-animating controller.
    mp_controller->SetAspectRatio(1.0f);
    EXPECT_EQ((Events{"size 5,5,5 still"}), m_log.Take());
}

TEST_F(FullSceneTest, EmptySceneShrinksFirstThenCentres)
{
    mp_controller->SetSceneTree(mp_tree);
    m_log.Take();
    // Losing the tree reverses the order seen when one arrives, and the centre moves still.
    mp_controller->SetSceneTree(nullptr);
    EXPECT_EQ((Events{"size 0,0,0 animated", "centre 0,0,0 still"}), m_log.Take());
    EXPECT_EQ(Size(0, 0, 0), mp_controller->GetMinViewingVolumeSize());

    // The old tree is no longer followed.
    mp_tree->Change(Rect<float, 3>(Centre(5, 5, 5), Size(1, 1, 1)));
    EXPECT_EQ(Events{}, m_log.Take());
}

TEST_F(FullSceneTest, ExplicitMinimumSizeFitsToTheAspect)
{
    mp_controller->SetMinViewingVolumeSize(Size(2, 2, 2));
    EXPECT_EQ((Events{"size 4,2,2 animated"}), m_log.Take());
    mp_controller->SetMinViewingVolumeSize(Size(2, 2, 2));
    EXPECT_EQ(Events{}, m_log.Take());
    EXPECT_FALSE(FullSceneViewingVolumeController::Create(false)->GetAutoAnimating());
}

TEST(ViewingVolumeController, SceneBoundsAreTransformedAndEmptyWithoutATree)
{
    Rect<float, 3> const none = FullSceneViewingVolumeController::GetSceneTreeBounds(nullptr);
    EXPECT_EQ(Centre(0, 0, 0), none.GetOrigin());
    EXPECT_EQ(Size(-1, -1, -1), none.GetExtent());
    auto const tree = BoxNode::Create(Rect<float, 3>(Centre(0, 0, 0), Size(1, 2, 3)));
    tree->SetTransform(Matrix<float>::Scale(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(Size(2, 4, 6), FullSceneViewingVolumeController::GetSceneTreeBounds(tree).GetExtent());
}

TEST(ViewingVolumeController, AspectHookRunsOnlyOnAChange)
{
    auto const controller = ManualViewingVolumeController::Create(true);
    // At the starting ratio 1 this gives 10 by 10; the log begins afterwards and does not record
    // it.
    controller->SetViewingVolumeSize(Size(10, 5, 3), false);
    ControllerLog log(*controller);
    controller->SetAspectRatio(1.0f);
    EXPECT_EQ(Events{}, log.Take()) << "1 is the starting ratio";
    // The width is kept and the height becomes 10 / 0.5 = 20.
    controller->SetAspectRatio(0.5f);
    EXPECT_EQ((Events{"size 10,20,3 still"}), log.Take());
}

TEST(ManualViewingVolumeController, SizeFollowsTheAutoAdjustFlag)
{
    auto const plain = ManualViewingVolumeController::Create(false);
    ControllerLog plainLog(*plain);
    plain->SetViewingVolumeSize(Size(10, 5, 3), true);
    // Without auto-adjusting, a new ratio leaves the size alone and raises nothing.
    plain->SetAspectRatio(0.5f);
    EXPECT_EQ((Events{"size 10,5,3 animated"}), plainLog.Take());

    auto const fitted = ManualViewingVolumeController::Create(true);
    ControllerLog fittedLog(*fitted);
    fitted->SetViewingVolumeSize(Size(10, 5, 3), false);
    EXPECT_EQ(Size(10, 10, 3), fitted->GetViewingVolumeSize());
    fitted->SetAspectRatio(0.5f);
    EXPECT_EQ(Size(10, 20, 3), fitted->GetViewingVolumeSize());

    // Through a base reference the hidden base operation runs: no fitting.
    ViewingVolumeController& base = *fitted;
    base.SetViewingVolumeSize(Size(1, 7, 2), false);
    EXPECT_EQ(Size(1, 7, 2), fitted->GetViewingVolumeSize());
    // The base operation also passes the animation flag on; through the derived type, a centre
    // without a scene is reported as still.
    base.SetCenterPoint(Centre(1, 1, 1), true);
    EXPECT_EQ(Size(1, 7, 2), fitted->GetViewingVolumeSize());
    EXPECT_EQ((Events{"size 10,10,3 still", "size 10,20,3 still", "size 1,7,2 still", "centre 1,1,1 animated"}),
              fittedLog.Take());
}

TEST(ManualViewingVolumeController, CentreWithoutSceneNeverAnimatesNorResizes)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    controller->SetViewingVolumeSize(Size(1, 2, 3), false);
    ControllerLog log(*controller);
    controller->SetCenterPoint(Centre(4, 5, 6), true);
    // A scene with empty bounds counts as no scene: setting it raises nothing, and the next centre
    // is still.
    controller->SetSceneTree(BoxNode::Create(Rect<float, 3>()));
    controller->SetCenterPoint(Centre(7, 8, 9), true);
    EXPECT_EQ((Events{"centre 4,5,6 still", "centre 7,8,9 still"}), log.Take());
}

TEST(ManualViewingVolumeController, CentreDeepensTheVolumeAroundTheSceneSphere)
{
    struct Case
    {
        bool autoAdjust;
        Centre centre;
        Size size;
    };
    // root3 is the diagonal of the unit cube and so its sphere's diameter, about 1.73. With the
    // centre in the middle of the cube the depth is 2 * root6, about 4.90; moved 3 to the side, it
    // is 2 * (3 + root6), about 10.90, and the width 3 + root3 / 2, about 3.87.
    float const root3 = std::sqrt(3.0f);
    float const root6 = std::sqrt(6.0f);
    for (Case const& item :
         {Case{false, Centre(0.5f, 0.5f, 0.5f), Size(root3, root3, 2 * root6)},
          Case{true, Centre(0.5f, 0.5f, 0.5f), Size(root3, root3, 2 * root6)},
          // Off to the side the box grows towards the centre, and deeper by the distance.
          Case{false, Centre(3.5f, 0.5f, 0.5f), Size(3.0f + root3 / 2, root3, 2 * (3.0f + root6))}}) {
        auto const controller = ManualViewingVolumeController::Create(item.autoAdjust);
        controller->SetSceneTree(BoxNode::Create(Rect<float, 3>(Centre(0, 0, 0), Size(1, 1, 1))));
        ControllerLog log(*controller);
        controller->SetCenterPoint(item.centre, true);
        Size const size = controller->GetViewingVolumeSize();
        Size expected = item.size;
        // Ratio 1 on a front that is already square leaves the expected size as it was.
        if (item.autoAdjust)
            expected = ViewingVolumeController::GetBestFitWithAspectRatio(item.size, 1.0f);
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(expected[axis], size[axis], 1e-5f) << axis;
        // Two events are expected, both animated; which comes first is left open.
        Events const events = log.Take();
        ASSERT_EQ(2u, events.size());
        EXPECT_NE(std::string::npos, events[0].find("animated"));
        EXPECT_NE(std::string::npos, events[1].find("animated"));
    }
}

} // namespace
