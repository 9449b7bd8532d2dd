/*
 * Turns keys, wheel and mouse presses into navigation of a slice pane. Keys act on the manipulator
 * directly and the wheel on the controller's slice index, while a press with a matching button and
 * modifier creates a temporary tool that receives the moves that follow. The drag ends at a
 * release, at a press with another button combination, or when the temporary tool declines a move.
 * Hover highlighting is cleared when a drag starts and asked for again when a release or a
 * declined move ends it.
 */
#include "ViewPanes/View2d/View2dPermanentTool.h"

#include "Core/ObjectsPool.h"
#include "Model/Selection/HoveringService.h"
#include "ViewPanes/View2d/View2dBrightnessContrastTool.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/View2d/View2dPanningTool.h"
#include "ViewPanes/View2d/View2dZoomingTool.h"
#include "ViewPanes/ViewWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include <cstdlib>

namespace ViewPanes {
namespace View2d {

namespace {

// Half a step doubles the zoom by a square root of two; a pan step is 10 pixels.
constexpr double keyZoomStep = 0.5;
constexpr double keyPanStep = 10.0;

} // namespace

// The hovering service is looked up once and its pointer kept, so it has to outlive this tool.
View2dPermanentTool::View2dPermanentTool(View2dController& controller)
    : ViewTool(controller), m_controller(controller),
      m_hoveringService(Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true))
{
}

View2dPermanentTool::~View2dPermanentTool() = default;

const QCursor& View2dPermanentTool::getCursor() const
{
    if (m_temporaryTool)
        return m_temporaryTool->getCursor();
    return ViewTool::getCursor();
}

bool View2dPermanentTool::onKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    View2dManipulator& manipulator = *m_controller.getViewManipulator();
    // Qt marks keypad keys with an extra modifier, on macOS the arrow keys too; masking it lets
    // minus and the arrows match Ctrl from either place.
    const Qt::KeyboardModifiers withoutKeypad = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Space:
        if (modifiers == Qt::NoModifier) {
            manipulator.resetNavigation();
            return true;
        }
        break;
    case Qt::Key_Plus:
        // The modifiers must match exactly: this case takes the plus of the keypad, and the main
        // keyboard zooms in through the equal key below.
        if (modifiers == (Qt::ControlModifier | Qt::KeypadModifier)) {
            manipulator.zoom(keyZoomStep);
            return true;
        }
        break;
    case Qt::Key_Equal:
        if (modifiers == Qt::ControlModifier) {
            manipulator.zoom(keyZoomStep);
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (withoutKeypad == Qt::ControlModifier) {
            manipulator.zoom(-keyZoomStep);
            return true;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (withoutKeypad == Qt::ControlModifier) {
            const QPointF step = key == Qt::Key_Left    ? QPointF(-keyPanStep, 0)
                                 : key == Qt::Key_Up    ? QPointF(0, -keyPanStep)
                                 : key == Qt::Key_Right ? QPointF(keyPanStep, 0)
                                                        : QPointF(0, keyPanStep);
            manipulator.pan(step);
            return true;
        }
        break;
    default:
        break;
    }
    // Keys not used above go to the running drag tool; without one they are reported as not
    // handled.
    return m_temporaryTool ? m_temporaryTool->onKeyPressed(key, modifiers) : false;
}

bool View2dPermanentTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers)
{
    // Tests the whole set of held buttons, not the one just pressed. Pressing left during a right
    // drag gives a set that matches neither branch, so the drag tool is dropped and the press
    // reported as not handled.
    if (buttons == Qt::RightButton) {
        if (modifiers == Qt::ControlModifier)
            m_temporaryTool = std::make_unique<View2dZoomingTool>(m_controller);
        else if (modifiers == Qt::ShiftModifier)
            m_temporaryTool = std::make_unique<View2dPanningTool>(m_controller);
        else if (modifiers == Qt::NoModifier)
            m_temporaryTool = std::make_unique<View2dBrightnessContrastTool>(m_controller);
        else
            m_temporaryTool.reset();
    } else if (buttons == Qt::LeftButton) {
        if (modifiers == Qt::ControlModifier)
            m_temporaryTool = std::make_unique<View2dPanningTool>(m_controller);
    } else {
        m_temporaryTool.reset();
    }
    if (!m_temporaryTool)
        return false;
    // The tool gets the press position before it is activated, because the press itself went to
    // this tool and not to the drag tool.
    m_temporaryTool->setPreviousMousePosition(position);
    m_temporaryTool->setActive(true);
    m_hoveringService->deselectAll();
    return true;
}

bool View2dPermanentTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    // The release of any button ends the drag. The tool goes first, so that the move posted next
    // finds no drag and can serve hovering.
    m_temporaryTool.reset();
    restoreHighlighting();
    return false;
}

bool View2dPermanentTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!m_temporaryTool)
        return false;
    if (m_temporaryTool->onMouseMoved(position, buttons, modifiers))
        return true;
    // A declined move means the drag is over, so the tool is destroyed here without waiting for a
    // release.
    m_temporaryTool.reset();
    restoreHighlighting();
    return false;
}

bool View2dPermanentTool::onMouseWheel(QPoint, QPoint angle_delta)
{
    const int y = angle_delta.y();
    if (y == 0)
        return false;
    // Small deltas of fine-grained wheels still move one slice.
    const int step = std::abs(y) >= 120 ? y / 120 : (y > 0 ? 1 : -1);
    // A usual wheel notch is 120: a delta of 240 moves two slices, 300 also two since the division
    // truncates, and -30 moves one back. The sum may leave the set at either end, as
    // setCurrentSlice clamps it.
    m_controller.setCurrentSlice(m_controller.getCurrentSlice() + step);
    return true;
}

void View2dPermanentTool::restoreHighlighting()
{
    ViewWidget* widget = m_controller.getViewWidget();
    if (!widget)
        return;
    const QPoint position = widget->mapFromGlobal(QCursor::pos());
    // The event is queued, not sent, so it arrives after the current mouse handler has returned;
    // Qt takes ownership of it and deletes it. It carries no buttons, which makes it a hover move
    // and not part of a drag.
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseMove, QPointF(position), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace View2d
} // namespace ViewPanes
