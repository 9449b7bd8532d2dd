#pragma once

#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/View2d/View2dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View2d {

// Zooms by dragging: up zooms in about the point where the drag started, down zooms out; the zoom always derives
// from the drag's start, so moving back restores the start's zoom and pan.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dZoomingTool : public View2dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View2dZoomingTool(View2dController& controller);
    ~View2dZoomingTool() override;

    // Starting needs the controller's widget (fatal without one).
    void setActive(bool active) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

private:
    QPoint m_startPosition;
    View2dManipulator::Transform m_startTransform;
};

} // namespace View2d
} // namespace ViewPanes
