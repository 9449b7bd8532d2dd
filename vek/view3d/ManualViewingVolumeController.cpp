/*
 * Applies a size and centre given by the caller, optionally fitted to the aspect ratio. In
 * auto-adjust mode m_requestedSize keeps the size before fitting, so OnAspectRatioChanged always
 * starts from the request and not from an already widened result. Setting a centre also replaces
 * the size with one derived from the scene's bounds, so a caller that wants its own size must set
 * it after the centre.
 */
#include "vek/view3d/ManualViewingVolumeController.h"

#include "vek/view3d/internal/SceneBounds.h"

#include <cmath>

namespace vek {
namespace view3d {

std::shared_ptr<ManualViewingVolumeController> ManualViewingVolumeController::Create(bool i_auto_adjust_aspect)
{
    return std::make_shared<ManualViewingVolumeController>(i_auto_adjust_aspect);
}

ManualViewingVolumeController::ManualViewingVolumeController(bool i_auto_adjust_aspect)
    : m_autoAdjustAspect(i_auto_adjust_aspect), m_requestedSize(0.0f, 0.0f, 0.0f)
{
}

ManualViewingVolumeController::~ManualViewingVolumeController() = default;

void ManualViewingVolumeController::SetViewingVolumeSize(Vector<float, 3> const& i_size, bool i_animate)
{
    if (!m_autoAdjustAspect) {
        // m_requestedSize stays untouched here, as it is read only in auto-adjust mode.
        ViewingVolumeController::SetViewingVolumeSize(i_size, i_animate);
        return;
    }
    m_requestedSize = i_size;
    ViewingVolumeController::SetViewingVolumeSize(GetBestFitWithAspectRatio(i_size, GetAspectRatio()), i_animate);
}

void ManualViewingVolumeController::SetCenterPoint(Point<float, 3> const& i_center, bool i_animate)
{
    Rect<float, 3> const bounds = Internal::GetSceneTreeBounds(GetSceneTree());
    if (bounds.IsEmpty()) {
        ViewingVolumeController::SetCenterPoint(i_center, false);
        return;
    }
    Vector<float, 3> const& size = bounds.GetExtent();
    float const diameter = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
    Vector<float, 3> const cubeSize(diameter, diameter, diameter);
    // Grows the bounds to a cube about the same middle, with the diagonal as its side: (size -
    // cubeSize) / 2 moves the origin outwards on each axis.
    Rect<float, 3> box(bounds.GetOrigin() + (size - cubeSize) * 0.5f, cubeSize);
    Point<float, 3> const cubeCentre = box.GetOrigin() + cubeSize * 0.5f;

    ViewingVolumeController::SetCenterPoint(i_center, i_animate);
    // Read back after the base has taken the new centre, so the box is built around the value the
    // base reports.
    Point<float, 3> const centre = GetCenterPoint();
    Vector<float, 3> const offset = cubeCentre - centre;
    float const distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    // The farthest point of the scene's sphere lies distance + diameter / 2 away, which this
    // exceeds. With diameter 2 and the centre in the middle of the cube, reach is about 2.83.
    float const reach = distance + std::sqrt(2.0f * diameter * diameter);
    // Two points in front of and behind the centre stretch the box along z. In the example above
    // the extent becomes 2 x 2 x 5.66.
    box += Point<float, 3>(centre[0], centre[1], centre[2] - reach);
    box += Point<float, 3>(centre[0], centre[1], centre[2] + reach);

    if (m_autoAdjustAspect) {
        m_requestedSize = box.GetExtent();
        ViewingVolumeController::SetViewingVolumeSize(GetBestFitWithAspectRatio(m_requestedSize, GetAspectRatio()),
                                                      i_animate);
    } else {
        ViewingVolumeController::SetViewingVolumeSize(box.GetExtent(), i_animate);
    }
}

void ManualViewingVolumeController::OnAspectRatioChanged()
{
    // Without auto-adjust the size stays exactly as set, whatever the ratio.
    if (m_autoAdjustAspect)
        ViewingVolumeController::SetViewingVolumeSize(GetBestFitWithAspectRatio(m_requestedSize, GetAspectRatio()),
                                                      false);
}

} // namespace view3d
} // namespace vek
