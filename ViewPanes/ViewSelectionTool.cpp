/*
 * Selects on press and hovers on free moves, using the base's pick-and-service helpers but none of
 * its drag logic.
 */
#include "ViewPanes/ViewSelectionTool.h"

#include "Model/Dom/Object.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/ViewController.h"

namespace ViewPanes {

ViewSelectionTool::ViewSelectionTool(ViewController& controller) : ViewOrdinaryTool(controller)
{
    setCursor(Cursors::getArrowCursor());
}

ViewSelectionTool::~ViewSelectionTool() = default;

bool ViewSelectionTool::isActive() const
{
    // Constant, so the setActive(false) in the inherited release handler has no visible effect on
    // this tool.
    return true;
}

bool ViewSelectionTool::onMousePressed(QPoint position, Qt::MouseButton, Qt::MouseButtons buttons,
                                       Qt::KeyboardModifiers)
{
    if (buttons != Qt::LeftButton)
        return false;
    selectObject(getViewController().pick(position));
    return true;
}

bool ViewSelectionTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers)
{
    // The results are the reverse of the base's drag: moves with a button held are passed on, free
    // moves are consumed.
    if (buttons != Qt::NoButton) {
        highlightObject(nullptr);
        return false;
    }
    highlightObject(getViewController().pick(position));
    return true;
}

} // namespace ViewPanes
