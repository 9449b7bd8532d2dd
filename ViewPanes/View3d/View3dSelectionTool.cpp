/*
 * Adds nothing to ViewSelectionTool; the controller's header is included because converting it to
 * ViewController& needs the complete type.
 */
#include "ViewPanes/View3d/View3dSelectionTool.h"

#include "ViewPanes/View3d/View3dController.h"

namespace ViewPanes {
namespace View3d {

View3dSelectionTool::View3dSelectionTool(View3dController& controller) : ViewSelectionTool(controller) {}

View3dSelectionTool::~View3dSelectionTool() = default;

} // namespace View3d
} // namespace ViewPanes
