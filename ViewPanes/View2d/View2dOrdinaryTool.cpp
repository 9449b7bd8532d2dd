/*
 * Ties a drag tool to one slice controller and gives it the mouse cursor in that controller's
 * widget pixels.
 */
#include "ViewPanes/View2d/View2dOrdinaryTool.h"

#include "Logger/Log.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/ViewWidget.h"

#include <QCursor>

namespace ViewPanes {
namespace View2d {

View2dOrdinaryTool::View2dOrdinaryTool(View2dController& controller)
    : ViewOrdinaryTool(controller), m_controller(controller)
{
}

View2dOrdinaryTool::~View2dOrdinaryTool() = default;

QPoint View2dOrdinaryTool::cursorInWidget(const char* toolName) const
{
    ViewWidget* widget = m_controller.getViewWidget();
    if (!widget)
        LOGGER_FATAL_ABORT(toolName, "start to work without view widget!");
    // This is the cursor at the moment of the call, which can differ from the position in the
    // press event.
    return widget->mapFromGlobal(QCursor::pos());
}

} // namespace View2d
} // namespace ViewPanes
