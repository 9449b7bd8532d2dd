#pragma once

#include "ShellUiExport.h"

#include <QObject>

#include <map>

class QToolButton;

namespace ShellUi {

// The four tool buttons of the main window's left tool bar, which choose the ordinary tool of the views. Exactly
// one of them is checked; a click is reported as a tool type and the controller itself checks nothing on a click
// (the view tools controllers answer with switchToTool). The buttons belong to the main window, which must be in
// the objects pool.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT LeftToolbarController : public QObject
{
    Q_OBJECT

public:
    enum ToolType
    {
        Selection = 0,
        Panning = 1,
        Rotation = 2,
        Zooming = 3
    };
    Q_ENUM(ToolType)

    // 0: the 3D view beside a slice view; 1: slice views only; 2: the 3D view alone.
    enum ToolSetType
    {
        View3dAndView2d = 0,
        View2dOnly = 1,
        View3dOnly = 2
    };
    Q_ENUM(ToolSetType)

    LeftToolbarController();
    ~LeftToolbarController() override;

    // A type whose button cannot be checked is a broken invariant (fatal log and abort).
    void switchToTool(ToolType type);
    void showTools(ToolSetType set);
    // Hidden buttons are disabled too; which button is checked does not change.
    void setToolVisible(ToolType type, bool visible);
    // Selection when no button is checked.
    ToolType getCurrentTool() const;

signals:
    void toolClicked(ShellUi::LeftToolbarController::ToolType tool_type);

private:
    QToolButton* buttonOf(ToolType type) const;

    std::map<ToolType, QToolButton*> buttons;
};

} // namespace ShellUi
