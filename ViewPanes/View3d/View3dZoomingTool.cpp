/*
 * Turns vertical dragging into zoom steps of the 3D camera. The inherited press handling switches
 * the tool on, which fixes the zoom centre, and each accepted move then zooms about that same
 * centre.
 */
#include "ViewPanes/View3d/View3dZoomingTool.h"

#include "Logger/Log.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View3d/View3dController.h"

namespace ViewPanes {
namespace View3d {

View3dZoomingTool::View3dZoomingTool(View3dController& controller) : View3dOrdinaryTool(controller)
{
    LOGGER_INFO("View3dZoomingTool", "creating.");
    setCursor(Cursors::getZoomCursor());
}

View3dZoomingTool::~View3dZoomingTool() = default;

void View3dZoomingTool::setActive(bool active)
{
    View3dOrdinaryTool::setActive(active);
    // The state is asked after the base has set it; going inactive puts the neutral zoom cursor
    // back.
    if (!isActive()) {
        setCursor(Cursors::getZoomCursor());
        return;
    }
    m_zoomCentre = cursorInWidget("View3dZoomingTool");
}

bool View3dZoomingTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!View3dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    // Widget y grows downwards, so a move from 120 to 110 shows the zoom-in cursor.
    setCursor(position.y() < getPreviousMousePosition().y() ? Cursors::getZoomInCursor() : Cursors::getZoomOutCursor());
    getViewController().getViewManipulator()->zoomByMouse(position, getPreviousMousePosition(), m_zoomCentre);
    // Stored only after zooming, so each move contributes just its own step.
    setPreviousMousePosition(position);
    getViewController().update();
    return true;
}

} // namespace View3d
} // namespace ViewPanes
