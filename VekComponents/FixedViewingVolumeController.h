#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"
#include "vek/view3d/ViewingVolumeController.h"

namespace VekComponents {

// A viewing volume sized once from given bounds: a cube whose edge is the diagonal of the bounds (grown to hold
// the scene tree's own bounds), centred on them. Only its fit to the view's aspect ratio follows the view; it does
// not follow scene changes, so the owner calls setVolumeBounds again when the document's bounds change.
//
// Threads: the view's owner thread.
class VEKCOMPONENTS_EXPORT FixedViewingVolumeController : public vek::view3d::ViewingVolumeController
{
public:
    FixedViewingVolumeController();
    ~FixedViewingVolumeController() override;

    // Empty bounds give the centre (0, 0, 0) and size (0, 0, 0).
    void setVolumeBounds(vek::Rect<double, 3> const& bounds);

protected:
    void OnAspectRatioChanged() override;
    void OnSceneTreeChanging() override;
    void OnSceneTreeChanged() override;

private:
    vek::Vector<float, 3> m_fixedSize;
};

} // namespace VekComponents
