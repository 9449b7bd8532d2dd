#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/Animation.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/ThreadAffineObject.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace vek {

class Animator;
class BackgroundTaskProcessor;
class CompatibleFrameBuffer;
class IGeometrySource;
class IMemoryImageSource;
class ImageFilterPostProcessor;
class LightingSetupDescription;
class LowPriorityAction;
class OrthogonalCamera;
class RenderContext;
template <class Owner> class EventListener;

namespace scenegraph {
class Node;
class ObjectPickingMap;
} // namespace scenegraph

namespace treequencer {
class GraphicalScenePicker;
class SimpleRenderVisitor;
} // namespace treequencer

namespace view3d {

class ICamera;
class RenderTarget;
class ViewingVolumeController;

namespace Internal {
struct ViewAnimations;
}

// The engine's 3D viewport: draws a scene tree it points at, through a camera and an orthographic projection
// sized by a viewing-volume controller, into a render target, when asked and only when something changed. It
// listens to its camera, controller, scene tree and lighting and turns their events into a redraw request.
// Beyond drawing it picks nodes under a view position, takes screenshots and loads meshes in the background.
// View positions are view units (scaled to pixels by the pixels per unit), x right and y down from the top-left.
// Threads: everything on the thread that made the view (its owner thread), which also runs its animations and
// the callbacks of its loads from that thread's task queue; one worker thread per view loads meshes.
class VEKVIEW3D_EXPORT View3D : public ThreadAffineObject
{
public:
    using LoadedCallback = std::function<void(std::shared_ptr<IGeometrySource>)>;

    // With a new EulerCamera.
    View3D();
    // Throws std::invalid_argument "ip_camera cannot be null" for an empty camera.
    explicit View3D(std::shared_ptr<ICamera> ip_camera);
    // The size and centre animations read i_time_source (tests); empty means the steady clock.
    View3D(std::shared_ptr<ICamera> ip_camera, AnimationClock::TimeSource i_time_source);
    ~View3D() override;
    View3D(View3D const&) = delete;
    View3D& operator=(View3D const&) = delete;

    // The target brings the render context with it.
    void SetRenderTarget(std::shared_ptr<RenderTarget> ip_target);
    std::shared_ptr<RenderTarget> GetRenderTarget() const { return mp_target; }
    void SetContext(std::shared_ptr<RenderContext> ip_context);
    std::shared_ptr<RenderContext> GetContext() const { return mp_context; }
    // Copies nothing from the new camera and asks for no redraw.
    void SetCamera(std::shared_ptr<ICamera> ip_camera);
    std::shared_ptr<ICamera> GetCamera() { return mp_camera; }
    std::shared_ptr<ICamera const> GetCamera() const { return mp_camera; }
    // Takes the controller's size at once, without animation; aspect ratio and scene tree follow with the next
    // SetSize and SetSceneTree.
    void SetViewingVolumeController(std::shared_ptr<ViewingVolumeController> ip_controller);
    std::shared_ptr<ViewingVolumeController> GetViewingVolumeController() const { return mp_controller; }
    void SetSceneTree(std::shared_ptr<scenegraph::Node> ip_scene_tree);
    std::shared_ptr<scenegraph::Node> GetSceneTree() const { return mp_sceneTree; }
    void SetLightingSetupDescription(std::shared_ptr<LightingSetupDescription> ip_lighting_setup);
    std::shared_ptr<LightingSetupDescription> GetLightingSetupDescription() const { return mp_lighting; }
    void SetBackground(Color const& i_color);
    Color GetBackground() const { return m_background; }
    // A size that is not positive (NaN too) is stored as 0; the aspect ratio goes to the controller only with a
    // positive height.
    void SetSize(float i_width, float i_height);
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void SetPixelsPerUnit(float i_pixels_per_unit);
    float GetPixelsPerUnit() const { return m_pixelsPerUnit; }
    ImageFilterPostProcessor& GetPostProcessor() { return *mp_postProcessor; }
    ImageFilterPostProcessor const& GetPostProcessor() const { return *mp_postProcessor; }
    Matrix<float> GetProjectionTransform() const;
    // World to window pixels: origin at the top-left corner, y down, depth 0 to 1.
    Matrix<float> GetWorldToWindowTransform() const;
    // The node's bounds moved by its own transform; origin (0, 0, 0), size (-1, -1, -1) for no node.
    static Rect<float, 3> GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node);

    // Runs the owner thread's queue and the idle clean-up, then draws a frame when one is needed and the target
    // is ready. True when the frame step ran, also when it drew nothing for a zero size.
    bool Draw();
    // Draws one frame unconditionally and calls i_before_swap (may be empty) just before presenting. Throws
    // std::logic_error for a missing or unusable frame buffer.
    void DrawAndExecuteBeforeSwap(std::function<void()> i_before_swap);
    void ProcessActionQueue();
    bool NeedsRedraw() const { return m_needsRedraw; }
    void Invalidate() { m_needsRedraw = true; }
    // Drops dead render resources, with the device's context current.
    void CleanUpCache();

    // The node nearest the viewer within i_radius of (x, y), empty for none. Throws std::domain_error without
    // a render context and std::out_of_range for a negative radius.
    std::shared_ptr<scenegraph::Node> Pick(float i_x, float i_y, float i_radius);
    // Also writes the world-space point hit; o_point stays untouched when nothing is hit.
    std::shared_ptr<scenegraph::Node> Pick(Point<float, 3>& o_point, float i_x, float i_y);
    // The ids and depths of a square of at least 65 pixels around (x, y), and the projection used; empty, with
    // an error logged, when the map cannot be made or there is no scene tree.
    std::shared_ptr<scenegraph::ObjectPickingMap> CreatePickingMap(Matrix<float>& o_projection, float i_x, float i_y,
                                                                   float i_radius);
    // A frame after post-processing, top row first; empty when nothing could be drawn.
    std::shared_ptr<IMemoryImageSource> MakeScreenshot();
    // A frame written as a PNG file on a thread of its own; dropping the future waits for the write.
    std::future<bool> MakeScreenshot(std::string const& i_path);
    // Loads an STL file in the background; edges sharper than an angle in (0, pi) split the surface. The
    // callback gets the source on the owner thread, at its next ProcessActionQueue or Draw; never for a file
    // that cannot be read. Throws std::out_of_range for a negative angle, std::invalid_argument for no callback.
    void LoadStl(std::string const& i_path, float i_split_threshold_angle, LoadedCallback i_finished_callback);
    // Loads an STL or OBJ file in the background, with texture coordinates when the file has them.
    void LoadModel(std::string const& i_path, LoadedCallback i_finished_callback);

    // Listener entry points.
    void OnCameraViewTransformChanged(ICamera const& i_camera);
    void OnCameraLinearZoomChanged(ICamera const& i_camera);
    void OnViewingVolumeSizeChanged(ViewingVolumeController const& i_controller, bool i_animate);
    void OnCenterPointChanged(ViewingVolumeController const& i_controller, bool i_animate);
    void OnSubtreeVisualsChanged(scenegraph::Node const& i_node, std::shared_ptr<scenegraph::Node> const& ip_child);
    void OnLightingSetupDescriptionSetupChanged(LightingSetupDescription const& i_setup);

private:
    friend struct Internal::ViewAnimations;

    void ApplyViewingVolumeSize(Vector<float, 3> const& i_size);
    void ApplyCenter(Point<float, 3> const& i_center);
    void StopSizeAnimations();
    void StopCenterAnimations();
    void CheckFrameTarget() const;

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<RenderTarget> mp_target;
    std::shared_ptr<CompatibleFrameBuffer> mp_redirect;
    float m_width;
    float m_height;
    float m_pixelsPerUnit;
    std::unique_ptr<OrthogonalCamera> mp_orthographic;
    std::shared_ptr<ICamera> mp_camera;
    std::shared_ptr<ViewingVolumeController> mp_controller;
    // The size and centre animators with the numbers that keep a replaced or orphaned animation from writing.
    std::shared_ptr<Internal::ViewAnimations> mp_animations;
    std::shared_ptr<scenegraph::Node> mp_sceneTree;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    std::unique_ptr<treequencer::SimpleRenderVisitor> mp_renderVisitor;
    std::unique_ptr<treequencer::GraphicalScenePicker> mp_picker;
    bool m_needsRedraw;
    std::unique_ptr<EventListener<View3D>> mp_listener;
    std::unique_ptr<BackgroundTaskProcessor> mp_loader;
    Color m_background;
    std::unique_ptr<ImageFilterPostProcessor> mp_postProcessor;
    std::unique_ptr<LowPriorityAction> mp_cleanUp;
};

} // namespace view3d
} // namespace vek
