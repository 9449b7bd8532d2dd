/*
 * Turns wheel events over the 3D pane into slice steps on a 2D controller, in place of the base
 * tool's zoom.
 */
#include "ViewPanes/View3d/View3dClippingPermanentTool.h"

#include "ViewPanes/View2d/View2dController.h"

#include <cstdlib>

namespace ViewPanes {
namespace View3d {

View3dClippingPermanentTool::View3dClippingPermanentTool(View3dController& controller,
                                                         View2d::View2dController& sliceView)
    : View3dPermanentTool(controller), m_sliceView(sliceView)
{
}

View3dClippingPermanentTool::~View3dClippingPermanentTool() = default;

bool View3dClippingPermanentTool::onMouseWheel(QPoint, QPoint angle_delta)
{
    const int y = angle_delta.y();
    // A purely horizontal scroll has no y delta and is reported as unhandled.
    if (y == 0)
        return false;
    // Fine-grained wheels send small deltas: each still moves one slice.
    const int steps = std::abs(y) >= 120 ? y / 120 : (y > 0 ? 1 : -1);
    // A delta of 240 moves 2 slices, 180 moves 1 because the division drops the rest, and -30
    // moves -1.
    m_sliceView.setCurrentSlice(m_sliceView.getCurrentSlice() + steps);
    return true;
}

} // namespace View3d
} // namespace ViewPanes
