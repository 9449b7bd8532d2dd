#pragma once

#include "VekView3DExport.h"
#include "vek/math3d/Rect.h"
#include "vek/view3d/ViewingVolumeController.h"

#include <memory>

namespace vek {
namespace view3d {

// Fits the viewing volume to the whole scene and follows every visual change of the scene tree: the centre is
// the middle of the scene's bounds, the size the cube around their sphere, widened to the aspect ratio.
// Threads: the view's owner thread; the tree's events must be raised there.
class VEKVIEW3D_EXPORT FullSceneViewingVolumeController : public ViewingVolumeController
{
public:
    static std::shared_ptr<FullSceneViewingVolumeController> Create(bool i_auto_animating);
    explicit FullSceneViewingVolumeController(bool i_auto_animating);
    ~FullSceneViewingVolumeController() override;

    bool GetAutoAnimating() const { return m_autoAnimating; }
    // The size before it is fitted to the aspect ratio.
    Vector<float, 3> const& GetMinViewingVolumeSize() const { return m_minSize; }
    void SetMinViewingVolumeSize(Vector<float, 3> const& i_size);
    void Update();

    // The node's bounds moved by its own transform; origin (0, 0, 0), size (-1, -1, -1) for no node.
    static Rect<float, 3> GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node);

    void OnSceneTreeVisualsChanged(scenegraph::Node const& i_node, std::shared_ptr<scenegraph::Node> const& ip_changed);

protected:
    // Refits without animation.
    void OnAspectRatioChanged() override;
    void OnSceneTreeChanging() override;
    void OnSceneTreeChanged() override;

private:
    std::unique_ptr<EventListener<FullSceneViewingVolumeController>> mp_listener;
    bool m_autoAnimating;
    Vector<float, 3> m_minSize;
};

} // namespace view3d
} // namespace vek
