#pragma once

#include "ViewPanes/ViewTool.h"
#include "ViewPanesExport.h"

#include <memory>

namespace Model {
namespace Selection {
class HoveringService;
}
} // namespace Model

namespace ViewPanes {
namespace View3d {

class View3dController;
class View3dOrdinaryTool;

// The tool the unclipped 3D pane always has: Ctrl with + (keypad) or = zooms in, Ctrl with - zooms out, the arrows
// rotate by 6 degrees and pan 10 pixels with Ctrl; the wheel zooms about the cursor; a right drag rotates,
// Ctrl+right zooms, Shift+right and Ctrl+left pan, each through a temporary drag tool that lives until the
// release. A plain left click is left to the tools below. The hovering service must be in the objects pool when
// the tool is built.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dPermanentTool : public ViewTool
{
    Q_OBJECT

public:
    explicit View3dPermanentTool(View3dController& controller);
    ~View3dPermanentTool() override;

    View3dController& getViewController() const { return m_controller; }

    const QCursor& getCursor() const override;
    bool onKeyPressed(int key, Qt::KeyboardModifiers modifiers) override;
    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    bool onMouseWheel(QPoint position, QPoint angle_delta) override;

    // Posts a plain mouse move at the cursor to the pane, so that its tools hover again after a drag.
    void restoreHighlighting();

    // The drag tool of the current press, or null.
    View3dOrdinaryTool* getTemporaryTool() const { return m_temporaryTool.get(); }

private:
    View3dController& m_controller;
    Model::Selection::HoveringService* m_hoveringService;
    std::unique_ptr<View3dOrdinaryTool> m_temporaryTool;
};

} // namespace View3d
} // namespace ViewPanes
