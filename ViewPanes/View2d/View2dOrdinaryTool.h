#pragma once

#include "ViewPanes/ViewOrdinaryTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {
namespace View2d {

class View2dController;

// The base of the slice panes' drag tools (pan, zoom, brightness/contrast): hover highlighting, click selection
// and drag bookkeeping of the ordinary tool, bound to one slice view controller.
// Threads: UI thread.
class VIEWPANES_EXPORT View2dOrdinaryTool : public ViewOrdinaryTool
{
    Q_OBJECT

public:
    explicit View2dOrdinaryTool(View2dController& controller);
    ~View2dOrdinaryTool() override;

    View2dController* getViewController() const { return &m_controller; }

    // For the permanent tool, which hands its press on to the drag tool it starts.
    using ViewOrdinaryTool::setPreviousMousePosition;

protected:
    // The cursor's position in the controller's widget; a missing widget is fatal, with the tool's log prefix.
    QPoint cursorInWidget(const char* toolName) const;

private:
    View2dController& m_controller;
};

} // namespace View2d
} // namespace ViewPanes
