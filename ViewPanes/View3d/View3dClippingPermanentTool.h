#pragma once

#include "ViewPanes/View3d/View3dPermanentTool.h"
#include "ViewPanesExport.h"

namespace ViewPanes {
namespace View2d {
class View2dController;
}

namespace View3d {

// The permanent tool of the clipped 3D pane: the wheel steps through the slices of the slice view that clips the
// scene (at least one slice per wheel event); everything else as the unclipped pane's tool.
// Threads: UI thread.
class VIEWPANES_EXPORT View3dClippingPermanentTool : public View3dPermanentTool
{
    Q_OBJECT

public:
    View3dClippingPermanentTool(View3dController& controller, View2d::View2dController& sliceView);
    ~View3dClippingPermanentTool() override;

    bool onMouseWheel(QPoint position, QPoint angle_delta) override;

private:
    View2d::View2dController& m_sliceView;
};

} // namespace View3d
} // namespace ViewPanes
