/*
 * Keeps one map from tool type to button, filled once in the constructor and read by every other
 * method, so checking, showing and querying tools all work on the same buttons. Clicks leave as
 * toolClicked; switchToTool then moves the checked state, and showTools decides through
 * setToolVisible which buttons the views offer.
 */
#include "ShellUi/LeftToolbarController.h"

#include "ShellUi/MainWindow.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

#include <QToolButton>

namespace ShellUi {

namespace {

const char* const left_toolbar_log_class = "LeftToolbarController";

} // namespace

LeftToolbarController::LeftToolbarController() : QObject(nullptr)
{
    qRegisterMetaType<ToolType>();
    const MainWindow* window = Core::ObjectsPool::getInstance().find<MainWindow>(true);
    buttons = {{Selection, window->getSelectionButton()},
               {Panning, window->getPanningButton()},
               {Rotation, window->getRotationButton()},
               {Zooming, window->getZoomingButton()}};
    // Gives the buttons a known start state before the click connections exist.
    switchToTool(Selection);
    for (const auto& [type, button] : buttons) {
        if (!button->isCheckable())
            continue;
        // A structured binding cannot be captured by a lambda in C++17, so the key is copied into
        // a plain variable.
        const ToolType clicked = type;
        connect(button, &QToolButton::clicked, this, [this, clicked] { emit toolClicked(clicked); });
    }
}

LeftToolbarController::~LeftToolbarController() = default;

QToolButton* LeftToolbarController::buttonOf(ToolType type) const
{
    const auto found = buttons.find(type);
    return found == buttons.end() ? nullptr : found->second;
}

void LeftToolbarController::switchToTool(ToolType type)
{
    const QToolButton* chosen = buttonOf(type);
    if (!chosen || !chosen->isCheckable())
        LOGGER_FATAL_ABORT(left_toolbar_log_class, "cannot switch to non-checkeable tool type " << int(type));
    // Setting every button, not just the chosen one, also unchecks the former tool.
    for (const auto& [buttonType, button] : buttons)
        button->setChecked(buttonType == type);
}

void LeftToolbarController::showTools(ToolSetType set)
{
    // Rotation needs the 3D view: sets 0 and 2 only (no bit other than 2 set).
    const bool withRotation = (int(set) & ~int(View3dOnly)) == 0;
    // With set 1, int(set) & ~2 is 1, so Rotation is hidden and the other three stay shown.
    for (const auto& [type, button] : buttons)
        setToolVisible(type, type != Rotation || withRotation);
}

void LeftToolbarController::setToolVisible(ToolType type, bool visible)
{
    QToolButton* button = buttonOf(type);
    if (!button) {
        LOGGER_WARN(left_toolbar_log_class, "no button for tool type " << int(type));
        return;
    }
    button->setVisible(visible);
    button->setEnabled(visible);
}

LeftToolbarController::ToolType LeftToolbarController::getCurrentTool() const
{
    for (const auto& [type, button] : buttons) {
        if (button->isChecked())
            return type;
    }
    return Selection;
}

} // namespace ShellUi
