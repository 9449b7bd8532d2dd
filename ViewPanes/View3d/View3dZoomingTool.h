#pragma once

#include "ViewPanes/View3d/View3dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View3d {

// Zooms by dragging about the point where the drag started: moving up zooms in, down zooms out.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dZoomingTool : public View3dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View3dZoomingTool(View3dController& controller);
    ~View3dZoomingTool() override;

    // Starting needs the controller's widget (fatal without one).
    void setActive(bool active) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

private:
    QPoint m_zoomCentre;
};

} // namespace View3d
} // namespace ViewPanes
