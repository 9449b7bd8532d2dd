#pragma once

#include "ViewPanes/ViewTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {

// Put where no tool may act (the 3D measurement tool while the 3D view is clipped): it swallows presses,
// releases and moves, so no tool below it sees them, and shows the forbidden cursor. Keys, enter, leave and wheel
// pass.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewForbiddingTool : public ViewTool
{
    Q_OBJECT

public:
    explicit ViewForbiddingTool(ViewController& controller);
    ~ViewForbiddingTool() override;

    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
};

} // namespace ViewPanes
