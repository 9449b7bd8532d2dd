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
namespace View2d {

class View2dController;
class View2dOrdinaryTool;

// The tool every slice pane always has: Ctrl with +, = or - zooms by a square root of two about the view centre,
// Ctrl with the arrows pans 10 pixels, Space resets; the wheel steps through the slices; a right drag changes
// brightness and contrast, Ctrl+right zooms, Shift+right and Ctrl+left pan, each through a temporary drag tool that
// lives until the release. The hovering service must be in the objects pool when the tool is built.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dPermanentTool : public ViewTool
{
    Q_OBJECT

public:
    explicit View2dPermanentTool(View2dController& controller);
    ~View2dPermanentTool() override;

    View2dController* getViewController() const { return &m_controller; }

    const QCursor& getCursor() const override;
    bool onKeyPressed(int key, Qt::KeyboardModifiers modifiers) override;
    bool onMousePressed(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) override;
    bool onMouseReleased(QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) override;
    bool onMouseMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override;
    bool onMouseWheel(QPoint position, QPoint angle_delta) override;

    // Posts a plain mouse move at the cursor to the pane, so that its tools hover again.
    void restoreHighlighting();

    // The drag tool of the current press, or null.
    View2dOrdinaryTool* getTemporaryTool() const { return m_temporaryTool.get(); }

private:
    View2dController& m_controller;
    Model::Selection::HoveringService* m_hoveringService;
    std::unique_ptr<View2dOrdinaryTool> m_temporaryTool;
};

} // namespace View2d
} // namespace ViewPanes
