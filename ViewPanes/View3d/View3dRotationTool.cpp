/*
 * Rotates the view by the cursor's path between consecutive mouse moves, repainting after each.
 * The previous position must be set before the first move, which View3dPermanentTool does on the
 * press.
 */
#include "ViewPanes/View3d/View3dRotationTool.h"

#include "Logger/Log.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View3d/View3dController.h"

namespace ViewPanes {
namespace View3d {

View3dRotationTool::View3dRotationTool(View3dController& controller) : View3dOrdinaryTool(controller)
{
    LOGGER_INFO("View3dRotationTool", "creating.");
    setCursor(Cursors::getRotateCursor());
}

View3dRotationTool::~View3dRotationTool() = default;

bool View3dRotationTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!View3dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    getViewController().getViewManipulator()->rotateByMouse(position, getPreviousMousePosition());
    // Stored only after the rotation has used the old position; any earlier and both points would
    // be equal.
    setPreviousMousePosition(position);
    getViewController().update();
    return true;
}

} // namespace View3d
} // namespace ViewPanes
