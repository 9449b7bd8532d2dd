/*
 * Feeds pointer and key events straight into the handlers of the view tools, without a real
 * widget, and checks how they respond. A handler's return value tells whether the event was
 * consumed, and isActive tells whether the tool is engaged. Effects on the selection and the
 * hovering are read from one shared log, filled by signals of both services. Because those
 * services are shared by the tools on the pane, the tests clear the log after their preparations
 * and before the step under test.
 */
#include "ViewPanes/ObjectTool.h"
#include "ViewPanes/ViewController.h"
#include "ViewPanes/ViewForbiddingTool.h"
#include "ViewPanes/ViewOrdinaryTool.h"
#include "ViewPanes/ViewSelectionTool.h"

#include "Model/Dom/Bone.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/tests/TestOverlayItems.h"
#include "ViewPanes/tests/ViewsEnvironment.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanesTests::TestObjectItem;

// These points match the item rectangles of the fixture. The implant covers 0 to 50 on both axes,
// the nerve starts at x 60 and the bone at y 60. The point (100, 100) misses them all, since the
// nerve ends at y 50 and the bone at x 50. Moving a rectangle means checking these points again.
const QPoint kOnImplant(10, 10);
const QPoint kOnNerve(70, 10);
const QPoint kOnBone(10, 70);
const QPoint kOnNothing(100, 100);

// A pane with three presented objects: an implant and a nerve, which the filter lets be highlighted, and a
// bone, which it does not. Every change of the selection and the hovering is logged.
class ToolFixture : public ::testing::Test
{
protected:
    ToolFixture()
    {
        env.filter->setHighlightable(implant, true);
        env.filter->setHighlightable(nerve, true);
        for (TestObjectItem* item : {&implantItem, &nerveItem, &boneItem})
            controller.getObjectOverlayScene()->addObjectItem(item);
        const auto name = [](const std::shared_ptr<Object>& object) { return object->getName(); };
        // The four connections append to the same list, so a test can check the order of changes,
        // for example that the old object is deselected before the new one is selected.
        QObject::connect(&env.selection->getSelectionIndex(), &Model::Selection::SelectionIndex::selected,
                         [this, name](std::shared_ptr<Object> o) { log << "selected " + name(o); });
        QObject::connect(&env.selection->getSelectionIndex(), &Model::Selection::SelectionIndex::deselected,
                         [this, name](std::shared_ptr<Object> o) { log << "deselected " + name(o); });
        QObject::connect(&env.hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::selected,
                         [this, name](std::shared_ptr<Object> o) { log << "hovered " + name(o); });
        QObject::connect(&env.hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::deselected,
                         [this, name](std::shared_ptr<Object> o) { log << "unhovered " + name(o); });
    }
    // The items are declared after the controller and so are destroyed before it. Removing them
    // here keeps the scene from holding pointers to destroyed items.
    ~ToolFixture() override
    {
        for (TestObjectItem* item : {&implantItem, &nerveItem, &boneItem})
            controller.getObjectOverlayScene()->removeObjectItem(item);
    }

    // Sets the name in the schema data before wrapping it in the model object, since the log
    // entries are built from getName.
    template <class T, class Schema> static std::shared_ptr<T> named(const std::string& name)
    {
        auto data = std::make_shared<Schema>();
        data->Displayable.Name = name;
        return std::make_shared<T>(data);
    }

    // Declared first, so that the services are in the pool before the controller is constructed
    // and stay there until it is destroyed.
    ViewPanesTests::ViewsEnvironment env;
    ViewPanes::ViewController controller;
    const std::shared_ptr<Object> implant = named<Model::Dom::Implant, vantorel::Implant>("implant");
    const std::shared_ptr<Object> nerve = named<Model::Dom::Nerve, vantorel::Nerve>("nerve");
    const std::shared_ptr<Object> bone = named<Model::Dom::Bone, vantorel::Bone>("bone");
    // The items take shared ownership of the objects above, which therefore have to be declared
    // earlier. The use count in the ObjectTool test includes this share.
    TestObjectItem implantItem{implant, 1.0, QRectF(0, 0, 50, 50)};
    TestObjectItem nerveItem{nerve, 1.0, QRectF(60, 0, 50, 50)};
    TestObjectItem boneItem{bone, 1.0, QRectF(0, 60, 50, 50)};
    QStringList log;
};

// One row of a table of presses. The button that triggers the press is the left one in both
// tables; the rows vary what is held at that moment.
struct PressCase
{
    const char* name;
    const char* selectedBefore; // "implant", "nerve" or nullptr
    QPoint position;
    Qt::MouseButtons buttons;
    // The expected return value of onMousePressed.
    bool consumed;
    bool activeAfter;
    // The expected log, in order; an empty list means that the selection must stay untouched.
    QStringList changes;
};

// A press on a highlightable object selects it and starts no drag, even if it was selected
// already. A press on empty space or on the bone starts a drag and leaves the selection alone.
// With left and right held together the tool does neither and lets the event through.
TEST_F(ToolFixture, OrdinaryToolSelectsHighlightableObjectsAndStartsADragElsewhere)
{
    const std::vector<PressCase> cases = {
        {"left and right held", "nerve", kOnImplant, Qt::LeftButton | Qt::RightButton, false, false, {}},
        {"highlightable and selected already", "implant", kOnImplant, Qt::LeftButton, true, false, {}},
        {"highlightable", "nerve", kOnImplant, Qt::LeftButton, true, false, {"deselected nerve", "selected implant"}},
        {"empty space", "nerve", kOnNothing, Qt::LeftButton, true, true, {}},
        {"not highlightable", "nerve", kOnBone, Qt::LeftButton, true, true, {}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the starting selection anew for each row, because the previous row may have changed
        // it. The log is cleared afterwards so that this change is not counted.
        env.selection->select(std::string(c.selectedBefore) == "implant" ? implant : nerve);
        // A new tool for each row, so that a drag begun in one does not carry over into the next.
        ViewPanes::ViewOrdinaryTool tool(controller);
        log.clear();
        EXPECT_EQ(c.consumed, tool.onMousePressed(c.position, Qt::LeftButton, c.buttons, Qt::NoModifier));
        EXPECT_EQ(c.activeAfter, tool.isActive());
        EXPECT_EQ(c.changes, log);
    }
}

TEST_F(ToolFixture, OrdinaryToolDragEndsOnReleaseOrOnAMoveWithoutButtons)
{
    ViewPanes::ViewOrdinaryTool tool(controller);
    // Something has to be hovered beforehand, or the null check during the drag would pass without
    // proving that the hovering was cleared.
    env.hovering->select(nerve);
    ASSERT_TRUE(tool.onMousePressed(kOnNothing, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    ASSERT_TRUE(tool.isActive());
    EXPECT_TRUE(tool.onMouseMoved(kOnImplant, Qt::LeftButton, Qt::NoModifier)) << "a drag consumes moves";
    EXPECT_EQ(nullptr, env.hovering->getSelectedObject()) << "and hovers nothing";
    // A move with no button held means the release never reached the tool. The drag ends, but the
    // move is not consumed, and although the pointer is over the implant, hovering has to wait for
    // another move.
    EXPECT_FALSE(tool.onMouseMoved(kOnImplant, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool.isActive());
    EXPECT_EQ(nullptr, env.hovering->getSelectedObject()) << "the move that ends the drag hovers nothing yet";

    // Starts a second drag on the same tool, which also shows that the first one ended properly.
    ASSERT_TRUE(tool.onMousePressed(kOnNothing, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool.onMouseReleased(kOnNothing, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool.isActive());
}

TEST_F(ToolFixture, HoveringReplacesTheHoveredObjectAndTheSameObjectChangesNothing)
{
    ViewPanes::ViewOrdinaryTool tool(controller);
    const QCursor& arrow = ViewPanes::Cursors::getArrowCursor();
    // A shape other than the arrow, so that the switch to the arrow and back can be told apart.
    tool.setCursor(QCursor(Qt::CrossCursor));
    EXPECT_EQ(Qt::CrossCursor, tool.getCursor().shape());

    // Hovering changes here, yet the move is reported as not consumed.
    EXPECT_FALSE(tool.onMouseMoved(kOnImplant, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(QStringList({"hovered implant"}), log);
    EXPECT_EQ(arrow.shape(), tool.getCursor().shape()) << "the arrow while an object is hovered";
    log.clear();
    // The point (13, 13) is still within the implant's rectangle, so neither an unhovered nor a
    // hovered entry may appear.
    tool.onMouseMoved(kOnImplant + QPoint(3, 3), Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(log.isEmpty());
    tool.onMouseMoved(kOnNerve, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(QStringList({"unhovered implant", "hovered nerve"}), log);
    log.clear();
    tool.onMouseMoved(kOnBone, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(QStringList({"unhovered nerve"}), log) << "a bone is not highlighted";
    // With nothing hovered the tool's own cursor shows again, so the arrow only covered it and did
    // not replace it.
    EXPECT_EQ(Qt::CrossCursor, tool.getCursor().shape());

    // Hovers the nerve again so that leaving the pane has something to clear.
    tool.onMouseMoved(kOnNerve, Qt::NoButton, Qt::NoModifier);
    log.clear();
    EXPECT_TRUE(tool.onMouseLeave());
    EXPECT_EQ(QStringList({"unhovered nerve"}), log);
    tool.onMouseMoved(kOnNerve, Qt::NoButton, Qt::NoModifier);
    log.clear();
    {
        // This tool never hovered anything itself. The hovering belongs to the shared service, so
        // its short life still clears what the first tool set.
        ViewPanes::ViewOrdinaryTool other(controller);
    }
    EXPECT_EQ(QStringList({"unhovered nerve"}), log) << "a tool clears the hovering when it goes";
}

// Unlike the ordinary tool, this one selects the bone although the filter rejects it, and clears
// the selection on empty space. It is active in each row, even where the press is refused, so here
// the flag does not mark a drag.
TEST_F(ToolFixture, SelectionToolSelectsWhatIsUnderThePointerWhateverTheFilter)
{
    const std::vector<PressCase> cases = {
        {"left and right held", "nerve", kOnBone, Qt::LeftButton | Qt::RightButton, false, true, {}},
        {"empty space clears", "nerve", kOnNothing, Qt::LeftButton, true, true, {"deselected nerve"}},
        {"not highlightable", "nerve", kOnBone, Qt::LeftButton, true, true, {"deselected nerve", "selected bone"}},
        {"selected already", "implant", kOnImplant, Qt::LeftButton, true, true, {}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        env.selection->select(std::string(c.selectedBefore) == "implant" ? implant : nerve);
        ViewPanes::ViewSelectionTool tool(controller);
        log.clear();
        EXPECT_EQ(c.consumed, tool.onMousePressed(c.position, Qt::LeftButton, c.buttons, Qt::NoModifier));
        EXPECT_EQ(c.activeAfter, tool.isActive());
        EXPECT_EQ(c.changes, log);
    }
}

TEST_F(ToolFixture, SelectionToolHoversOnlyWithoutButtons)
{
    ViewPanes::ViewSelectionTool tool(controller);
    EXPECT_EQ(Qt::ArrowCursor, tool.getCursor().shape());
    // The ordinary tool returns false for the same kind of move; this one consumes it.
    EXPECT_TRUE(tool.onMouseMoved(kOnNerve, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(nerve, env.hovering->getSelectedObject());
    // With a button held, the hovered nerve is dropped and the implant under the pointer is not
    // picked up.
    EXPECT_FALSE(tool.onMouseMoved(kOnImplant, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(nullptr, env.hovering->getSelectedObject());
    EXPECT_TRUE(tool.onMouseReleased(kOnImplant, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(tool.isActive());
}

// Press, release and move are consumed, while key, enter, leave and wheel events pass through. The
// log stays empty although the pointer is over a highlightable object.
TEST_F(ToolFixture, ForbiddingToolSwallowsPointerEventsAndShowsTheForbiddenCursor)
{
    ViewPanes::ViewForbiddingTool tool(controller);
    EXPECT_TRUE(tool.onMousePressed(kOnImplant, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(tool.onMouseReleased(kOnImplant, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(tool.onMouseMoved(kOnImplant, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool.onKeyPressed(Qt::Key_Up, Qt::NoModifier));
    EXPECT_FALSE(tool.onMouseEnter());
    EXPECT_FALSE(tool.onMouseLeave());
    EXPECT_FALSE(tool.onMouseWheel(kOnImplant, QPoint(0, 120)));
    EXPECT_TRUE(log.isEmpty());
    const QCursor& forbidden = ViewPanes::Cursors::getForbiddenCursor();
    // Cursors made from a pixmap share this one shape, so equal shapes would not prove equal
    // cursors. The pixel comparison below does that.
    ASSERT_EQ(Qt::BitmapCursor, forbidden.shape());
    EXPECT_EQ(Qt::BitmapCursor, tool.getCursor().shape());
    EXPECT_EQ(forbidden.pixmap().toImage(), tool.getCursor().pixmap().toImage());
}

TEST_F(ToolFixture, BaseToolConsumesNothing)
{
    ViewPanes::ViewTool tool(controller);
    EXPECT_EQ(&controller, &tool.getViewController());
    EXPECT_FALSE(tool.isActive());
    // Set before the handlers are called, which shows that being active alone does not make the
    // base tool consume events.
    tool.setActive(true);
    EXPECT_TRUE(tool.isActive());
    EXPECT_EQ(Qt::ArrowCursor, tool.getCursor().shape());
    EXPECT_FALSE(tool.onKeyPressed(Qt::Key_Up, Qt::NoModifier));
    EXPECT_FALSE(tool.onMousePressed(kOnImplant, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(tool.onMouseReleased(kOnImplant, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool.onMouseMoved(kOnImplant, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool.onMouseEnter());
    EXPECT_FALSE(tool.onMouseLeave());
    EXPECT_FALSE(tool.onMouseWheel(kOnImplant, QPoint(0, 120)));
}

TEST_F(ToolFixture, ObjectToolHoldsItsObjectWeakly)
{
    ViewPanes::ObjectTool tool(implant, controller);
    EXPECT_EQ(implant, tool.getObject());
    // The pointer returned by getObject in the line above was a temporary and is gone by now, so
    // it does not add to the count.
    EXPECT_EQ(2, implant.use_count()) << "the fixture and its item hold the implant, the tool does not";
}

using ObjectToolDeathTest = ToolFixture;

TEST_F(ObjectToolDeathTest, NullObjectAndAVanishedObjectAreFatal)
{
    // EXPECT_DEATH runs the statement in a child process and matches its error output, so the test
    // itself continues afterwards.
    EXPECT_DEATH(ViewPanes::ObjectTool(nullptr, controller), "ObjectTool: target object cannot be null!");
    // The local pointer is the only owner, so the reset destroys the object while the tool still
    // refers to it. Wrapping the steps in a lambda also keeps the comma between the template
    // arguments out of the macro call.
    const auto useAfterItGoes = [this] {
        auto object = named<Model::Dom::Nerve, vantorel::Nerve>("gone");
        ViewPanes::ObjectTool tool(object, controller);
        object.reset();
        tool.getObject();
    };
    EXPECT_DEATH(useAfterItGoes(), "Memory: expected object was deleted!");
}

} // namespace
