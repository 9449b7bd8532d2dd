/*
 * Checks how the view tools controller fills its five tool levels and passes the events of a view
 * through them. Recording tools write their activation, events and destruction to one shared
 * journal, whose order the tests compare. The inputs are the measurement action, the tool bar
 * buttons, the hovering and selection services and signals emitted from a plain view widget. The
 * controller follows these inputs only while its view has a widget, so most tests connect one
 * first and TearDown takes it away before the controller goes.
 */
#include "ShellUi/ViewToolsController.h"
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"

#include "WorkspaceTestEnvironment.h"

#include "Model/Dom/Implant.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "ViewPanes/ViewController.h"
#include "ViewPanes/ViewWidget.h"

#include "testsupport/LogCapture4cplus.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ShellUi::LeftToolbarController;
using ShellUi::ViewToolsController;
using ShellUiTest::RecordingObjectTool;
using ShellUiTest::RecordingTool;
using ShellUiTest::ToolJournal;

// Indexed by the enum value without a range check, so the names must stay in the order of the tool
// types; rotation is 2, the number that the fallback's log message shows.
const char* ordinaryToolName(LeftToolbarController::ToolType type)
{
    static const char* const names[] = {"selection", "panning", "rotation", "zooming"};
    return names[type];
}

// The routing of the base class over recording tools: a view without a rotation tool, like the slice views.
class RecordingToolsController : public ViewToolsController
{
public:
    // The journal is held by reference and must outlive the controller and its tools. The prefix
    // keeps the entries of two controllers apart when they share a journal.
    RecordingToolsController(ViewPanes::ViewController& view, LeftToolbarController& toolbar, ToolJournal& journal,
                             QString prefix = QString())
        : ViewToolsController(view, toolbar, LeftToolbarController::Selection), journal(journal),
          prefix(std::move(prefix))
    {
    }

    // Read each time a creation tool is asked for, so a test can change it after construction.
    bool creationAvailable = true;
    // Handed out once as the next ordinary tool, whatever the type.
    std::unique_ptr<ViewPanes::ViewTool> nextOrdinaryTool;

protected:
    std::unique_ptr<ViewPanes::ViewTool> createOrdinaryTool(LeftToolbarController::ToolType type) override
    {
        // Checked before the type, so a prepared tool is handed out even for rotation. Moving it
        // out leaves the pointer null, and the next request takes the normal path.
        if (nextOrdinaryTool)
            return std::move(nextOrdinaryTool);
        // Null tells the base class that this view has no such tool; it then falls back to
        // selection.
        if (type == LeftToolbarController::Rotation)
            return nullptr;
        return ShellUiTest::recordingTool(getViewController(), prefix + QLatin1String(ordinaryToolName(type)), journal,
                                          {}, Qt::OpenHandCursor);
    }
    std::unique_ptr<ViewPanes::ViewTool> createMeasurementCreationTool() override
    {
        if (!creationAvailable)
            return nullptr;
        // Consumes press and release only, so other events pass on to the levels behind it.
        return ShellUiTest::recordingTool(getViewController(), prefix + QStringLiteral("creation"), journal,
                                          {QStringLiteral("press"), QStringLiteral("release")}, Qt::CrossCursor);
    }

private:
    ToolJournal& journal;
    QString prefix;
};

class ViewToolsControllerTest : public testing::Test
{
protected:
    // Registers the tool factories before the controller exists, so that it finds them for the
    // first hovered or selected implant. The factories capture the fixture for its journal, and
    // the object's name becomes part of the tool's name, as in "hover-A".
    void SetUp() override
    {
        // The hover and selection tools of implants name themselves after the object.
        services.objectTools.registerFactoryFunction(
            ViewPanes::ObjectToolFactory::Hover, Model::Dom::Implant::staticMetaObject.className(),
            [this](std::shared_ptr<Model::Dom::Object> object, ViewPanes::ViewController& view) {
                return std::make_unique<RecordingObjectTool>(QStringLiteral("hover-") + object->getName(), journal,
                                                             QStringList(), Qt::PointingHandCursor, object, view);
            });
        services.objectTools.registerFactoryFunction(
            ViewPanes::ObjectToolFactory::Selection, Model::Dom::Implant::staticMetaObject.className(),
            [this](std::shared_ptr<Model::Dom::Object> object, ViewPanes::ViewController& view) {
                return std::make_unique<RecordingObjectTool>(QStringLiteral("selected-") + object->getName(), journal,
                                                             QStringList(), Qt::SizeAllCursor, object, view);
            });
        toolbar = std::make_unique<LeftToolbarController>();
        // The controller takes the tool bar by reference, so the tool bar is made first and is
        // reset last in TearDown.
        tools = std::make_unique<RecordingToolsController>(view, *toolbar, journal);
    }
    void TearDown() override
    {
        // Taking the widget away while the controller still exists lets it empty its levels and
        // stop following the inputs before it is destroyed.
        view.setViewWidget(nullptr);
        tools.reset();
        toolbar.reset();
    }

    // The name goes into the data before the object is made, because the tool factories read it
    // back. Adding to the index makes the implant part of the planning.
    static std::shared_ptr<Model::Dom::Implant> implant(const std::string& name)
    {
        auto data = std::make_shared<vantorel::Implant>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        auto object = std::make_shared<Model::Dom::Implant>(data);
        ShellUiTest::WorkspaceServices::document().getIndex().add(object);
        return object;
    }
    // The service is looked up in the pool on each call and dereferenced unchecked, so this works
    // only while the workspace services are alive.
    static Model::Selection::HoveringService& hovering()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true);
    }
    static Model::Selection::SelectionService& selection()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    }
    QAction* createMeasurement() { return services.published.window.getCreateMeasurementAction(); }

    // The name of the recording tool at a level, or "" when the level is empty.
    static QString nameAt(const RecordingToolsController& controller, ViewToolsController::ToolLevel level)
    {
        const std::shared_ptr<ViewPanes::ViewTool> tool = controller.getTool(level);
        if (!tool)
            return QString();
        if (auto* objectTool = dynamic_cast<RecordingObjectTool*>(tool.get()))
            return objectTool->name();
        if (auto* recording = dynamic_cast<RecordingTool*>(tool.get()))
            return recording->name();
        // Marks a tool of a foreign type, so that it is not mistaken for an empty level.
        return QStringLiteral("?");
    }
    QString nameAt(ViewToolsController::ToolLevel level) const { return nameAt(*tools, level); }

    // Emits the widget's signal directly, so the widget needs neither to be shown nor to have
    // focus. Without a connected view nothing receives it.
    void press() { emit widget.mousePressed(QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }

    // Declared first and so destroyed last: the tools, the tool bar and the view may still use the
    // services while they go.
    ShellUiTest::WorkspaceServices services;
    ToolJournal journal;
    ViewPanes::ViewWidget widget;
    ViewPanes::ViewController view;
    std::unique_ptr<LeftToolbarController> toolbar;
    std::unique_ptr<RecordingToolsController> tools;
};

// The measurement creation tool unchecks its action when deactivated, which asks to end the creation again from
// inside the replacement.
TEST_F(ViewToolsControllerTest, AToolThatEndsItsLevelWhenDeactivatedIsDeactivatedOnceAndGoes)
{
    auto ending = ShellUiTest::recordingTool(view, QStringLiteral("ending"), journal);
    // Calls back into setTool() for the same level while the outer call is still replacing the
    // tool.
    ending->onDeactivate = [this] { tools->setTool(nullptr, ViewToolsController::Creation); };
    tools->setTool(std::move(ending), ViewToolsController::Creation);
    // Drops the entries of the activation, so the comparison covers the replacement alone.
    journal.clear();

    tools->setTool(nullptr, ViewToolsController::Creation);

    // The full list is compared, so a second deactivation by the nested call would show as an
    // extra entry.
    EXPECT_EQ((QStringList{QStringLiteral("ending:deactivated"), QStringLiteral("ending:destroyed")}),
              ShellUiTest::entriesOf(journal, QStringLiteral("ending")));
    EXPECT_EQ(QString(), nameAt(ViewToolsController::Creation));
}

TEST_F(ViewToolsControllerTest, EveryEventGoesThroughTheLevelsInOrderAndStopsAtTheFirstConsumer)
{
    struct Case
    {
        const char* what;
        std::vector<int> occupied;
        int consumer; // -1: none
        QStringList offered;
        Qt::CursorShape cursor;
    };
    // One cursor per level, so the cursor on the widget tells which level set it.
    const Qt::CursorShape cursors[] = {Qt::SizeAllCursor, Qt::CrossCursor, Qt::PointingHandCursor, Qt::IBeamCursor,
                                       Qt::WaitCursor};
    // Levels run from 0, permanent, over creation, hovered and selected to 4, ordinary. The cursor
    // is the consumer's, or, if nobody consumes, that of the last occupied level: with 0, 1 and 2
    // occupied it is the pointing hand of level 2.
    const Case cases[] = {
        {"nobody consumes", {0, 1, 2, 3, 4}, -1, {"L0", "L1", "L2", "L3", "L4"}, Qt::WaitCursor},
        {"the permanent tool consumes", {0, 1, 2, 3, 4}, 0, {"L0"}, Qt::SizeAllCursor},
        {"the hover tool consumes", {0, 1, 2, 3, 4}, 2, {"L0", "L1", "L2"}, Qt::PointingHandCursor},
        {"empty levels are skipped", {0, 3}, 3, {"L0", "L3"}, Qt::IBeamCursor},
        {"the highest occupied level's cursor", {0, 1, 2}, -1, {"L0", "L1", "L2"}, Qt::PointingHandCursor},
    };
    const auto target = implant("target");
    view.setViewWidget(&widget);
    for (const Case& c : cases) {
        // Empties the levels left from the case before; a tool remaining there would be offered
        // events too.
        for (int level = 0; level < 5; ++level)
            tools->setTool(nullptr, ViewToolsController::ToolLevel(level));
        const auto has = [&c](int level) {
            return std::find(c.occupied.begin(), c.occupied.end(), level) != c.occupied.end();
        };
        // Makes the tool of a level. The consumer takes all seven kinds of event, the others none.
        // The hovered and selected levels get object tools, as setTool() refuses a plain tool at
        // the hovered level.
        const auto make = [&](int level) -> std::unique_ptr<ViewPanes::ViewTool> {
            const QString name = QStringLiteral("L%1").arg(level);
            QStringList consumed;
            if (level == c.consumer)
                consumed = QStringList{QStringLiteral("key"),  QStringLiteral("press"), QStringLiteral("release"),
                                       QStringLiteral("move"), QStringLiteral("enter"), QStringLiteral("leave"),
                                       QStringLiteral("wheel")};
            if (level == 2 || level == 3)
                return std::make_unique<RecordingObjectTool>(name, journal, consumed, cursors[level], target, view);
            return ShellUiTest::recordingTool(view, name, journal, consumed, cursors[level]);
        };
        if (has(0))
            tools->setTool(make(0), ViewToolsController::Permanent);
        // A creation tool brings its ordinary tool along, and an ordinary tool set later would end the creation.
        if (has(1)) {
            // The prepared tool is picked up when the creation tool is set in the next step, so
            // level 4 holds "L4" instead of the usual selection tool.
            if (has(4))
                tools->nextOrdinaryTool = make(4);
            tools->setTool(make(1), ViewToolsController::Creation);
            // Removes the ordinary tool that came along with the creation. Setting null here
            // leaves the creation tool in place, as the case with levels 0, 1 and 2 needs.
            if (!has(4))
                tools->setTool(nullptr, ViewToolsController::Ordinary);
        } else if (has(4)) {
            tools->setTool(make(4), ViewToolsController::Ordinary);
        }
        // Hovered and selected come after the creation tool, because setting that one empties both
        // levels.
        if (has(2))
            tools->setTool(make(2), ViewToolsController::Hovered);
        if (has(3))
            tools->setTool(make(3), ViewToolsController::Selected);
        const std::pair<const char*, std::function<void()>> events[] = {
            {"key", [&] { emit widget.keyPressed(Qt::Key_A, Qt::NoModifier); }},
            {"press", [&] { press(); }},
            {"release", [&] { emit widget.mouseReleased(QPoint(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier); }},
            {"move", [&] { emit widget.mouseMoved(QPoint(2, 2), Qt::NoButton, Qt::NoModifier); }},
            {"enter", [&] { emit widget.mouseEnter(); }},
            {"leave", [&] { emit widget.mouseLeave(); }},
            {"wheel", [&] { emit widget.mouseWheel(QPoint(3, 3), QPoint(0, 120)); }},
        };
        for (const auto& [event, send] : events) {
            // Clears the cursor of the event before, so the check below sees what this event set.
            widget.unsetCursor();
            journal.clear();
            send();
            QStringList expected;
            // With the hover tool as consumer, a wheel event gives "L0:wheel", "L1:wheel",
            // "L2:wheel" and nothing from levels 3 and 4.
            for (const QString& level : c.offered)
                expected.append(level + QLatin1Char(':') + QLatin1String(event));
            EXPECT_EQ(journal, expected) << c.what << ", " << event;
            EXPECT_EQ(widget.cursor().shape(), c.cursor) << c.what << ", " << event;
        }
    }
}

TEST_F(ViewToolsControllerTest, LevelsFollowTheActionTheToolBarAndTheObjectsAsTheInterplayTableSays)
{
    const auto a = implant("A");
    const auto b = implant("B");
    const auto c = implant("C");
    view.setViewWidget(&widget);
    // Also moves the tool bar to zooming, which the first step expects.
    tools->setOrdinaryTool(LeftToolbarController::Zooming);
    hovering().select(a);
    selection().select(b);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        QString creation, hovered, selected, ordinary;
        LeftToolbarController::ToolType toolbarType;
    };
    // The steps build on each other, so their order is part of the test. Starting a creation
    // empties hovered and selected and sets selection as the ordinary tool. Ending it brings back
    // tools for what the services still hold, here C hovered and B selected, but not the earlier
    // zooming. The step that sets the creation once more calls the controller directly: the action
    // is still checked then, and checking it again would emit no signal.
    const Step steps[] = {
        {"before", [] {}, "", "hover-A", "selected-B", "zooming", LeftToolbarController::Zooming},
        {"create-measurement checked", [&] { createMeasurement()->setChecked(true); }, "creation", "", "", "selection",
         LeftToolbarController::Selection},
        {"hovered while creating", [&] { hovering().select(c); }, "creation", "hover-C", "", "selection",
         LeftToolbarController::Selection},
        {"create-measurement unchecked", [&] { createMeasurement()->setChecked(false); }, "", "hover-C", "selected-B",
         "selection", LeftToolbarController::Selection},
        {"creation started again", [&] { createMeasurement()->setChecked(true); }, "creation", "", "", "selection",
         LeftToolbarController::Selection},
        {"the creation tool finishes its work",
         [&] { emit tools->getTool(ViewToolsController::Creation)->workFinished(); }, "", "hover-C", "selected-B",
         "selection", LeftToolbarController::Selection},
        {"creation set once more", [&] { tools->setMeasurementCreationTool(); }, "creation", "", "", "selection",
         LeftToolbarController::Selection},
        {"tool bar clicked", [&] { services.published.window.getPanningButton()->click(); }, "", "hover-C",
         "selected-B", "panning", LeftToolbarController::Panning},
        {"unhovered", [&] { hovering().deselectAll(); }, "", "", "selected-B", "panning",
         LeftToolbarController::Panning},
        {"deselected", [&] { selection().deselectAll(); }, "", "", "", "panning", LeftToolbarController::Panning},
        {"selected again", [&] { selection().select(a); }, "", "", "selected-A", "panning",
         LeftToolbarController::Panning},
    };
    for (const Step& step : steps) {
        // Keeps the destruction of an earlier creation tool out of the check at the end of the
        // step.
        journal.clear();
        step.act();
        EXPECT_EQ(nameAt(ViewToolsController::Creation), step.creation) << step.what;
        EXPECT_EQ(nameAt(ViewToolsController::Hovered), step.hovered) << step.what;
        EXPECT_EQ(nameAt(ViewToolsController::Selected), step.selected) << step.what;
        EXPECT_EQ(nameAt(ViewToolsController::Ordinary), step.ordinary) << step.what;
        EXPECT_EQ(toolbar->getCurrentTool(), step.toolbarType) << step.what;
        // The name alone would not show a creation tool that was made, destroyed and replaced by
        // another one within the same step; the journal does.
        if (step.creation == QLatin1String("creation") && journal.contains(QStringLiteral("creation:destroyed")))
            ADD_FAILURE() << step.what << ": the new creation tool went at once";
    }
    // The action was last checked when the creation started again. Neither the finished work nor
    // the tool bar click unchecked it.
    EXPECT_TRUE(createMeasurement()->isChecked()) << "the controller never changes the action";
}

TEST_F(ViewToolsControllerTest, CheckingCreateMeasurementWhileZoomingActivatesTheCreationToolOnly)
{
    const auto hovered = implant("H");
    const auto selected = implant("S");
    view.setViewWidget(&widget);
    tools->setOrdinaryTool(LeftToolbarController::Zooming);
    hovering().select(hovered);
    selection().select(selected);
    // The setup made and activated tools of its own; the checks below are about the entries that
    // the action causes.
    journal.clear();

    createMeasurement()->setChecked(true);
    EXPECT_TRUE(journal.contains(QStringLiteral("creation:activated")));
    EXPECT_TRUE(tools->getTool(ViewToolsController::Creation)->isActive());
    EXPECT_TRUE(journal.contains(QStringLiteral("hover-H:destroyed")));
    EXPECT_TRUE(journal.contains(QStringLiteral("selected-S:destroyed")));
    // The creation moves the tool bar from zooming to selection, although the creation tool is the
    // active one.
    EXPECT_TRUE(services.published.window.getSelectionButton()->isChecked());
    EXPECT_FALSE(services.published.window.getZoomingButton()->isChecked());
    for (const ViewToolsController::ToolLevel level : {ViewToolsController::Permanent, ViewToolsController::Hovered,
                                                       ViewToolsController::Selected, ViewToolsController::Ordinary}) {
        // Empty levels are passed over. The ordinary level is occupied by the selection tool,
        // which has to stay inactive during the creation.
        if (const auto tool = tools->getTool(level)) {
            EXPECT_FALSE(tool->isActive()) << "only the creation tool is activated, level " << level;
        }
    }
}

TEST_F(ViewToolsControllerTest, WithRotationChosenASliceViewUsesSelectionUntilAskedToFallBack)
{
    view.setViewWidget(&widget);
    // The recording controller has no rotation tool, which leads to the fallback tested here.
    toolbar->switchToTool(LeftToolbarController::Rotation);
    // Captured after the switch, so the message found must come from the update that follows.
    TestSupport::LogCapture4cplus log;
    tools->updateOrdinaryTool(false);
    EXPECT_EQ(nameAt(ViewToolsController::Ordinary), QStringLiteral("selection"));
    EXPECT_EQ(toolbar->getCurrentTool(), LeftToolbarController::Rotation) << "the tool bar serves every view";
    EXPECT_TRUE(log.contains("ViewToolsController: setting ordinary tool to selection for type 2"));

    // The ordinary tool is selection either way. The argument decides whether the tool bar
    // follows: false leaves it at rotation, true moves it to selection.
    tools->updateOrdinaryTool(true);
    EXPECT_EQ(nameAt(ViewToolsController::Ordinary), QStringLiteral("selection"));
    EXPECT_EQ(toolbar->getCurrentTool(), LeftToolbarController::Selection);
}

TEST_F(ViewToolsControllerTest, AToolBarChoiceEndsTheCreationOnEveryConnectedView)
{
    ViewPanes::ViewWidget otherWidget;
    ViewPanes::ViewController otherView;
    // A second controller on its own view shares the tool bar and the journal; its prefix tells
    // the tools apart.
    RecordingToolsController otherTools(otherView, *toolbar, journal, QStringLiteral("other-"));
    view.setViewWidget(&widget);
    otherView.setViewWidget(&otherWidget);

    createMeasurement()->setChecked(true);
    ASSERT_EQ(nameAt(ViewToolsController::Creation), QStringLiteral("creation"));
    ASSERT_EQ(nameAt(otherTools, ViewToolsController::Creation), QStringLiteral("other-creation"));

    // One click has to reach both controllers, ending the creation and setting the zooming tool in
    // each view.
    services.published.window.getZoomingButton()->click();
    EXPECT_EQ(nameAt(ViewToolsController::Creation), QString());
    EXPECT_EQ(nameAt(otherTools, ViewToolsController::Creation), QString());
    EXPECT_EQ(nameAt(ViewToolsController::Ordinary), QStringLiteral("zooming"));
    EXPECT_EQ(nameAt(otherTools, ViewToolsController::Ordinary), QStringLiteral("other-zooming"));
    // TearDown knows only the fixture's view, so this one is disconnected here, while its
    // controller still exists.
    otherView.setViewWidget(nullptr);
}

TEST_F(ViewToolsControllerTest, HoveringTheObjectThatHasTheHoverToolKeepsThatTool)
{
    const auto a = implant("A");
    view.setViewWidget(&widget);
    hovering().select(a);
    // Holding the tool keeps its address from being reused, so equal pointers below really mean
    // the same tool.
    const std::shared_ptr<ViewPanes::ViewTool> first = tools->getTool(ViewToolsController::Hovered);
    ASSERT_TRUE(first);
    // Emitted by hand to repeat the signal for an object that is already hovered, without relying
    // on what the service does with a second select().
    emit hovering().selected(a);
    EXPECT_EQ(tools->getTool(ViewToolsController::Hovered), first);
    EXPECT_FALSE(journal.contains(QStringLiteral("hover-A:destroyed")));

    // Another object's deselection leaves it alone.
    emit hovering().deselected(implant("B"));
    EXPECT_EQ(tools->getTool(ViewToolsController::Hovered), first);
}

TEST_F(ViewToolsControllerTest, AToolReplacedWhileItHandlesAnEventLivesToTheEndOfThePass)
{
    view.setViewWidget(&widget);
    auto tool = ShellUiTest::recordingTool(view, QStringLiteral("leaving"), journal);
    // The tool removes itself from its level while its own press handler is still running.
    tool->onPress = [this] { tools->setTool(nullptr, ViewToolsController::Ordinary); };
    tools->setTool(std::move(tool), ViewToolsController::Ordinary);
    // Leaves the permanent level empty, so the journal holds entries of the one tool only.
    tools->setTool(nullptr, ViewToolsController::Permanent);
    journal.clear();
    press();
    // The tool is deactivated inside the handler, finishes the handler with "press-end" and is
    // destroyed after that. If it were destroyed on replacement, the rest of the handler would run
    // on a dead object.
    EXPECT_EQ(journal, (QStringList{"leaving:press", "leaving:deactivated", "leaving:press-end", "leaving:destroyed"}));
    EXPECT_FALSE(tools->getTool(ViewToolsController::Ordinary));
}

TEST_F(ViewToolsControllerTest, WithoutAWidgetOnlyThePermanentToolStaysAndNothingFollowsTheInputs)
{
    const auto a = implant("A");
    // Set before any widget is connected: the permanent level does not depend on one.
    tools->setTool(ShellUiTest::recordingTool(view, QStringLiteral("permanent"), journal),
                   ViewToolsController::Permanent);
    view.setViewWidget(&widget);
    tools->setOrdinaryTool(LeftToolbarController::Panning);
    hovering().select(a);
    view.setViewWidget(nullptr);
    EXPECT_EQ(nameAt(ViewToolsController::Permanent), QStringLiteral("permanent"));
    for (const auto level : {ViewToolsController::Creation, ViewToolsController::Hovered, ViewToolsController::Selected,
                             ViewToolsController::Ordinary})
        EXPECT_FALSE(tools->getTool(level)) << level;

    // The action and the selection change while no widget is connected, and the levels must stay
    // empty.
    createMeasurement()->setChecked(true);
    selection().select(a);
    EXPECT_FALSE(tools->getTool(ViewToolsController::Creation));
    EXPECT_FALSE(tools->getTool(ViewToolsController::Selected));

    // Connecting again replays the present state.
    createMeasurement()->setChecked(false);
    // The implant stayed hovered and was selected in the meantime, so both tools appear although
    // no signal arrives after the connection.
    view.setViewWidget(&widget);
    EXPECT_EQ(nameAt(ViewToolsController::Hovered), QStringLiteral("hover-A"));
    EXPECT_EQ(nameAt(ViewToolsController::Selected), QStringLiteral("selected-A"));
    EXPECT_EQ(nameAt(ViewToolsController::Creation), QString());
    view.setViewWidget(nullptr);
    // Checked while disconnected, so the creation tool can come only from the action's state being
    // read when the widget connects.
    createMeasurement()->setChecked(true);
    view.setViewWidget(&widget);
    EXPECT_EQ(nameAt(ViewToolsController::Creation), QStringLiteral("creation"));
    EXPECT_EQ(nameAt(ViewToolsController::Hovered), QString()) << "emptied by the creation tool";
    EXPECT_EQ(nameAt(ViewToolsController::Selected), QString()) << "emptied by the creation tool";
}

TEST_F(ViewToolsControllerTest, AViewWithoutACreationToolLeavesTheCreationLevelEmpty)
{
    // Makes the factory return null from here on, which the controller must take as having nothing
    // to put at the level.
    tools->creationAvailable = false;
    view.setViewWidget(&widget);
    createMeasurement()->setChecked(true);
    EXPECT_FALSE(tools->getTool(ViewToolsController::Creation));
}

TEST_F(ViewToolsControllerTest, AnExceptionOfAToolIsLoggedAndTheEventDropped)
{
    view.setViewWidget(&widget);
    auto tool = ShellUiTest::recordingTool(view, QStringLiteral("throwing"), journal);
    // Qt does not support exceptions leaving a slot, so this one must be caught before it gets
    // back to the emitted signal; otherwise press() would end the test.
    tool->onPress = [] { throw std::runtime_error("broken tool"); };
    tools->setTool(std::move(tool), ViewToolsController::Ordinary);
    TestSupport::LogCapture4cplus log;
    press();
    EXPECT_TRUE(log.contains("broken tool"));
}

using ViewToolsControllerDeathTest = ViewToolsControllerTest;

TEST_F(ViewToolsControllerDeathTest, BrokenInvariantsAreFatal)
{
    // Ordinary is 4, so 5 is the first value outside the levels. The tool is null, which is valid
    // in itself, so the level alone causes the abort.
    EXPECT_DEATH(tools->setTool(nullptr, ViewToolsController::ToolLevel(5)),
                 "ViewToolsController: setTool - invalid tool level: 5");
    EXPECT_DEATH(tools->getTool(ViewToolsController::ToolLevel(5)),
                 "ViewToolsController: getTool - invalid tool level: 5");
    // A plain recording tool has no object to stand for, so the hovered level, number 2, refuses
    // it; the same tool would be accepted at the permanent or the ordinary level.
    EXPECT_DEATH(tools->setTool(ShellUiTest::recordingTool(view, QStringLiteral("plain"), journal),
                                ViewToolsController::Hovered),
                 "ViewToolsController: setTool - expected object tool derived instance for level: 2");
}

} // namespace
