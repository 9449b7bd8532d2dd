/*
 * Turns a vertical drag into a zoom: setActive(true) records the cursor position and the view
 * transform, and onMouseMoved computes each zoom from that pair, so activation must come before
 * the moves.
 */
#include "ViewPanes/View2d/View2dZoomingTool.h"

#include "Logger/Log.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View2d/View2dController.h"

#include <QtGlobal>

namespace ViewPanes {
namespace View2d {

View2dZoomingTool::View2dZoomingTool(View2dController& controller) : View2dOrdinaryTool(controller)
{
    LOGGER_INFO("View2dZoomingTool", "creating.");
    setCursor(Cursors::getZoomCursor());
}

View2dZoomingTool::~View2dZoomingTool() = default;

void View2dZoomingTool::setActive(bool active)
{
    View2dOrdinaryTool::setActive(active);
    if (!active) {
        setCursor(Cursors::getZoomCursor());
        return;
    }
    m_startPosition = cursorInWidget("View2dZoomingTool");
    m_startTransform = getViewController()->getViewManipulator()->getTransform();
}

bool View2dZoomingTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!View2dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    setCursor(position.y() < getPreviousMousePosition().y() ? Cursors::getZoomInCursor() : Cursors::getZoomOutCursor());
    setPreviousMousePosition(position);

    View2dManipulator& manipulator = *getViewController()->getViewManipulator();
    const std::pair<double, double> limits = manipulator.getZoomLimits();
    const double viewHeight = manipulator.getViewSize().height();
    if (viewHeight <= 0)
        return true;
    // The full view height spans the whole zoom range: with limits 1 and 9, a height of 400 and a
    // drag 100 pixels up, steps is 8 * 100 / 400 = 2; a drag below the start makes it negative.
    const double steps = (limits.second - limits.first) * (m_startPosition.y() - position.y()) / viewHeight;
    const double zoom = manipulator.calculateZoom(m_startTransform.zoom, steps);
    if (!qFuzzyCompare(zoom, manipulator.getZoom())) {
        // The start transform goes back first, so that setZoom works from the pan at the drag's
        // start and not from the one left by the previous move.
        manipulator.setTransform(m_startTransform);
        manipulator.setZoom(zoom, m_startPosition);
    }
    return true;
}

} // namespace View2d
} // namespace ViewPanes
