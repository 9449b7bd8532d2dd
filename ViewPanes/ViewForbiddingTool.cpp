/*
 * Blocks by return value alone: the three overridden handlers ignore their arguments and return
 * true, while ViewTool's defaults go on declining other input. The cursor is set once, at
 * construction.
 */
#include "ViewPanes/ViewForbiddingTool.h"

#include "ViewPanes/Cursors.h"

namespace ViewPanes {

ViewForbiddingTool::ViewForbiddingTool(ViewController& controller) : ViewTool(controller)
{
    setCursor(Cursors::getForbiddenCursor());
}

ViewForbiddingTool::~ViewForbiddingTool() = default;

bool ViewForbiddingTool::onMousePressed(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return true;
}

bool ViewForbiddingTool::onMouseReleased(QPoint, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return true;
}

bool ViewForbiddingTool::onMouseMoved(QPoint, Qt::MouseButtons, Qt::KeyboardModifiers)
{
    return true;
}

} // namespace ViewPanes
