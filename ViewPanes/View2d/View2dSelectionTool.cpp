/*
 * Builds the slice pane's selection tool by handing its controller to ViewSelectionTool, which
 * supplies the behaviour.
 */
#include "ViewPanes/View2d/View2dSelectionTool.h"

#include "ViewPanes/View2d/View2dController.h"

namespace ViewPanes {
namespace View2d {

View2dSelectionTool::View2dSelectionTool(View2dController& controller) : ViewSelectionTool(controller) {}

View2dSelectionTool::~View2dSelectionTool() = default;

} // namespace View2d
} // namespace ViewPanes
