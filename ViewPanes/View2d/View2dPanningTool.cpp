/*
 * Moves the slice with the pointer by holding the difference between pointer and pan constant from
 * activation on. setActive must therefore run before the first move.
 */
#include "ViewPanes/View2d/View2dPanningTool.h"

#include "Logger/Log.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dManipulator.h"

namespace ViewPanes {
namespace View2d {

View2dPanningTool::View2dPanningTool(View2dController& controller) : View2dOrdinaryTool(controller)
{
    LOGGER_INFO("View2dPanningTool", "creating.");
    setCursor(Cursors::getPanCursor());
}

View2dPanningTool::~View2dPanningTool() = default;

void View2dPanningTool::setActive(bool active)
{
    View2dOrdinaryTool::setActive(active);
    if (!active)
        return;
    const QPoint cursor = cursorInWidget("View2dPanningTool");
    const QPointF pan = getViewController()->getViewManipulator()->getPan();
    m_grabOffset = cursor - QPoint(qRound(pan.x()), qRound(pan.y()));
}

bool View2dPanningTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!View2dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    View2dManipulator& manipulator = *getViewController()->getViewManipulator();
    const QPointF pan = manipulator.getPan();
    // The current pan cancels out, since pan adds it again: grabbed at x 300 with pan 20, the
    // offset is 280, and a move to 310 gives delta 10 and pan 30. Working from the absolute
    // position keeps the grab point from drifting after the pan has stopped at a limit.
    manipulator.pan(QPointF(position.x() - pan.x() - m_grabOffset.x(), position.y() - pan.y() - m_grabOffset.y()));
    return true;
}

} // namespace View2d
} // namespace ViewPanes
