/*
 * Gives the 3D drag tools their controller under its concrete type and the cursor's position in
 * widget coordinates.
 */
#include "ViewPanes/View3d/View3dOrdinaryTool.h"

#include "Logger/Log.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"

#include <QCursor>

namespace ViewPanes {
namespace View3d {

View3dOrdinaryTool::View3dOrdinaryTool(View3dController& controller)
    : ViewOrdinaryTool(controller), m_controller(controller)
{
}

View3dOrdinaryTool::~View3dOrdinaryTool() = default;

QPoint View3dOrdinaryTool::cursorInWidget(const char* toolName) const
{
    ViewWidget* widget = m_controller.getViewWidget();
    if (!widget)
        LOGGER_FATAL_ABORT(toolName, "start to work without view widget!");
    // The global cursor is read because setActive(), where a drag tool may need the position,
    // carries none.
    return widget->mapFromGlobal(QCursor::pos());
}

} // namespace View3d
} // namespace ViewPanes
