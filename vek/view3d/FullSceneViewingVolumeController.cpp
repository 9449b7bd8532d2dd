/*
 * Recomputes the viewing volume from the scene's bounds whenever the tree is replaced or reports a
 * visual change. Both paths end in Update, which sets the centre and, if the fitted cube differs
 * from m_minSize, the size. m_minSize holds the size before the aspect ratio is applied, so a
 * change of ratio can be refitted without measuring the scene again. The listener is moved from
 * the old tree to the new one by the pair OnSceneTreeChanging and OnSceneTreeChanged.
 */
#include "vek/view3d/FullSceneViewingVolumeController.h"

#include "vek/gfx/scenegraph/Node.h"
#include "vek/view3d/internal/SceneBounds.h"

#include <cmath>

namespace vek {
namespace view3d {

std::shared_ptr<FullSceneViewingVolumeController> FullSceneViewingVolumeController::Create(bool i_auto_animating)
{
    return std::make_shared<FullSceneViewingVolumeController>(i_auto_animating);
}

FullSceneViewingVolumeController::FullSceneViewingVolumeController(bool i_auto_animating)
    : mp_listener(std::make_unique<EventListener<FullSceneViewingVolumeController>>(this)),
      m_autoAnimating(i_auto_animating), m_minSize(0.0f, 0.0f, 0.0f)
{
}

// The listener goes first: it waits for a handler call in progress before the rest is torn down.
FullSceneViewingVolumeController::~FullSceneViewingVolumeController()
{
    mp_listener.reset();
}

// The size set here lasts until the next Update, which replaces it with the scene's own cube.
void FullSceneViewingVolumeController::SetMinViewingVolumeSize(Vector<float, 3> const& i_size)
{
    if (i_size == m_minSize)
        return;
    m_minSize = i_size;
    SetViewingVolumeSize(GetBestFitWithAspectRatio(m_minSize, GetAspectRatio()), m_autoAnimating);
}

void FullSceneViewingVolumeController::Update()
{
    Rect<float, 3> const bounds = GetSceneTreeBounds(GetSceneTree());
    Vector<float, 3> const zero(0.0f, 0.0f, 0.0f);
    // Without anything to show, the volume falls back to size 0 at the origin. That also makes the
    // next scene appear without a glide of the centre.
    if (bounds.IsEmpty()) {
        if (m_minSize != zero) {
            m_minSize = zero;
            SetViewingVolumeSize(GetBestFitWithAspectRatio(m_minSize, GetAspectRatio()), m_autoAnimating);
        }
        SetCenterPoint(Point<float, 3>(0.0f, 0.0f, 0.0f), false);
        return;
    }
    Vector<float, 3> const& size = bounds.GetExtent();
    // The box's diagonal is the diameter of the sphere around it, so the scene fits whichever way
    // it is turned: a 3 x 4 x 12 box gives a cube of side 13.
    float const diameter = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
    Point<float, 3> const centre = bounds.GetOrigin() + size * 0.5f;
    // Read before the new size is set below, as the test needs the volume's size from before this
    // update.
    Vector<float, 3> const current = GetViewingVolumeSize();
    // A volume still of size 0 jumps to the scene instead of gliding from the origin.
    bool const animateCentre =
        m_autoAnimating && current[0] * current[0] + current[1] * current[1] + current[2] * current[2] > 0.0f;
    SetCenterPoint(centre, animateCentre);
    Vector<float, 3> const cube(diameter, diameter, diameter);
    // Skips the resize when only the position of the scene changed, so no size animation is
    // started for nothing.
    if (m_minSize != cube) {
        m_minSize = cube;
        SetViewingVolumeSize(GetBestFitWithAspectRatio(m_minSize, GetAspectRatio()), m_autoAnimating);
    }
}

Rect<float, 3> FullSceneViewingVolumeController::GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node)
{
    return Internal::GetSceneTreeBounds(ip_node);
}

void FullSceneViewingVolumeController::OnSceneTreeVisualsChanged(scenegraph::Node const&,
                                                                 std::shared_ptr<scenegraph::Node> const&)
{
    // The bounds are taken afresh from the whole tree, so it does not matter which node changed.
    Update();
}

void FullSceneViewingVolumeController::OnAspectRatioChanged()
{
    SetViewingVolumeSize(GetBestFitWithAspectRatio(m_minSize, GetAspectRatio()), false);
}

void FullSceneViewingVolumeController::OnSceneTreeChanging()
{
    // Has to run while GetSceneTree still returns the tree that was listened to.
    if (std::shared_ptr<scenegraph::Node> const tree = GetSceneTree())
        mp_listener->StopListening(tree->SubtreeVisualsChangedEvent());
}

void FullSceneViewingVolumeController::OnSceneTreeChanged()
{
    if (std::shared_ptr<scenegraph::Node> const tree = GetSceneTree())
        mp_listener->StartListening(tree->SubtreeVisualsChangedEvent(),
                                    &FullSceneViewingVolumeController::OnSceneTreeVisualsChanged);
    // Runs for a null tree too, whose empty bounds reset the volume.
    Update();
}

} // namespace view3d
} // namespace vek
