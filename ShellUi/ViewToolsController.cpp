/*
 * Keeps one tool slot per level and passes each widget event through the occupied slots in index
 * order until a handler returns true. The view controller's connect and disconnect signals switch
 * the other signal sources on and off. setTool is the one function that fills or empties a slot,
 * and it can re-enter itself, because the creation, object and ordinary levels displace or restore
 * one another. Slots run their tool work inside a guard that logs exceptions, so a failed step can
 * leave a level empty.
 */
#include "ShellUi/ViewToolsController.h"

#include "ShellUi/MainWindow.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "ViewPanes/ObjectTool.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/ViewController.h"
#include "ViewPanes/ViewTool.h"
#include "ViewPanes/ViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

#include <exception>
#include <utility>

namespace ShellUi {

namespace {

const char* const view_tools_log_class = "ViewToolsController";
// Must match both the ToolLevel enumerators, 0 to 4, and the size of the tools array: the level
// checks and the loops over the slots use it as their upper bound.
const int view_tool_level_count = 5;

// What a tool or a service throws from inside an event is logged and the event dropped: nothing leaves a slot.
template <class Work> void runViewToolsGuarded(const char* what, const Work& work)
{
    // Guards nest: setTool can call setOrdinaryTool or an object slot, whose own guard swallows
    // the exception, and the outer setTool then carries on with its next step.
    try {
        work();
    } catch (const std::exception& error) {
        LOGGER_ERROR(view_tools_log_class, what << " failed: " << error.what());
    } catch (...) {
        LOGGER_ERROR(view_tools_log_class, what << " failed with an unknown exception.");
    }
}

} // namespace

ViewToolsController::ViewToolsController(ViewPanes::ViewController& viewController,
                                         LeftToolbarController& leftToolbarController,
                                         LeftToolbarController::ToolType defaultToolType)
    : QObject(nullptr), viewController(viewController), leftToolbarController(leftToolbarController),
      mainWindow(Core::ObjectsPool::getInstance().find<MainWindow>(true)), defaultToolType(defaultToolType),
      objectToolFactory(Core::ObjectsPool::getInstance().find<ViewPanes::ObjectToolFactory>(true)),
      hoveringService(Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true)),
      selectionService(Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true))
{
    // Both slots are virtual, and a connection made through a member pointer still dispatches
    // virtually, so a derived class's override receives the signal.
    connect(&viewController, &ViewPanes::ViewController::viewWidgetConnected, this,
            &ViewToolsController::connectViewWidget);
    connect(&viewController, &ViewPanes::ViewController::viewWidgetDisconnected, this,
            &ViewToolsController::disconnectViewWidget);
}

ViewToolsController::~ViewToolsController()
{
    // The tools go with the controller; none of them may call back into it while it is half destroyed.
    for (const std::shared_ptr<ViewPanes::ViewTool>& tool : tools) {
        // Only the connections are cut here. Unlike in setTool, setActive(false) is not called.
        if (tool)
            tool->disconnect(this);
    }
}

// Works in a fixed order: check, take out the old tool, deactivate and disconnect it, store the
// new one, adjust the other levels, replay the pointer position. Nested calls change other levels
// on the way, so code after them must not assume that those slots are as before.
void ViewToolsController::setTool(std::unique_ptr<ViewPanes::ViewTool>&& newTool, ToolLevel level)
{
    if (int(level) < 0 || int(level) >= view_tool_level_count)
        LOGGER_FATAL_ABORT(view_tools_log_class, "setTool - invalid tool level: " << int(level));
    // setObjectTool and clearObjectTool downcast these two slots without a check of their own;
    // this test is what makes their static_cast valid.
    if (newTool && (level == Hovered || level == Selected) && !qobject_cast<ViewPanes::ObjectTool*>(newTool.get()))
        LOGGER_FATAL_ABORT(view_tools_log_class,
                           "setTool - expected object tool derived instance for level: " << int(level));

    // A creation tool always starts with the selection tool as the ordinary one.
    if (level == Creation && newTool)
        setOrdinaryTool(LeftToolbarController::Selection);

    // The nested call above may already have ended an earlier creation tool. With A at Creation
    // and B coming in, placing the selection tool at Ordinary removes A, and B then meets an empty
    // slot.
    std::shared_ptr<ViewPanes::ViewTool>& slot = tools[level];
    // Null over an empty slot ends here, which stops the recursion between levels: an ordinary
    // tool clears Creation, and with nothing there the nested call returns before it touches the
    // object tools.
    if (slot.get() == newTool.get())
        return;

    // Noted now because newTool is moved from below and would then test as null.
    const bool toolSet = newTool != nullptr;
    // Out of its slot first: a tool that ends on deactivation (the creation tool unchecks its action) calls back
    // into setTool for its own level, which must find nothing left to replace.
    if (const std::shared_ptr<ViewPanes::ViewTool> previous = std::exchange(slot, nullptr)) {
        // The local reference keeps the old tool alive through both calls even when the slot held
        // the last one.
        previous->setActive(false);
        previous->disconnect(this);
    }
    std::shared_ptr<ViewPanes::ViewTool> tool(std::move(newTool));
    if (tool)
        connect(tool.get(), &ViewPanes::ViewTool::workFinished, this, &ViewToolsController::onToolWorkFinished);
    // Stored before the steps below, so that activation, nested calls and the replayed mouse move
    // already find the new tool at its level.
    slot = tool;

    // Only a creation tool gets setActive(true) from this function, whereas a tool replaced at any
    // level gets setActive(false).
    if (level == Creation) {
        if (tool) {
            setTool(nullptr, Hovered);
            setTool(nullptr, Selected);
            tool->setActive(true);
        } else {
            // The object tools come back once a creation ends.
            if (const std::shared_ptr<Model::Dom::Object> hovered = hoveringService->getSelectedObject())
                onObjectHovered(hovered);
            if (const std::shared_ptr<Model::Dom::Object> selected = selectionService->getSelectedObject())
                onObjectSelected(selected);
        }
    } else if (level == Ordinary && tool) {
        // Only a non-null ordinary tool ends a running creation; emptying the ordinary level, as
        // setOrdinaryTool does first, leaves the creation tool in place.
        setTool(nullptr, Creation);
    }

    // The new tool learns at once where the pointer is.
    ViewPanes::ViewWidget* widget = viewController.getViewWidget();
    // The move passes through the levels in order, not straight to the new tool, so a higher level
    // that consumes it keeps it from the new one.
    if (toolSet && widget && mainWindow->isMouseInView(widget))
        onMouseMoved(widget->mapFromGlobal(QCursor::pos()), QApplication::mouseButtons(),
                     QApplication::keyboardModifiers());
}

// Returns null for an empty level. The caller shares ownership, so the tool can live on after it
// was replaced here.
std::shared_ptr<ViewPanes::ViewTool> ViewToolsController::getTool(ToolLevel level) const
{
    if (int(level) < 0 || int(level) >= view_tool_level_count)
        LOGGER_FATAL_ABORT(view_tools_log_class, "getTool - invalid tool level: " << int(level));
    return tools[level];
}

void ViewToolsController::setMeasurementCreationTool()
{
    // Runs without the guard, so an exception reaches the caller, unlike in
    // onMeasurementCreationToggled. A null result from the view empties the creation level.
    setTool(createMeasurementCreationTool(), Creation);
}

void ViewToolsController::updateOrdinaryTool(bool fallBackToDefault)
{
    LeftToolbarController::ToolType type = leftToolbarController.getCurrentTool();
    // Built only to learn whether this view has the tool; it is destroyed on return, and
    // setOrdinaryTool creates its own instance.
    const std::unique_ptr<ViewPanes::ViewTool> probe = createOrdinaryTool(type);
    if (!probe && fallBackToDefault)
        type = defaultToolType;
    setOrdinaryTool(type);
}

void ViewToolsController::updateCursor(const QCursor& cursor)
{
    if (ViewPanes::ViewWidget* widget = viewController.getViewWidget())
        widget->setCursor(cursor);
}

void ViewToolsController::setOrdinaryTool(LeftToolbarController::ToolType type)
{
    // A throw part way keeps the steps already done: if creating the tool fails, the ordinary
    // level is already empty and the tool bar is not switched.
    runViewToolsGuarded("setting the ordinary tool", [this, type] {
        LOGGER_INFO(view_tools_log_class, "setting ordinary tool to type " << int(type));
        setTool(nullptr, Ordinary);
        std::unique_ptr<ViewPanes::ViewTool> tool = createOrdinaryTool(type);
        if (!tool) {
            LOGGER_INFO(view_tools_log_class, "setting ordinary tool to selection for type " << int(type));
            // If the view has no selection tool either, the ordinary level stays empty.
            tool = createOrdinaryTool(LeftToolbarController::Selection);
        }
        setTool(std::move(tool), Ordinary);
        // The tool bar serves every view: it shows the requested type even where this view fell back.
        leftToolbarController.switchToTool(type);
        LOGGER_INFO(view_tools_log_class, "ordinary tool type was set to " << int(type));
    });
}

void ViewToolsController::onToolWorkFinished()
{
    const QObject* finished = sender();
    if (!finished)
        LOGGER_FATAL_ABORT(view_tools_log_class, "null sender detected!");
    // The signal carries no level, so the tool is found by comparing addresses.
    for (int level = 0; level < view_tool_level_count; ++level) {
        if (tools[level].get() == finished) {
            runViewToolsGuarded("ending a tool's work", [this, level] { setTool(nullptr, ToolLevel(level)); });
            return;
        }
    }
    LOGGER_FATAL_ABORT(view_tools_log_class, "some tool notify about work finished but we do not know it!");
}

void ViewToolsController::onMeasurementCreationToggled(bool checked)
{
    runViewToolsGuarded("switching the measurement creation", [this, checked] {
        if (checked)
            setTool(createMeasurementCreationTool(), Creation);
        else
            setTool(nullptr, Creation);
    });
}

void ViewToolsController::setObjectTool(const std::shared_ptr<Model::Dom::Object>& object, ToolLevel level)
{
    const auto* held = static_cast<const ViewPanes::ObjectTool*>(tools[level].get());
    // A repeated signal for the same object, or the restoring call after a creation, keeps the
    // present tool instead of deactivating and rebuilding it.
    if (held && held->getObject() == object)
        return;
    const ViewPanes::ObjectToolFactory::ToolMode mode =
        level == Hovered ? ViewPanes::ObjectToolFactory::Hover : ViewPanes::ObjectToolFactory::Selection;
    setTool(objectToolFactory->createTool(object, viewController, mode), level);
}

void ViewToolsController::clearObjectTool(const std::shared_ptr<Model::Dom::Object>& object, ToolLevel level)
{
    const auto* held = static_cast<const ViewPanes::ObjectTool*>(tools[level].get());
    // The object is compared because signals may arrive in either order: if B is selected before
    // A's deselection is reported, the slot already holds B's tool and A's signal must not remove
    // it.
    if (held && held->getObject() == object)
        setTool(nullptr, level);
}

void ViewToolsController::onObjectHovered(std::shared_ptr<Model::Dom::Object> object)
{
    runViewToolsGuarded("following the hovered object", [&] { setObjectTool(object, Hovered); });
}

void ViewToolsController::onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object)
{
    runViewToolsGuarded("following the hovered object", [&] { clearObjectTool(object, Hovered); });
}

void ViewToolsController::onObjectSelected(std::shared_ptr<Model::Dom::Object> object)
{
    runViewToolsGuarded("following the selected object", [&] { setObjectTool(object, Selected); });
}

void ViewToolsController::onObjectDeselected(std::shared_ptr<Model::Dom::Object> object)
{
    runViewToolsGuarded("following the selected object", [&] { clearObjectTool(object, Selected); });
}

void ViewToolsController::connectViewWidget(ViewPanes::ViewWidget* widget)
{
    if (!widget)
        LOGGER_FATAL_ABORT(view_tools_log_class, "try to connect null widget!");
    // Qt does not merge duplicate connections, so each call needs its disconnectViewWidget before
    // the next one; otherwise the service and action slots would run twice per signal.
    connect(widget, &ViewPanes::ViewWidget::keyPressed, this, &ViewToolsController::onKeyPress);
    connect(widget, &ViewPanes::ViewWidget::mousePressed, this, &ViewToolsController::onMousePressed);
    connect(widget, &ViewPanes::ViewWidget::mouseReleased, this, &ViewToolsController::onMouseReleased);
    connect(widget, &ViewPanes::ViewWidget::mouseMoved, this, &ViewToolsController::onMouseMoved);
    connect(widget, &ViewPanes::ViewWidget::mouseEnter, this, &ViewToolsController::onMouseEnter);
    connect(widget, &ViewPanes::ViewWidget::mouseLeave, this, &ViewToolsController::onMouseLeave);
    connect(widget, &ViewPanes::ViewWidget::mouseWheel, this, &ViewToolsController::onMouseWheel);

    connect(mainWindow->getCreateMeasurementAction(), &QAction::toggled, this,
            &ViewToolsController::onMeasurementCreationToggled);
    connect(&leftToolbarController, &LeftToolbarController::toolClicked, this, &ViewToolsController::setOrdinaryTool);
    connect(hoveringService, &Model::Selection::SelectionService::selected, this,
            &ViewToolsController::onObjectHovered);
    connect(hoveringService, &Model::Selection::SelectionService::deselected, this,
            &ViewToolsController::onObjectUnhovered);
    connect(selectionService, &Model::Selection::SelectionService::selected, this,
            &ViewToolsController::onObjectSelected);
    connect(selectionService, &Model::Selection::SelectionService::deselected, this,
            &ViewToolsController::onObjectDeselected);

    widget->unsetCursor();

    // Changes made before the connections existed sent no signal here, so the current state is
    // read instead. Creation comes last because placing it clears the object levels; in the other
    // order object tools would be added beside it.
    runViewToolsGuarded("connecting the view widget", [this] {
        if (const std::shared_ptr<Model::Dom::Object> hovered = hoveringService->getSelectedObject())
            onObjectHovered(hovered);
        if (const std::shared_ptr<Model::Dom::Object> selected = selectionService->getSelectedObject())
            onObjectSelected(selected);
        if (mainWindow->getCreateMeasurementAction()->isChecked())
            setTool(createMeasurementCreationTool(), Creation);
    });
}

void ViewToolsController::disconnectViewWidget(ViewPanes::ViewWidget* widget)
{
    if (!widget)
        LOGGER_FATAL_ABORT(view_tools_log_class, "try do disconnect null widget!");
    // Signals are cut before the tools go, so a creation tool that unchecks its action on
    // deactivation no longer reaches onMeasurementCreationToggled.
    widget->disconnect(this);
    mainWindow->getCreateMeasurementAction()->disconnect(this);
    leftToolbarController.disconnect(this);
    hoveringService->disconnect(this);
    selectionService->disconnect(this);
    runViewToolsGuarded("disconnecting the view widget", [this] {
        // Creation must go first: emptying it can bring back the hovered and selected object
        // tools, which the next two steps then remove. The permanent tool stays.
        for (const ToolLevel level : {Creation, Hovered, Selected, Ordinary})
            setTool(nullptr, level);
    });
}

template <class Handler> void ViewToolsController::processEvent(const Handler& handler)
{
    runViewToolsGuarded("handling a view event", [this, &handler] {
        // The pass holds its own references: a tool replaced while it handles the event lives to the pass's end.
        std::shared_ptr<ViewPanes::ViewTool> consumer;
        std::shared_ptr<ViewPanes::ViewTool> lastOffered;
        for (int level = 0; level < view_tool_level_count; ++level) {
            // Each slot is read when its turn comes, so a handler that changes a later level
            // affects the rest of this pass. If a handler throws, the later levels are skipped and
            // the cursor is left alone.
            std::shared_ptr<ViewPanes::ViewTool> tool = tools[level];
            if (!tool)
                continue;
            lastOffered = tool;
            if (handler(*tool)) {
                consumer = tool;
                break;
            }
        }
        // With tools at Hovered and Ordinary, the hovered tool's cursor is shown if it consumes
        // the event; if neither does, the ordinary tool's is. The cursor is read after handling,
        // so it reflects what the event changed.
        const std::shared_ptr<ViewPanes::ViewTool>& inCharge = consumer ? consumer : lastOffered;
        if (inCharge)
            updateCursor(inCharge->getCursor());
    });
}

void ViewToolsController::onKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    processEvent([&](ViewPanes::ViewTool& tool) { return tool.onKeyPressed(key, modifiers); });
}

void ViewToolsController::onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers)
{
    processEvent([&](ViewPanes::ViewTool& tool) { return tool.onMousePressed(position, button, buttons, modifiers); });
}

void ViewToolsController::onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                          Qt::KeyboardModifiers modifiers)
{
    processEvent([&](ViewPanes::ViewTool& tool) { return tool.onMouseReleased(position, button, buttons, modifiers); });
}

// Also called by setTool with the current pointer position, so an override must expect moves that
// no widget event caused.
void ViewToolsController::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    processEvent([&](ViewPanes::ViewTool& tool) { return tool.onMouseMoved(position, buttons, modifiers); });
}

void ViewToolsController::onMouseEnter()
{
    processEvent([](ViewPanes::ViewTool& tool) { return tool.onMouseEnter(); });
}

// A tool that returns true here keeps the later levels from learning that the pointer left.
void ViewToolsController::onMouseLeave()
{
    processEvent([](ViewPanes::ViewTool& tool) { return tool.onMouseLeave(); });
}

void ViewToolsController::onMouseWheel(QPoint position, QPoint angle_delta)
{
    processEvent([&](ViewPanes::ViewTool& tool) { return tool.onMouseWheel(position, angle_delta); });
}

} // namespace ShellUi
