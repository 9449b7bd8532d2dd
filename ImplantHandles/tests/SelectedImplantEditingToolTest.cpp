/*
 * Tests the editing tool as a view uses it: mouse calls go in, and the implant, the shown handles,
 * the undo stack and the dialogs are checked. A press on a handle begins a drag, moves change the
 * implant at once, and the end of the drag records one action, whether it comes from a release,
 * another button, saving or the tool's destruction. A press and release without a move makes the
 * handle's default step instead. Handles must be in the scene before they can be pressed, so the
 * mouse is brought over the view first. HandleClickTest repeats clicks on an arc, where rounding
 * could pass for a movement.
 */
#include "ToolFixture.h"

#include "ImplantHandles/ClinicalManipulator.h"
#include "ImplantHandles/RotationAroundHandle.h"
#include "ImplantHandles/RotationHandle.h"
#include "ImplantHandles/TranslationHandle.h"
#include "Model/NavigationService.h"
#include "Model/Selection/HoveringService.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/ModalDialogDriver.h"

#include <QSignalSpy>

#include <cstring>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::ClinicalManipulator;
using ImplantHandles::Handle;
using ImplantHandles::SelectedImplantEditingTool;
using M = ClinicalManipulator;
using Tool = SelectedImplantEditingTool;

class SelectedImplantEditingToolTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        addStraightCurve();
        implant = addImplant(placement(Point(10, -2, 5)));
        // Looking down the up direction at the implant's platform (the axial view).
        scene().setViewTransformProvider(viewAlong(Vector(0, 0, -1), Point(10, -2, 5)));
    }

    // A failed creation is recorded here, but the null pointer is still returned to the caller.
    std::unique_ptr<Tool> makeTool(const std::shared_ptr<Model::Dom::Screw>& screw)
    {
        auto tool = Tool::create(screw, controller);
        EXPECT_TRUE(tool);
        return tool;
    }

    // The group's number is its index in the tool's list. The group must have handles for the
    // tool's kind of screw: an implant has none in groups 5, 6 and 8, a fixation screw none in 1,
    // 2, 7 and 10. The first handle is the one listed first in the tables below, for example the
    // positive one of the mesio-distal pair.
    Handle& firstOf(const Tool& tool, Tool::HandlesGroupType group)
    {
        return *tool.getGroups()[group]->handles.front();
    }

    std::shared_ptr<Model::Dom::Implant> implant;
};

// Writes one line a handle, in the order of the "handles" property: group number, kind, primary
// and secondary axis, and primary offset. "3T mesio_distal_positive/occlusal 7" is a translation
// handle of group 3, 7 mm out from its origin.
std::string describe(const Tool& tool)
{
    std::string text;
    for (QObject* object : tool.property("handles").value<QList<QObject*>>()) {
        auto* handle = qobject_cast<Handle*>(object);
        // Stays -1 for a handle that is in no group, which then shows up in the compared text.
        int group = -1;
        for (const auto& candidate : tool.getGroups()) {
            for (const auto& held : candidate->handles) {
                if (held.get() == handle)
                    group = candidate->type;
            }
        }
        // The casts are tried in this order, so a handle that passes both counts as A; whatever
        // passes neither is written as T.
        const char* kind = qobject_cast<ImplantHandles::RotationAroundHandle*>(handle) ? "A"
                           : qobject_cast<ImplantHandles::RotationHandle*>(handle)     ? "R"
                                                                                       : "T";
        // The cast cuts off decimals, so the text shows whole offsets only.
        text += std::to_string(group) + kind + " " +
                M::getAxisTypeName(handle->getPosition().primaryAxis).toStdString() + "/" +
                M::getAxisTypeName(handle->getPosition().secondaryAxis).toStdString() + " " +
                std::to_string(static_cast<int>(handle->getPosition().primaryOffset)) + "\n";
    }
    return text;
}

TEST_F(SelectedImplantEditingToolTest, AnImplantAndAFixationScrewGetTheirHandleTables)
{
    const auto tool = makeTool(implant);
    EXPECT_EQ(describe(*tool), "0T implant_platform__implant_z_negative/view 1\n"
                               "0T implant_apical__implant_z_positive/view 1\n"
                               "1T buccal/occlusal 7\n"
                               "1T lingual/occlusal 7\n"
                               "2T buccal/mesio_distal_positive 5\n"
                               "2T lingual/mesio_distal_positive 5\n"
                               "3T mesio_distal_positive/occlusal 7\n"
                               "3T mesio_distal_negative/occlusal 7\n"
                               "4T mesio_distal_positive/buccal 5\n"
                               "4T mesio_distal_negative/buccal 5\n"
                               "7A implant_y_positive/implant_x_positive 0\n"
                               "7A implant_y_negative/implant_x_positive 0\n"
                               "9R occlusal/buccal 0\n"
                               "9R apical/buccal 0\n"
                               "9R occlusal/lingual 0\n"
                               "9R apical/lingual 0\n"
                               "10R occlusal/mesio_distal_positive 0\n"
                               "10R apical/mesio_distal_positive 0\n"
                               "10R occlusal/mesio_distal_negative 0\n"
                               "10R apical/mesio_distal_negative 0\n");
    EXPECT_EQ(tool->getImplantObject(), implant);
    EXPECT_EQ(tool->getScrew(), implant);

    const auto screw = addFixationScrew(placement(Point(30, -2, 5)));
    const auto screwTool = makeTool(screw);
    EXPECT_EQ(describe(*screwTool), "0T implant_platform__implant_z_negative/view 1\n"
                                    "0T implant_apical__implant_z_positive/view 1\n"
                                    "3T mesio_distal_positive/occlusal 4\n"
                                    "3T mesio_distal_negative/occlusal 4\n"
                                    "4T mesio_distal_positive/buccal 7\n"
                                    "4T mesio_distal_negative/buccal 7\n"
                                    "5T occlusal/buccal 7\n"
                                    "5T apical/buccal 7\n"
                                    "6T occlusal/mesio_distal_positive 4\n"
                                    "6T apical/mesio_distal_positive 4\n"
                                    "8R buccal/mesio_distal_positive 0\n"
                                    "8R lingual/mesio_distal_positive 0\n"
                                    "8R buccal/mesio_distal_negative 0\n"
                                    "8R lingual/mesio_distal_negative 0\n"
                                    "9R buccal/occlusal 0\n"
                                    "9R lingual/occlusal 0\n"
                                    "9R buccal/apical 0\n"
                                    "9R lingual/apical 0\n");
    EXPECT_FALSE(screwTool->getImplantObject());

    // These equal the cosines of 60, 45 and 10 degrees: group 0 is the most tolerant of the view
    // direction, and group 7, the turn about the implant axis, the strictest. They are compared
    // exactly, hence the full digits. The loop covers groups without handles too.
    const double thresholds[] = {0.5000000000000001, 0.7071067811865476, 0.7071067811865476, 0.7071067811865476,
                                 0.7071067811865476, 0.7071067811865476, 0.7071067811865476, 0.984807753012208,
                                 0.7071067811865476, 0.7071067811865476, 0.7071067811865476};
    for (int group = 0; group < Tool::handles_group_count; ++group)
        EXPECT_EQ(tool->getGroups()[group]->visibilityThreshold, thresholds[group]) << group;
}

TEST_F(SelectedImplantEditingToolTest, NoToolWithoutAVisiblePanoramicCurve)
{
    // Takes away the visible curve added by the fixture, so that the hidden one is the only curve
    // left.
    document().getIndex().clear();
    addCurve({Point(0, 0, 0), Point(60, 0, 0)}, false);
    const auto screw = addImplant(placement(Point(10, -2, 5)));
    EXPECT_FALSE(Tool::create(screw, controller));
}

TEST_F(SelectedImplantEditingToolTest, VisibleGroupsFollowTheViewDirection)
{
    // The shown numbers are group types. The tilt is applied on top of the usual upright
    // placement, and depth is the direction in which the view looks.
    struct Case
    {
        const char* what;
        bool fixationScrew;
        Matrix tilt;
        Vector depth;
        std::set<int> shown;
    };
    const double cos50 = std::cos(50 * kPi / 180), sin50 = std::sin(50 * kPi / 180);
    // The implant's axis points down from the platform; tilted about the mesio-distal axis, its apex swings
    // lingually (+y) and the platformward direction buccally.
    const Case cases[] = {
        {"axial view", false, Matrix(), Vector(0, 0, -1), {2, 4, 7}},
        // Without rounding in the placement, the axis arrows have no direction across the view at all.
        {"axial view, the implant exactly upright", false, Matrix::Scale(1, -1, -1), Vector(0, 0, -1), {2, 4, 7}},
        {"cross-sectional view", false, Matrix(), Vector(1, 0, 0), {0, 1, 9}},
        {"panoramic view", false, Matrix(), Vector(0, -1, 0), {0, 3, 10}},
        {"oblique 3D view: the best-aligned plane and its tie", false, Matrix(), Vector(1, 1.2, 1.4), {2, 4}},
        {"down an implant axis 8 degrees off the view",
         false,
         Matrix::Rotate(Vector(1, 0, 0), 8 * kPi / 180),
         Vector(0, 0, -1),
         {2, 4, 7}},
        {"down an implant axis tilted 50 degrees: only the around handles rotate",
         false,
         Matrix::Rotate(Vector(1, 0, 0), 50 * kPi / 180),
         Vector(0, sin50, -cos50),
         {3, 7}},
        {"the implant lying buccally: no bucco-lingual arrows",
         false,
         Matrix::Rotate(Vector(1, 0, 0), kPi / 2),
         Vector(1, 0, 0),
         {0, 9}},
        {"a fixation screw in the cross-sectional view: no occluso-apical arrows",
         true,
         Matrix(),
         Vector(1, 0, 0),
         {0, 9}},
        {"a fixation screw in the panoramic view: the panoramic arrows replace the axis arrows",
         true,
         Matrix(),
         Vector(0, -1, 0),
         {3, 6}},
        {"a fixation screw in the axial view", true, Matrix(), Vector(0, 0, -1), {4, 8}},
    };
    // Done once for the whole table: a tool made while the mouse is already over the view shows
    // its handles straight away.
    moveMouseIntoTheView();
    for (const Case& c : cases) {
        const Point platform(30, -2, 5);
        std::shared_ptr<Model::Dom::Screw> screw;
        // Scale(1, -1, -1) marks the exactly upright case: it is used as the whole orientation,
        // with zeros free of rounding, instead of being passed to placement.
        if (c.fixationScrew)
            screw = addFixationScrew(placement(platform, c.tilt));
        else
            screw =
                addImplant(c.tilt == Matrix::Scale(1, -1, -1) ? Matrix::Translate(platform - Point(0, 0, 0)) * c.tilt
                                                              : placement(platform, c.tilt),
                           "I2");
        scene().setViewTransformProvider(viewAlong(c.depth, platform));
        const auto tool = makeTool(screw);
        EXPECT_EQ(shownGroups(*tool), c.shown) << c.what;
        for (const auto& group : tool->getGroups()) {
            // Looking exactly down the axis leaves its projection on the view without length, and
            // normalising that would give NaN, which compares false with any threshold. The check
            // covers the groups that are not shown too.
            EXPECT_TRUE(std::isfinite(group->viewAlignment)) << c.what << " " << group->type;
            if (c.shown.count(group->type)) {
                EXPECT_TRUE(group->visible) << c.what << " " << group->type;
            }
        }
        // Each case starts again with just the fixture's implant and curve, so the next screw
        // named I2 has no twin in the document.
        document().getIndex().remove(screw);
    }
}

TEST_F(SelectedImplantEditingToolTest, HandlesShowOnlyWhileTheMouseIsInTheViewAndTheScrewIsShown)
{
    const auto tool = makeTool(implant);
    EXPECT_TRUE(scene().getItems().empty()) << "the mouse is elsewhere";
    moveMouseIntoTheView();
    EXPECT_EQ(shownGroups(*tool), (std::set<int>{2, 4, 7})) << "a move over the view";
    moveMouseOutOfTheView();
    EXPECT_TRUE(scene().getItems().empty());

    // The cursor is put in place before the handler is called, so that the event and the real
    // cursor position agree. The same holds for the leave below.
    QCursor::setPos(view()->mapToGlobal(QPoint(200, 200)));
    EXPECT_TRUE(tool->onMouseEnter());
    EXPECT_FALSE(scene().getItems().empty());
    QCursor::setPos(window->getRightViewWidget()->mapToGlobal(QPoint(100, 100)));
    EXPECT_TRUE(tool->onMouseLeave());
    EXPECT_TRUE(scene().getItems().empty());

    moveMouseIntoTheView();
    // No call to the tool is needed here: it follows the implant's visibility by itself.
    implant->setVisible(false);
    EXPECT_TRUE(scene().getItems().empty()) << "a hidden implant";
    implant->setVisible(true);
    EXPECT_FALSE(scene().getItems().empty());
    // This is set directly on the controller, so the tool is told to look again.
    controller.presents = false;
    tool->updateHandlesVisibility();
    EXPECT_TRUE(scene().getItems().empty()) << "not presented in this view";
    controller.presents = true;
    tool->updateHandlesVisibility();

    // A new view transform places the handles anew.
    const QPoint before = pointOn(firstOf(*tool, Tool::BuccoLingualTranslationAxial));
    scene().setViewTransformProvider(viewAlong(Vector(0, 0, -1), Point(12, -2, 5)));
    // The view's centre moves 2 mm along x, so what stays in place in the model moves 20 pixels to
    // the left. One pixel is allowed for rounding.
    EXPECT_LE((pointOn(firstOf(*tool, Tool::BuccoLingualTranslationAxial)) - before - QPoint(-20, 0)).manhattanLength(),
              1);
}

TEST_F(SelectedImplantEditingToolTest, ADragMovesTheImplantAndBecomesOneActionAtTheRelease)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    // The spy is connected before the drag, so that it counts from the first change.
    QSignalSpy navigated(Core::ObjectsPool::getInstance().find<Model::NavigationService>(true),
                         &Model::NavigationService::navigating);
    Handle& buccal = firstOf(*tool, Tool::BuccoLingualTranslationAxial);
    const QPoint start = pointOn(buccal);

    EXPECT_TRUE(tool->onMousePressed(start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->isDragging());
    EXPECT_TRUE(buccal.isSelected());
    EXPECT_EQ(shownGroups(*tool), (std::set<int>{2, 4, 7})) << "nothing moved yet";

    // The buccal direction (-y) is down the screen in this view: 10 pixels a millimetre.
    EXPECT_TRUE(tool->onMouseMoved(start + QPoint(3, 10), Qt::LeftButton, Qt::NoModifier));
    // 10 pixels down are 1 mm buccally, y from -2 to -3. The 3 pixels sideways lie across the
    // handle's axis and are dropped.
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(10, -3, 5)));
    EXPECT_EQ(shownGroups(*tool), (std::set<int>{2})) << "only the dragged handle's group";
    EXPECT_TRUE(tool->onMouseMoved(start + QPoint(3, 20), Qt::LeftButton, Qt::NoModifier));
    // The offsets are measured from the press: 20 pixels in all make 2 mm, y = -4.
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(10, -4, 5)));
    EXPECT_EQ(navigated.count(), 2) << "every change brings the implant into sight";
    EXPECT_EQ(navigated.front().front().value<std::shared_ptr<Model::Dom::Object>>(), implant);
    EXPECT_EQ(undoStack().count(), 0) << "nothing recorded during the drag";

    // The release is at the last drag position and adds neither a further movement nor a default
    // step.
    EXPECT_TRUE(tool->onMouseReleased(start + QPoint(3, 20), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_FALSE(buccal.isSelected());
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("translate \"I1\""));
    EXPECT_EQ(shownGroups(*tool), (std::set<int>{2, 4, 7}));
    // The return value says whether the tool used the event; false lets the view pass it on.
    EXPECT_FALSE(tool->onMouseReleased(start, Qt::LeftButton, Qt::NoButton, Qt::NoModifier)) << "not dragging";

    undoStack().undo();
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(10, -2, 5)));
}

TEST_F(SelectedImplantEditingToolTest, PressesThatAreNotOnAHandleArePassedOn)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    Handle& mesial = firstOf(*tool, Tool::MesioDistalTranslationAxial);
    const QPoint onHandle = pointOn(mesial);
    // The position is right but the button is not: a drag begins with the left button only.
    EXPECT_FALSE(tool->onMousePressed(onHandle, Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_FALSE(tool->onMousePressed(QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));

    // A left press on empty space during a drag ends it, recorded, and is passed on.
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(tool->onMousePressed(QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(tool->isDragging());
    // The 10 pixels already dragged are kept as an action, x from 10 to 11, although the press
    // that ended the drag was not on a handle.
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(11, -2, 5)));

    // Other buttons during a drag end it too, passed on.
    const QPoint moved = pointOn(mesial);
    EXPECT_LE((moved - onHandle - QPoint(10, 0)).manhattanLength(), 1) << "the handle follows the implant";
    EXPECT_TRUE(tool->onMousePressed(moved, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(moved + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    // Left and right together no longer count as a left drag, even though the left button is still
    // held.
    EXPECT_FALSE(tool->onMouseMoved(moved + QPoint(20, 0), Qt::LeftButton | Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_EQ(undoStack().count(), 2);
}

TEST_F(SelectedImplantEditingToolTest, PressAndReleaseWithoutAMoveMakeOneDefaultStep)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseReleased(onHandle, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    ASSERT_EQ(undoStack().count(), 1);
    // The default step of this handle is 0.2 mm along the curve, which runs along x here.
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(10.2, -2, 5), 1e-9));

    // Looked up after the first click, because the handles have moved with the implant.
    const QPoint onRotation = pointOn(firstOf(*tool, Tool::ImplantAxisRotation));
    EXPECT_TRUE(tool->onMousePressed(onRotation, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseReleased(onRotation, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    ASSERT_EQ(undoStack().count(), 2);
    EXPECT_EQ(undoStack().text(1), QStringLiteral("rotate \"I1\""));
    // The turned x axis of the implant shows the angle directly. The apical direction is (0, 0,
    // -1), so a positive turn about it counts as negative when measured from x to y.
    const Vector x = implant->getTransform() * Vector(1, 0, 0);
    EXPECT_NEAR(std::atan2(x[1], x[0]) * 180 / kPi, -1.0, 1e-9) << "one degree about the apical direction";
}

// A press and release on a handle, on the arc, where a step of 0 along the curve leaves rounding in the transform.
// The pointer may report a move at the press position in between (a move of less than a pixel, or one that Qt sends
// before a release elsewhere than its last known position).
class HandleClickTest : public ToolFixture
{
protected:
    // The mouse is brought over the view before a tool exists; the tools made later show their
    // handles at once.
    void SetUp() override
    {
        ToolFixture::SetUp();
        addArcCurve();
        moveMouseIntoTheView();
    }

    // An upright implant 2 mm buccal of the arc at the angle, its transform holding negative zeros (which a step of
    // 0 turns positive), as the transforms of opened plannings may.
    std::shared_ptr<Model::Dom::Implant> implantAt(double degrees)
    {
        // The arc is centred on the origin, so a radius 2 mm larger at the same angle lies
        // straight outwards from the curve.
        const double at = degrees * kPi / 180;
        const Point platform((kArcRadius + 2) * std::cos(at), (kArcRadius + 2) * std::sin(at), 4);
        return addImplant(Matrix(platform, Vector(1, -0.0, 0), Vector(-0.0, -1, 0), Vector(0, 0, -1)));
    }

    // Presses and releases the left button on the handle, with a move at the press position in between or not.
    void click(Tool& tool, Handle& handle, bool moveInBetween)
    {
        // Taken once, so that press, move and release share exactly the same pixel.
        const QPoint at = pointOn(handle);
        EXPECT_TRUE(tool.onMousePressed(at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        if (moveInBetween) {
            // A move of no distance is still used by the tool, but it must not count as a drag, or
            // the release would leave out the default step.
            EXPECT_TRUE(tool.onMouseMoved(at, Qt::LeftButton, Qt::NoModifier));
        }
        EXPECT_TRUE(tool.onMouseReleased(at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        EXPECT_FALSE(tool.isDragging());
    }
};

// Compares the 16 numbers byte by byte, which tells 0.0 from -0.0 where == takes them as equal. A
// transform that was recomputed instead of left alone can differ in just that.
bool sameBits(const Matrix& a, const Matrix& b)
{
    return std::memcmp(a.GetAsPtr(), b.GetAsPtr(), 16 * sizeof(double)) == 0;
}

TEST_F(HandleClickTest, PressAndReleaseWithoutMovingMakeOneDefaultStepOfEveryKindOfHandle)
{
    enum class View
    {
        Axial,
        CrossSectional
    };
    // None makes no guide, so no question is expected; the other two make a guide and name the
    // button pressed in its question.
    enum class Guide
    {
        None,
        Continue,
        Cancel
    };
    struct Case
    {
        const char* what;
        View view;
        Tool::HandlesGroupType group;
        const char* action;
    };
    const Case cases[] = {
        {"along the curve", View::Axial, Tool::MesioDistalTranslationAxial, "translate"},
        {"buccally", View::Axial, Tool::BuccoLingualTranslationAxial, "translate"},
        {"along the implant axis", View::CrossSectional, Tool::ImplantAxisTranslation, "translate"},
        {"a turn", View::CrossSectional, Tool::CrossSectionRotation, "rotate"},
        {"a turn about the implant axis", View::Axial, Tool::ImplantAxisRotation, "rotate"},
    };
    for (const Case& c : cases) {
        // Five kinds of handle, with and without the extra move, and three guide situations make
        // 30 runs, each with its own implant and tool.
        for (const bool moveInBetween : {false, true}) {
            for (const Guide answer : {Guide::None, Guide::Continue, Guide::Cancel}) {
                SCOPED_TRACE(std::string(c.what) + (moveInBetween ? ", a move at the press position" : "") +
                             (answer == Guide::None       ? ""
                              : answer == Guide::Continue ? ", held by a guide, continued"
                                                          : ", held by a guide, cancelled"));
                // The run before ends with an undone command, which must not count towards this
                // one.
                undoStack().clear();
                const auto implant = implantAt(77.3);
                const auto guide = answer == Guide::None ? nullptr : addGuide(implant);
                // At this angle the curve runs along no model axis, so its direction is taken from
                // a manipulator made for this purpose.
                const Vector along = ClinicalManipulator::create(implant)->getAxis(M::AxisMesioDistalPositive);
                scene().setViewTransformProvider(
                    viewAlong(c.view == View::Axial ? Vector(0, 0, -1) : along, implant->getPlatformPoint()));
                auto tool = Tool::create(implant, controller);
                ASSERT_TRUE(tool);
                // A group that is not shown has no icon to press, so the run stops here instead of
                // failing later in a misleading way.
                ASSERT_EQ(shownGroups(*tool).count(c.group), 1u);
                Handle& handle = *tool->getGroups()[c.group]->handles.front();
                // Both are kept because a cancelled step has to restore the position on the curve
                // as well as the transform.
                const Matrix before = implant->getTransform();
                const double position = implant->getPositionOnCurve();

                // Stays -1 if the question is not asked, which the later comparison with 0 would
                // reveal.
                int pushedAtTheQuestion = -1;
                Matrix atTheQuestion;
                // Runs while the dialog is open, inside the release. The state is read first and
                // the button clicked afterwards, so what is kept is what the user would see while
                // being asked.
                TestSupport::MessageDialogRecorder recorder([&](QWidget& dialog) {
                    pushedAtTheQuestion = undoStack().count();
                    atTheQuestion = implant->getTransform();
                    TestSupport::ModalDialogDriver::clickButton(answer == Guide::Cancel
                                                                    ? QStringLiteral("Cancel")
                                                                    : QStringLiteral("Continue editing"))(dialog);
                });
                click(*tool, handle, moveInBetween);
                const Matrix after = implant->getTransform();

                if (answer == Guide::None) {
                    EXPECT_TRUE(recorder.dialogs().empty());
                } else {
                    EXPECT_EQ(recorder.ids(), QStringList{QStringLiteral("RM-2")});
                    // At the question the implant has already made the step, as checked further
                    // below, but no command has been pushed for it yet.
                    EXPECT_EQ(pushedAtTheQuestion, 0) << "asked before the step is recorded";
                }
                if (answer == Guide::Cancel) {
                    EXPECT_EQ(undoStack().count(), 0);
                    // Equal bits mean that the stored transform was set again; moving back by the
                    // opposite step could leave rounding.
                    EXPECT_TRUE(sameBits(after, before)) << "put back";
                    EXPECT_EQ(implant->getPositionOnCurve(), position);
                    EXPECT_FALSE(document().isModified());
                    EXPECT_TRUE(inDocument(guide));
                } else {
                    ASSERT_EQ(undoStack().count(), 1);
                    EXPECT_EQ(undoStack().text(0), QStringLiteral("%1 \"I1\"").arg(QLatin1String(c.action)));
                    EXPECT_TRUE(document().isModified());
                    // Continuing gives up the guide that held the implant, so it is gone from the
                    // document.
                    if (guide) {
                        EXPECT_FALSE(inDocument(guide));
                    }
                    // After this the implant is at its start in both branches, and the reference
                    // step below can be made from there.
                    undoStack().undo();
                }
                // What was asked about and recorded is the handle's default step from the start, not rounding.
                ASSERT_TRUE(sameBits(implant->getTransform(), before));
                // Makes the default step directly on the handle, without mouse or dialog, as a
                // reference for what the click did.
                handle.transform(handle.getDefaultDelta());
                const Matrix step = implant->getTransform();
                // Tells a real step from rounding: 0.2 mm is far above 0.001, and so is a turn of
                // one degree, which changes entries of the matrix by about 0.017.
                EXPECT_FALSE(near(step, before, 1e-3));
                if (answer != Guide::Cancel) {
                    EXPECT_TRUE(near(after, step, 1e-12)) << "recorded";
                }
                if (answer != Guide::None) {
                    EXPECT_TRUE(near(atTheQuestion, step, 1e-12)) << "asked about";
                }
                // Gone before the curve that its handles follow.
                tool.reset();
                // The implant, the guide and the curve all go, and the next run starts on a new
                // arc.
                document().getIndex().clear();
                addArcCurve();
            }
        }
    }
}

// Near the end of the curve the default step further along it would leave the curve and is refused: a click records
// nothing, asks nothing and leaves the planning unmodified, also when a move at the press position comes in between.
TEST_F(HandleClickTest, AClickWhoseDefaultStepMovesNothingRecordsNothing)
{
    for (const bool guided : {false, true}) {
        for (const bool moveInBetween : {false, true}) {
            SCOPED_TRACE(std::string(guided ? "held by a guide" : "no guide") +
                         (moveInBetween ? ", a move at the press position" : ""));
            undoStack().clear();
            // A tenth of a degree, 0.05 mm, before the end of the arc.
            const auto implant = implantAt(179.9);
            const auto guide = guided ? addGuide(implant) : nullptr;
            scene().setViewTransformProvider(viewAlong(Vector(0, 0, -1), implant->getPlatformPoint()));
            auto tool = Tool::create(implant, controller);
            ASSERT_TRUE(tool);
            // The first handle points further along the curve, towards the near end. With 0.05 mm
            // of curve left, a step of 0.2 mm does not fit. The assertion below holds this
            // direction fast, because the opposite handle would have room.
            Handle& further = *tool->getGroups()[Tool::MesioDistalTranslationAxial]->handles.front();
            ASSERT_EQ(further.getPosition().primaryAxis, M::AxisMesioDistalPositive);
            const Matrix before = implant->getTransform();
            const double position = implant->getPositionOnCurve();
            // Makes sure that the implant really is close to the end; elsewhere the step would
            // succeed and the test would check something else.
            ASSERT_GT(position, 78.0) << "on the curve, near its end";
            // Counts changes along the way too, so a step made and then taken back would be
            // noticed although the transform ends up equal.
            QSignalSpy changes(implant.get(), &Model::Dom::Surface::transformChanged);

            // Would answer a question if one came up, so that an unexpected dialog fails the check
            // below instead of blocking the test.
            TestSupport::MessageDialogRecorder recorder(
                TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
            click(*tool, further, moveInBetween);
            EXPECT_TRUE(recorder.dialogs().empty());
            EXPECT_EQ(undoStack().count(), 0);
            EXPECT_FALSE(document().isModified());
            EXPECT_EQ(changes.count(), 0);
            EXPECT_TRUE(sameBits(implant->getTransform(), before));
            EXPECT_EQ(implant->getPositionOnCurve(), position);
            if (guide) {
                EXPECT_TRUE(inDocument(guide));
            }
            // As in the test above, the tool goes before the curve that its handles follow.
            tool.reset();
            document().getIndex().clear();
            addArcCurve();
        }
    }
}

TEST_F(SelectedImplantEditingToolTest, HoveringHighlightsTheHandleUnderTheMouse)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    auto* hovering = Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true);
    hovering->select(implant);
    // Without this the later check that the hover is gone could pass for an implant that was not
    // hovered in the first place.
    ASSERT_TRUE(hovering->getSelectionIndex().contains(implant));
    Handle& handle = firstOf(*tool, Tool::MesioDistalTranslationAxial);
    EXPECT_TRUE(tool->onMouseMoved(pointOn(handle), Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(handle.isHighlighted());
    EXPECT_FALSE(hovering->getSelectionIndex().contains(implant)) << "the document's hover is cleared";
    // Off the handles the move takes the highlight away and is passed on, so others can react to
    // it.
    EXPECT_FALSE(tool->onMouseMoved(QPoint(5, 5), Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(handle.isHighlighted());
    EXPECT_FALSE(tool->onMouseMoved(pointOn(handle), Qt::MiddleButton, Qt::NoModifier)) << "another button";
}

TEST_F(SelectedImplantEditingToolTest, AReleaseOutsideTheViewEndsTheDragThroughTheInvoker)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    moveMouseOutOfTheView();
    QWidget* elsewhere = window->getRightViewWidget();
    // The release is sent to another widget, and the tool's own onMouseReleased is not called in
    // this test.
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(100, 100), elsewhere->mapToGlobal(QPoint(100, 100)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(elsewhere, &release);
    EXPECT_TRUE(tool->isDragging()) << "ended later, from the event loop";
    // The end of the drag is queued, so the event loop has to run before the result can be
    // checked.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&tool] { return !tool->isDragging(); }));
    EXPECT_EQ(undoStack().count(), 1);
    // The 10 pixels dragged before the release are kept, x from 10 to 11; the position of the
    // release elsewhere does not count.
    EXPECT_TRUE(near(implant->getPlatformPoint(), Point(11, -2, 5)));
}

TEST_F(SelectedImplantEditingToolTest, NothingMovesWhileTheDocumentRefusesEdits)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    const Matrix before = implant->getTransform();
    document().setSaving();
    // The press is still taken, since it is on a handle, but no drag begins; the same goes for the
    // release below, which makes no default step either.
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_FALSE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseReleased(onHandle, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(implant->getTransform(), before);
    EXPECT_EQ(undoStack().count(), 0);
    // Ends the saving state, so that the fixture is torn down with a document that accepts edits
    // again.
    document().setSaved(true);
}

TEST_F(SelectedImplantEditingToolTest, SavingEndsADrag)
{
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    // The tool ends its drag while this call runs: the checks below follow directly, without the
    // event loop. The action is therefore on the stack before saving goes on.
    document().setSaving();
    EXPECT_FALSE(tool->isDragging());
    EXPECT_EQ(undoStack().count(), 1) << "recorded before the document is written";
    document().setSaved(true);
}

TEST_F(SelectedImplantEditingToolTest, DestroyingTheToolRecordsTheDragAndTakesTheHandlesAway)
{
    auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    // Destroying the tool in the middle of a drag counts as its end: the movement is recorded, not
    // lost or taken back.
    tool.reset();
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(scene().getItems().empty());
}

TEST_F(SelectedImplantEditingToolTest, AGuideQuestionAnsweredCancelPutsTheImplantBack)
{
    const auto guide = addGuide(implant);
    const auto tool = makeTool(implant);
    moveMouseIntoTheView();
    const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
    const Matrix before = implant->getTransform();
    // Set up before the press, because the release below opens the question and waits for its
    // answer.
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
    EXPECT_TRUE(tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseReleased(onHandle + QPoint(10, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(driver.shownCount(), 1);
    // Unlike the click tests, this one cancels a real drag of 1 mm, which was already visible on
    // the implant.
    EXPECT_EQ(implant->getTransform(), before);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(inDocument(guide));
}

TEST_F(SelectedImplantEditingToolTest, MovingTheImplantIsLoggedOncePerToolAfterAMoveOverTheView)
{
    UsageTrace::UsageTrace* trace = new UsageTrace::UsageTrace(QStringLiteral("test"), nullptr);
    Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(trace, trace),
                                         QStringLiteral("UsageTrace::UsageTrace"), true);
    trace->setEnabled(true);
    // The current screen is attached to later features as a tag, which the check of the tags below
    // relies on.
    trace->logScreen(QStringLiteral("Planning"));
    UsageAnalyticsRecorder recorder;
    // Keeps the feature calls and drops other kinds, and reads the recorder anew at each call, so
    // the counts add up over both tools.
    const auto features = [&recorder] {
        std::vector<UsageAnalyticsCall> calls;
        for (const UsageAnalyticsCall& call : recorder.calls()) {
            if (call.function == QLatin1String("logFeature"))
                calls.push_back(call);
        }
        return calls;
    };
    {
        // The block ends the first tool's life before the second is made, because the once-only
        // rule belongs to the tool.
        const auto tool = makeTool(implant);
        // Shown by an enter without any move seen over the view yet.
        QCursor::setPos(view()->mapToGlobal(QPoint(200, 200)));
        tool->onMouseEnter();
        const QPoint onHandle = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
        // This click does make a step, but it is not logged, since the tool has not yet seen a
        // move over the view.
        tool->onMousePressed(onHandle, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        tool->onMouseReleased(onHandle, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_TRUE(features().empty()) << "no move over the view seen";

        moveMouseIntoTheView();
        for (int press = 0; press < 2; ++press) {
            // Looked up for each press: a click moves the implant 0.2 mm, 2 pixels in this view,
            // and the handle with it.
            const QPoint point = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
            tool->onMousePressed(point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            tool->onMouseReleased(point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        }
        const auto logged = features();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].arguments.value(0), QStringLiteral("Move implant"));
        EXPECT_EQ(logged[0].tags, (QMap<QString, QString>{{QStringLiteral("Screen"), QStringLiteral("Planning")}}));
    }
    {
        const auto tool = makeTool(implant);
        // The mouse is still over the view from the first block, so it is taken out and brought
        // back to give the new tool a move to see.
        moveMouseOutOfTheView();
        moveMouseIntoTheView();
        const QPoint point = pointOn(firstOf(*tool, Tool::MesioDistalTranslationAxial));
        tool->onMousePressed(point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        tool->onMouseReleased(point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // One from the first tool, despite its two logged-in-view presses, and one from this tool.
        EXPECT_EQ(features().size(), 2u) << "once per tool";
    }
    // Taken out of the pool after both tools are gone.
    Core::ObjectsPool::getInstance().erase(trace);
}

} // namespace
} // namespace ImplantHandlesTest
