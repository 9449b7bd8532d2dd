#pragma once

#include "ViewPanes/ViewOrdinaryTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {
namespace View3d {

class View3dController;

// The base of the 3D pane's drag tools (pan, zoom, rotate): hover highlighting, click selection and drag
// bookkeeping of the ordinary tool, bound to one 3D view controller.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dOrdinaryTool : public ViewOrdinaryTool
{
    Q_OBJECT

public:
    explicit View3dOrdinaryTool(View3dController& controller);
    ~View3dOrdinaryTool() override;

    View3dController& getViewController() const { return m_controller; }

    // For the permanent tool, which hands its press on to the drag tool it starts.
    using ViewOrdinaryTool::setPreviousMousePosition;

protected:
    // The cursor's position in the controller's widget; a missing widget is fatal, with the tool's log prefix.
    QPoint cursorInWidget(const char* toolName) const;

private:
    View3dController& m_controller;
};

} // namespace View3d
} // namespace ViewPanes
