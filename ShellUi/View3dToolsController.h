#pragma once

#include "ShellUi/ViewToolsController.h"
#include "ShellUiExport.h"

#include "VekComponents/ViewManipulator.h"

namespace ViewPanes {
namespace View3d {
class View3dController;
}
} // namespace ViewPanes

namespace ShellUi {

// The tools of the 3D view: its permanent tool, the selection, panning,
// rotation and zooming tools, and the 3D distance measurement creation tool
// (the forbidding tool while the view is clipped). Space turns the camera to
// the next predefined orientation and Shift+Space to the previous one before
// any tool sees the key; the first orientation is applied when the view's
// widget is connected for the first time.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT View3dToolsController : public ViewToolsController
{
    Q_OBJECT

public:
    View3dToolsController(ViewPanes::View3d::View3dController& view3dController,
                          LeftToolbarController& leftToolbarController);
    ~View3dToolsController() override;

    // Turns the camera with the widget's workspace rectangle and updates the
    // view.
    void applyPredefinedOrientation(VekComponents::ViewManipulator::PredefinedOrientation orientation);

protected:
    std::unique_ptr<ViewPanes::ViewTool> createOrdinaryTool(LeftToolbarController::ToolType type) override;
    std::unique_ptr<ViewPanes::ViewTool> createMeasurementCreationTool() override;

protected slots:
    void connectViewWidget(ViewPanes::ViewWidget* widget) override;
    void onKeyPress(int key, Qt::KeyboardModifiers modifiers) override;

private:
    ViewPanes::View3d::View3dController& view3dController;
    bool firstOrientationApplied = false;
};

} // namespace ShellUi
