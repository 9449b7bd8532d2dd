#pragma once

#include "ViewPanes/ViewOrdinaryTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {

// The plain click-to-select tool: a left press selects the object under the pointer, whatever the highlight
// filter says, and a press on empty space clears the selection; moving without buttons hovers. Always active.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ViewSelectionTool : public ViewOrdinaryTool
{
    Q_OBJECT

public:
    explicit ViewSelectionTool(ViewController& controller);
    ~ViewSelectionTool() override;

    bool isActive() const override;
    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
};

} // namespace ViewPanes
