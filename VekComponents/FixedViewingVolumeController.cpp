/*
 * Fits a view to given bounds joined with those of the scene tree. setVolumeBounds works out a
 * centre and a cube size and keeps the size, from which the volume is fitted again at each change
 * of aspect ratio.
 */
#include "VekComponents/FixedViewingVolumeController.h"

#include "vek/gfx/scenegraph/Node.h"
#include "vek/math3d/Matrix.h"

#include <cmath>

namespace VekComponents {

FixedViewingVolumeController::FixedViewingVolumeController() : m_fixedSize(0.0f, 0.0f, 0.0f) {}

FixedViewingVolumeController::~FixedViewingVolumeController() = default;

void FixedViewingVolumeController::setVolumeBounds(vek::Rect<double, 3> const& bounds)
{
    // Reset first, so that empty bounds also wipe out the size of an earlier call.
    m_fixedSize = vek::Vector<float, 3>(0.0f, 0.0f, 0.0f);
    vek::Point<float, 3> centre(0.0f, 0.0f, 0.0f);
    if (!bounds.IsEmpty()) {
        const auto sceneTree = GetSceneTree();
        const vek::Matrix<float> sceneTransform = sceneTree ? sceneTree->GetTransform() : vek::Matrix<float>();
        vek::Rect<float, 3> sceneBounds = sceneTree ? sceneTree->GetBounds() : vek::Rect<float, 3>();
        // Both boxes go through the scene tree's transform before they are joined, since a union
        // is only meaningful in one common space.
        sceneBounds.Transform(sceneTransform);

        const auto& origin = bounds.GetOrigin();
        const auto& extent = bounds.GetExtent();
        vek::Rect<float, 3> united{vek::Point<float, 3>{float(origin[0]), float(origin[1]), float(origin[2])},
                                   vek::Vector<float, 3>{float(extent[0]), float(extent[1]), float(extent[2])}};
        united.Transform(sceneTransform);
        united += sceneBounds;

        const auto& size = united.GetExtent();
        // The diagonal is the box's greatest extent in any direction, so it fits however it is
        // turned about its centre: 3 x 4 x 12 gives 13.
        const float diagonal = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
        m_fixedSize = vek::Vector<float, 3>(diagonal, diagonal, diagonal);
        centre = united.GetOrigin() + size * 0.5f;
    }
    SetCenterPoint(centre, false);
    SetViewingVolumeSize(GetBestFitWithAspectRatio(m_fixedSize, GetAspectRatio()), false);
}

void FixedViewingVolumeController::OnAspectRatioChanged()
{
    // Starts from the kept cube, not from the current volume, so repeated resizing does not add
    // up.
    SetViewingVolumeSize(GetBestFitWithAspectRatio(m_fixedSize, GetAspectRatio()), false);
}

void FixedViewingVolumeController::OnSceneTreeChanging() {}

void FixedViewingVolumeController::OnSceneTreeChanged() {}

} // namespace VekComponents
