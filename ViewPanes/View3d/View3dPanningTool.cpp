/*
 * Pans by remembering at activation how far the cursor is from the scene centre and restoring that
 * offset on each move, so setActive(true) has to come before the first move.
 */
#include "ViewPanes/View3d/View3dPanningTool.h"

#include "Logger/Log.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View3d/View3dController.h"

namespace ViewPanes {
namespace View3d {

View3dPanningTool::View3dPanningTool(View3dController& controller) : View3dOrdinaryTool(controller)
{
    LOGGER_INFO("View3dPanningTool", "creating.");
    setCursor(Cursors::getPanCursor());
}

View3dPanningTool::~View3dPanningTool() = default;

void View3dPanningTool::setActive(bool active)
{
    View3dOrdinaryTool::setActive(active);
    // Asks the resulting state instead of the argument, so the offset is taken only if the tool
    // really became active.
    if (!isActive())
        return;
    m_grabOffset =
        cursorInWidget("View3dPanningTool") - getViewController().getViewManipulator()->getSceneCenterPosition();
}

bool View3dPanningTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!View3dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    VekComponents::ViewManipulator& manipulator = *getViewController().getViewManipulator();
    const QPoint centre = manipulator.getSceneCenterPosition();
    // Pans by what is missing: with the cursor at 150, the centre at 120 and an offset of 10, that
    // is 20.
    manipulator.pan(position.x() - centre.x() - m_grabOffset.x(), position.y() - centre.y() - m_grabOffset.y(), true);
    getViewController().update();
    return true;
}

} // namespace View3d
} // namespace ViewPanes
