/*
 * Turns a mouse drag into changes of the controller's brightness and contrast filter. Activation
 * records the cursor position and both filter values; each move then computes new values from that
 * start and the whole distance dragged, so rounding does not add up and dragging back restores the
 * start values.
 */
#include "ViewPanes/View2d/View2dBrightnessContrastTool.h"

#include "Logger/Log.h"
#include "UsageTrace/UsageTrace.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/ViewWidget.h"

#include <utility>

namespace ViewPanes {
namespace View2d {

View2dBrightnessContrastTool::View2dBrightnessContrastTool(View2dController& controller)
    : View2dOrdinaryTool(controller)
{
    LOGGER_INFO("View2dBrightnessContrastTool", "creating.");
    setCursor(Cursors::getBrightnessContrastCursor());
}

View2dBrightnessContrastTool::~View2dBrightnessContrastTool()
{
    UsageTrace::UsageTrace* trace = UsageTrace::UsageTrace::getInstance();
    trace->logFeature(QStringLiteral("Change Brightness/Contrast"),
                      std::make_pair(QStringLiteral("Screen"), trace->getCurrentScreen()));
}

void View2dBrightnessContrastTool::setActive(bool active)
{
    View2dOrdinaryTool::setActive(active);
    if (!active)
        return;
    m_startPosition = cursorInWidget("View2dBrightnessContrastTool");
    const BrightnessContrastFilter& filter = *getViewController()->getBrightnessContrastFilter();
    m_startContrast = filter.getContrast();
    m_startBrightness = filter.getBrightness();
}

bool View2dBrightnessContrastTool::onMouseMoved(QPoint position, Qt::MouseButtons buttons,
                                                Qt::KeyboardModifiers modifiers)
{
    if (!View2dOrdinaryTool::onMouseMoved(position, buttons, modifiers))
        return false;
    const ViewWidget* widget = getViewController()->getViewWidget();
    const double width = widget ? widget->width() : 0;
    const double height = widget ? widget->height() : 0;
    // A missing or zero-sized widget would mean dividing by zero; the move still counts as
    // handled.
    if (width <= 0 || height <= 0)
        return true;
    BrightnessContrastFilter& filter = *getViewController()->getBrightnessContrastFilter();
    // In a pane 800 wide, dragging 200 pixels right adds 2.0 * 200 / 800 = 0.5. Widget y grows
    // downwards, hence the minus for contrast.
    filter.setBrightness(m_startBrightness + 2.0 * (position.x() - m_startPosition.x()) / width);
    filter.setContrast(m_startContrast - 2.0 * (position.y() - m_startPosition.y()) / height);
    return true;
}

} // namespace View2d
} // namespace ViewPanes
