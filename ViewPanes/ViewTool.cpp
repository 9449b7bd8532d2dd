/*
 * Supplies the defaults that concrete tools build on: an active flag, a cursor and input handlers
 * that return false, so input passes to the next tool unless a subclass overrides them.
 */
#include "ViewPanes/ViewTool.h"

namespace ViewPanes {

// The controller is held by reference, so a tool cannot change panes and must not outlive its
// controller.
ViewTool::ViewTool(ViewController& controller) : m_controller(controller), m_cursor(Qt::ArrowCursor) {}

ViewTool::~ViewTool() = default;

void ViewTool::setActive(bool active)
{
    // Only stores the flag; subclasses override this to react to the change, as View3dZoomingTool
    // does.
    m_active = active;
}

bool ViewTool::isActive() const
{
    return m_active;
}

const QCursor& ViewTool::getCursor() const
{
    return m_cursor;
}

bool ViewTool::onKeyPressed(int, Qt::KeyboardModifiers)
{
    return false;
}

bool ViewTool::onMousePressed(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return false;
}

bool ViewTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return false;
}

bool ViewTool::onMouseMoved(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return false;
}

bool ViewTool::onMouseEnter()
{
    return false;
}

bool ViewTool::onMouseLeave()
{
    return false;
}

bool ViewTool::onMouseWheel(QPoint, QPoint)
{
    return false;
}

void ViewTool::setCursor(const QCursor& cursor)
{
    // Keeps a copy, so the reference from getCursor does not depend on the caller's object.
    m_cursor = cursor;
}

} // namespace ViewPanes
