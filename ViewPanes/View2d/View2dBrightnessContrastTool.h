#pragma once

#include "ViewPanes/View2d/View2dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View2d {

// Changes brightness by dragging across (the whole width spans the whole range) and contrast by dragging up and
// down (up raises it). Its end is reported to usage tracing as "Change Brightness/Contrast" with the screen shown;
// after the usage-trace module stopped that report records nothing.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dBrightnessContrastTool : public View2dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View2dBrightnessContrastTool(View2dController& controller);
    ~View2dBrightnessContrastTool() override;

    // Starting needs the controller's widget (fatal without one).
    void setActive(bool active) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

private:
    QPoint m_startPosition;
    double m_startBrightness = 0.0;
    double m_startContrast = 0.0;
};

} // namespace View2d
} // namespace ViewPanes
