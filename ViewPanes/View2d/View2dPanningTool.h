#pragma once

#include "ViewPanes/View2d/View2dOrdinaryTool.h"
#include "ViewPanesExport.h"

#include <QPoint>

namespace ViewPanes {
namespace View2d {

// Drags the slice: while the drag lasts, the pan follows the pointer less the offset where it took hold.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dPanningTool : public View2dOrdinaryTool
{
    Q_OBJECT

public:
    explicit View2dPanningTool(View2dController& controller);
    ~View2dPanningTool() override;

    // Starting needs the controller's widget (fatal without one).
    void setActive(bool active) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;

private:
    QPoint m_grabOffset;
};

} // namespace View2d
} // namespace ViewPanes
