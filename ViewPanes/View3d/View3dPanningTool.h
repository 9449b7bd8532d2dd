#pragma once

#include "ViewPanes/View3d/View3dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View3d {

// Pans by dragging: the scene centre keeps the offset from the cursor it had when the drag began, within the
// manipulator's pan limit.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dPanningTool : public View3dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View3dPanningTool(View3dController& controller);
    ~View3dPanningTool() override;

    // Starting needs the controller's widget (fatal without one).
    void setActive(bool active) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

private:
    QPoint m_grabOffset;
};

} // namespace View3d
} // namespace ViewPanes
