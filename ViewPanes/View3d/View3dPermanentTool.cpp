/*
 * Translates keys, wheel and drags into calls on the view manipulator, followed by a repaint. A
 * press chooses a drag tool from the buttons and modifiers and activates it; moves, the cursor and
 * keys not used here then go to that tool. A release or a refused move destroys it. Hover
 * highlighting is cleared when a drag starts and brought back by a posted mouse move when it ends
 * that way.
 */
#include "ViewPanes/View3d/View3dPermanentTool.h"

#include "Core/ObjectsPool.h"
#include "Model/Selection/HoveringService.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/View3d/View3dPanningTool.h"
#include "ViewPanes/View3d/View3dRotationTool.h"
#include "ViewPanes/View3d/View3dZoomingTool.h"
#include "ViewPanes/ViewWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

namespace ViewPanes {
namespace View3d {

namespace {

// Half a step on the base-2 zoom scale; arrows turn by 6 degrees or pan 10 pixels.
constexpr double keyZoomStep3d = 0.5;
constexpr double keyRotationStep3d = 6.0;
constexpr double keyPanStep3d = 10.0;

} // namespace

View3dPermanentTool::View3dPermanentTool(View3dController& controller)
    : ViewTool(controller), m_controller(controller),
      m_hoveringService(Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true))
{
}

View3dPermanentTool::~View3dPermanentTool() = default;

const QCursor& View3dPermanentTool::getCursor() const
{
    if (m_temporaryTool)
        return m_temporaryTool->getCursor();
    return ViewTool::getCursor();
}

bool View3dPermanentTool::onKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    VekComponents::ViewManipulator& manipulator = *m_controller.getViewManipulator();
    // Qt flags keypad keys with KeypadModifier. Masking it lets Ctrl with the keypad's minus match
    // plain Ctrl.
    const Qt::KeyboardModifiers withoutKeypad = modifiers & ~Qt::KeypadModifier;
    bool handled = true;
    switch (key) {
    case Qt::Key_Plus:
        // Plus counts only from the keypad, as the flag is required here; on the main keys Ctrl
        // with = zooms by the same step.
        handled = modifiers == (Qt::ControlModifier | Qt::KeypadModifier);
        if (handled)
            manipulator.zoom(keyZoomStep3d);
        break;
    case Qt::Key_Equal:
        handled = modifiers == Qt::ControlModifier;
        if (handled)
            manipulator.zoom(keyZoomStep3d);
        break;
    case Qt::Key_Minus:
        handled = withoutKeypad == Qt::ControlModifier;
        if (handled)
            manipulator.zoom(-keyZoomStep3d);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A unit direction with y growing downwards: Up gives (0, -1), which becomes pan(0, -10)
        // with Ctrl or rotate(0, -6) without.
        const double x = key == Qt::Key_Left ? -1.0 : key == Qt::Key_Right ? 1.0 : 0.0;
        const double y = key == Qt::Key_Up ? -1.0 : key == Qt::Key_Down ? 1.0 : 0.0;
        if (withoutKeypad == Qt::ControlModifier)
            manipulator.pan(x * keyPanStep3d, y * keyPanStep3d, true);
        else if (withoutKeypad == Qt::NoModifier)
            manipulator.rotate(x * keyRotationStep3d, y * keyRotationStep3d);
        else
            handled = false;
        break;
    }
    default:
        handled = false;
        break;
    }
    if (handled) {
        m_controller.update();
        return true;
    }
    // A key that is not used here is offered to the running drag tool, if there is one.
    return m_temporaryTool ? m_temporaryTool->onKeyPressed(key, modifiers) : false;
}

bool View3dPermanentTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers)
{
    // Holds all buttons that are down, so equality means this button alone. Pressing a second
    // button during a drag falls to the last branch and drops the drag tool.
    if (buttons == Qt::RightButton) {
        if (modifiers == Qt::NoModifier)
            m_temporaryTool = std::make_unique<View3dRotationTool>(m_controller);
        else if (modifiers == Qt::ControlModifier)
            m_temporaryTool = std::make_unique<View3dZoomingTool>(m_controller);
        else if (modifiers == Qt::ShiftModifier)
            m_temporaryTool = std::make_unique<View3dPanningTool>(m_controller);
        else
            m_temporaryTool.reset();
    } else if (buttons == Qt::LeftButton) {
        if (modifiers == Qt::ControlModifier)
            m_temporaryTool = std::make_unique<View3dPanningTool>(m_controller);
    } else {
        m_temporaryTool.reset();
    }
    if (!m_temporaryTool)
        return false;
    // Set before activation, so that the first move already has a position to measure from.
    m_temporaryTool->setPreviousMousePosition(position);
    m_temporaryTool->setActive(true);
    m_hoveringService->deselectAll();
    return true;
}

bool View3dPermanentTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    if (m_temporaryTool) {
        m_temporaryTool.reset();
        restoreHighlighting();
    }
    // A release is reported as unhandled even when it ended a drag.
    return false;
}

bool View3dPermanentTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!m_temporaryTool)
        return false;
    if (m_temporaryTool->onMouseMoved(position, buttons, modifiers))
        return true;
    // A drag tool that refuses a move is dropped at once, without waiting for the release.
    m_temporaryTool.reset();
    restoreHighlighting();
    return false;
}

bool View3dPermanentTool::onMouseWheel(QPoint position, QPoint angle_delta)
{
    m_controller.getViewManipulator()->zoomByWheel(position.x(), position.y(), angle_delta);
    m_controller.update();
    return true;
}

void View3dPermanentTool::restoreHighlighting()
{
    ViewWidget* widget = m_controller.getViewWidget();
    if (!widget)
        return;
    const QPoint position = widget->mapFromGlobal(QCursor::pos());
    // Posted, not sent, so that it is handled after the current event. Qt takes ownership of the
    // event and deletes it.
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseMove, QPointF(position), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace View3d
} // namespace ViewPanes
