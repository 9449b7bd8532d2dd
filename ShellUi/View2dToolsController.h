#pragma once

#include "ShellUi/ViewToolsController.h"
#include "ShellUiExport.h"

namespace ViewPanes {
namespace View2d {
class View2dController;
}
} // namespace ViewPanes

namespace ShellUi {

// The tools of a slice view (axial, cross-sectional, panoramic): the slice view's permanent tool, its selection,
// panning and zooming tools (no rotation: the selection tool stands in), and the 2D distance measurement creation
// tool registered in the creation tool factory.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT View2dToolsController : public ViewToolsController
{
    Q_OBJECT

public:
    View2dToolsController(ViewPanes::View2d::View2dController& view2dController,
                          LeftToolbarController& leftToolbarController);
    ~View2dToolsController() override;

protected:
    std::unique_ptr<ViewPanes::ViewTool> createOrdinaryTool(LeftToolbarController::ToolType type) override;
    std::unique_ptr<ViewPanes::ViewTool> createMeasurementCreationTool() override;

private:
    ViewPanes::View2d::View2dController& view2dController;
};

} // namespace ShellUi
