/*
 * Keeps the volume's size, centre, aspect ratio and scene tree, and reports changes. Every setter
 * returns early for an equal value and otherwise stores the new one before raising its event or
 * calling the hook, so whoever is told can read the new value back.
 */
#include "vek/view3d/ViewingVolumeController.h"

#include "vek/gfx/scenegraph/Node.h"

#include <algorithm>
#include <stdexcept>

namespace vek {
namespace view3d {

// These starting values count as already set: passing a ratio of 1 first calls no hook.
ViewingVolumeController::ViewingVolumeController()
    : m_size(0.0f, 0.0f, 0.0f), m_center(0.0f, 0.0f, 0.0f), m_aspectRatio(1.0f)
{
}

ViewingVolumeController::~ViewingVolumeController() = default;

Vector<float, 3> ViewingVolumeController::GetBestFitWithAspectRatio(Vector<float, 3> const& i_size,
                                                                    float i_aspect_ratio)
{
    if (i_aspect_ratio < 0.0f)
        throw std::out_of_range("i_aspect_ratio must be positive");
    if (i_size[0] <= 0.0f || i_size[1] <= 0.0f)
        return Vector<float, 3>(0.0f, 0.0f, 0.0f);
    // Only one side grows: 4 by 2 becomes 4 by 4 for ratio 1 and 6 by 2 for ratio 3. The depth is
    // passed through.
    return Vector<float, 3>(std::max(i_size[1] * i_aspect_ratio, i_size[0]),
                            std::max(i_size[0] / i_aspect_ratio, i_size[1]), i_size[2]);
}

void ViewingVolumeController::SetViewingVolumeSize(Vector<float, 3> const& i_size, bool i_animate)
{
    if (i_size == m_size)
        return;
    m_size = i_size;
    m_viewingVolumeSizeChanged.Raise(*this, i_animate);
}

void ViewingVolumeController::SetCenterPoint(Point<float, 3> const& i_center, bool i_animate)
{
    if (i_center == m_center)
        return;
    m_center = i_center;
    m_centerPointChanged.Raise(*this, i_animate);
}

void ViewingVolumeController::SetAspectRatio(float i_aspect_ratio)
{
    if (i_aspect_ratio == m_aspectRatio)
        return;
    m_aspectRatio = i_aspect_ratio;
    OnAspectRatioChanged();
}

void ViewingVolumeController::SetSceneTree(std::shared_ptr<scenegraph::Node> ip_scene_tree)
{
    if (ip_scene_tree == mp_sceneTree)
        return;
    // Runs before the assignment, the last moment a derived controller can reach the old tree
    // through GetSceneTree.
    OnSceneTreeChanging();
    mp_sceneTree = std::move(ip_scene_tree);
    OnSceneTreeChanged();
}

} // namespace view3d
} // namespace vek
