#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/Event.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <memory>

namespace vek {

namespace scenegraph {
class Node;
}

namespace view3d {

// Decides the size of a view's orthographic viewing volume and the point it is centred on, and tells the view
// through two events whose flag asks for an animated change. Each change raises exactly one event; an equal
// value raises none. The view hands over its aspect ratio and scene tree; derived controllers react through
// the hooks.
// Threads: the view's owner thread; events are raised synchronously on the calling thread.
class VEKVIEW3D_EXPORT ViewingVolumeController
{
public:
    using ChangedEvent = Event<ViewingVolumeController, bool>;

    ViewingVolumeController();
    virtual ~ViewingVolumeController();
    ViewingVolumeController(ViewingVolumeController const&) = delete;
    ViewingVolumeController& operator=(ViewingVolumeController const&) = delete;

    // The smallest size of that width-to-height ratio that holds the width and height of i_size; (0, 0, 0) when
    // either is not positive. Throws std::out_of_range for a negative ratio; 0 gives an infinite height.
    static Vector<float, 3> GetBestFitWithAspectRatio(Vector<float, 3> const& i_size, float i_aspect_ratio);

    Vector<float, 3> GetViewingVolumeSize() const { return m_size; }
    void SetViewingVolumeSize(Vector<float, 3> const& i_size, bool i_animate);
    Point<float, 3> GetCenterPoint() const { return m_center; }
    void SetCenterPoint(Point<float, 3> const& i_center, bool i_animate);
    float GetAspectRatio() const { return m_aspectRatio; }
    // Not checked here: a hook that fits to it may throw for a negative ratio, after it is stored.
    void SetAspectRatio(float i_aspect_ratio);
    std::shared_ptr<scenegraph::Node> GetSceneTree() const { return mp_sceneTree; }
    void SetSceneTree(std::shared_ptr<scenegraph::Node> ip_scene_tree);

    EventBase<InvokableEventHandler<ViewingVolumeController, bool>>& ViewingVolumeSizeChangedEvent()
    {
        return m_viewingVolumeSizeChanged;
    }
    EventBase<InvokableEventHandler<ViewingVolumeController, bool>>& CenterPointChangedEvent()
    {
        return m_centerPointChanged;
    }

protected:
    virtual void OnAspectRatioChanged() {}
    // The old tree is still set.
    virtual void OnSceneTreeChanging() {}
    virtual void OnSceneTreeChanged() {}

private:
    ChangedEvent m_viewingVolumeSizeChanged;
    ChangedEvent m_centerPointChanged;
    Vector<float, 3> m_size;
    Point<float, 3> m_center;
    float m_aspectRatio;
    std::shared_ptr<scenegraph::Node> mp_sceneTree;
};

} // namespace view3d
} // namespace vek
