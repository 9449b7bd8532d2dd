#pragma once

#include "VekView3DExport.h"
#include "vek/view3d/ViewingVolumeController.h"

#include <memory>

namespace vek {
namespace view3d {

// Takes size and centre from its caller. With auto-adjust on, sizes are widened to the aspect ratio and
// refitted when it changes. A new centre deepens the volume so that it holds the scene's bounding sphere.
// SetViewingVolumeSize and SetCenterPoint hide the base's on purpose: a call through a base reference reaches
// the plain base versions.
// Threads: the view's owner thread.
class VEKVIEW3D_EXPORT ManualViewingVolumeController : public ViewingVolumeController
{
public:
    static std::shared_ptr<ManualViewingVolumeController> Create(bool i_auto_adjust_aspect);
    explicit ManualViewingVolumeController(bool i_auto_adjust_aspect);
    ~ManualViewingVolumeController() override;

    bool GetAutoAdjustAspect() const { return m_autoAdjustAspect; }
    void SetViewingVolumeSize(Vector<float, 3> const& i_size, bool i_animate);
    // Without a scene, or with empty bounds, moves the centre without animation and leaves the size.
    void SetCenterPoint(Point<float, 3> const& i_center, bool i_animate);

protected:
    void OnAspectRatioChanged() override;

private:
    bool m_autoAdjustAspect;
    Vector<float, 3> m_requestedSize;
};

} // namespace view3d
} // namespace vek
