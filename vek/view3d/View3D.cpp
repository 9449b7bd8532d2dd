/*
 * Draws a scene tree through a camera into a render target, on demand. Setters and event handlers
 * update the state and call Invalidate, and Draw renders only while m_needsRedraw is set. The
 * projection lives in mp_orthographic and is copied to mp_camera when the zoom or viewing volume
 * changes; the camera's view transform goes the other way. The viewing volume controller supplies
 * size and centre, applied at once or as animations. A render target brings the context, so one
 * must be set before anything can be drawn.
 */
#include "vek/view3d/View3D.h"

#include "vek/gfx/BackgroundTaskProcessor.h"
#include "vek/gfx/CompatibleFrameBuffer.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/ImageFilterPostProcessor.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/LowPriorityAction.h"
#include "vek/gfx/OrthogonalCamera.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/gfx/treequencer/GraphicalScenePicker.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"
#include "vek/logging/DefaultLog.h"
#include "vek/view3d/AbsolutePropertyAnimation.h"
#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/RenderTarget.h"
#include "vek/view3d/internal/ControllerMath.h"
#include "vek/view3d/internal/SceneBounds.h"
#include "vek/view3d/internal/ViewAnimations.h"

#include <cmath>
#include <stdexcept>

namespace vek {
namespace view3d {

namespace {

// Milliseconds, for both the size and the centre animation.
constexpr unsigned long c_animationDuration = 250;

// Lets the constructor refuse a null camera in its initializer list, before the body subscribes to
// the camera's events.
std::shared_ptr<ICamera> Checked(std::shared_ptr<ICamera> ip_camera)
{
    if (!ip_camera)
        throw std::invalid_argument("ip_camera cannot be null");
    return ip_camera;
}

// NaN fails the comparison as well, so both -5 and NaN become 0.
float NotNegative(float i_value)
{
    return i_value > 0.0f ? i_value : 0.0f;
}

} // namespace

namespace Internal {

std::shared_ptr<ViewAnimations> ViewAnimations::Create(View3D& io_view, AnimationClock::TimeSource i_time_source)
{
    // The object must exist before its animators, which are created from a reference to it. The
    // time source goes to both of them, so only the second call may move it.
    auto animations = std::make_shared<ViewAnimations>();
    animations->p_view = &io_view;
    animations->p_size = Animator::Create(*animations, i_time_source);
    animations->p_centre = Animator::Create(*animations, std::move(i_time_source));
    return animations;
}

} // namespace Internal

View3D::View3D() : View3D(std::make_shared<EulerCamera>(), {}) {}

View3D::View3D(std::shared_ptr<ICamera> ip_camera) : View3D(std::move(ip_camera), {}) {}

View3D::View3D(std::shared_ptr<ICamera> ip_camera, AnimationClock::TimeSource i_time_source)
    : m_width(0.0f), m_height(0.0f), m_pixelsPerUnit(1.0f), mp_orthographic(std::make_unique<OrthogonalCamera>()),
      mp_camera(Checked(std::move(ip_camera))), mp_lighting(LightingSetupDescription::Create()), m_needsRedraw(true),
      mp_listener(std::make_unique<EventListener<View3D>>(this)),
      mp_loader(std::make_unique<BackgroundTaskProcessor>()), m_background(0.0f, 0.0f, 0.0f, 1.0f),
      mp_postProcessor(std::make_unique<ImageFilterPostProcessor>())
      // Both constructors purge with the device context current: the resource library needs it for the GL objects
      // it drops.
      ,
      mp_cleanUp(std::make_unique<LowPriorityAction>([this] { CleanUpCache(); }, 10, 100))
{
    // Comes before the controller is set below, because applying the first viewing volume can stop
    // animations through this object.
    mp_animations = Internal::ViewAnimations::Create(*this, std::move(i_time_source));
    mp_listener->StartListening(mp_lighting->SetupChangedEvent(), &View3D::OnLightingSetupDescriptionSetupChanged);
    mp_listener->StartListening(mp_camera->ViewTransformChangedEvent(), &View3D::OnCameraViewTransformChanged);
    mp_listener->StartListening(mp_camera->LinearZoomChangedEvent(), &View3D::OnCameraLinearZoomChanged);
    SetViewingVolumeController(FullSceneViewingVolumeController::Create(true));
}

View3D::~View3D()
{
    // Cleared first, because animation callbacks share ownership of this object and may outlive
    // the view. From here on they find a null p_view and do nothing, even if stopping the
    // animators triggers one more update.
    mp_animations->p_view = nullptr;
    StopSizeAnimations();
    StopCenterAnimations();
    try {
        // Dropping the target also drops the context, which frees the visitor, picker and redirect
        // buffer while that context is current.
        SetRenderTarget(nullptr);
    } catch (...) {
        // The context is busy on another thread; what is left is released without it.
    }
    // The clean-up action calls back into this view through a captured pointer, so it goes while
    // the members it uses still exist. The listener is dropped here too, before the remaining
    // members are destroyed.
    mp_cleanUp.reset();
    mp_postProcessor.reset();
    mp_loader.reset();
    mp_listener.reset();
}

void View3D::SetRenderTarget(std::shared_ptr<RenderTarget> ip_target)
{
    if (ip_target == mp_target)
        return;
    mp_target = std::move(ip_target);
    // Two targets with the same context keep the renderer, since SetContext then returns at once.
    // A null target means a null context.
    SetContext(mp_target ? mp_target->GetContext() : nullptr);
}

void View3D::SetContext(std::shared_ptr<RenderContext> ip_context)
{
    if (ip_context == mp_context)
        return;
    if (mp_context) {
        // These objects belong to the old context, so they are released with it current and before
        // mp_context is replaced. The scope ends the use before the new context is taken over.
        ScopedContextUser const user(mp_context->GetDevice()->GetContext());
        mp_renderVisitor.reset();
        mp_picker.reset();
        mp_redirect.reset();
    }
    mp_context = std::move(ip_context);
    // The visitor is tied to both context and lighting, so SetLightingSetupDescription has to
    // rebuild it as well.
    if (mp_context)
        mp_renderVisitor = std::make_unique<treequencer::SimpleRenderVisitor>(mp_context, mp_lighting);
    mp_postProcessor->SetRenderContext(mp_context);
}

void View3D::SetCamera(std::shared_ptr<ICamera> ip_camera)
{
    // Called only for its exception: a null is refused while the old camera is still subscribed
    // and in place.
    Checked(ip_camera);
    mp_listener->StopListening(mp_camera->ViewTransformChangedEvent());
    mp_listener->StopListening(mp_camera->LinearZoomChangedEvent());
    mp_camera = std::move(ip_camera);
    mp_listener->StartListening(mp_camera->ViewTransformChangedEvent(), &View3D::OnCameraViewTransformChanged);
    mp_listener->StartListening(mp_camera->LinearZoomChangedEvent(), &View3D::OnCameraLinearZoomChanged);
}

void View3D::SetViewingVolumeController(std::shared_ptr<ViewingVolumeController> ip_controller)
{
    if (!ip_controller)
        throw std::invalid_argument("ip_controller cannot be null");
    if (ip_controller == mp_controller)
        return;
    if (mp_controller) {
        mp_listener->StopListening(mp_controller->ViewingVolumeSizeChangedEvent());
        mp_listener->StopListening(mp_controller->CenterPointChangedEvent());
    }
    mp_controller = std::move(ip_controller);
    // Called by hand to take over the new controller's size without animation; it reads the size
    // from mp_controller, which must therefore already be replaced.
    OnViewingVolumeSizeChanged(*mp_controller, false);
    if (mp_camera->GetCenter() != mp_controller->GetCenterPoint()) {
        // A centre animation started for the previous controller would otherwise overwrite the
        // centre set next.
        StopCenterAnimations();
        mp_camera->SetCenter(mp_controller->GetCenterPoint());
        Invalidate();
    }
    // Subscribed only once the new size and centre are in place.
    mp_listener->StartListening(mp_controller->ViewingVolumeSizeChangedEvent(), &View3D::OnViewingVolumeSizeChanged);
    mp_listener->StartListening(mp_controller->CenterPointChangedEvent(), &View3D::OnCenterPointChanged);
}

void View3D::SetSceneTree(std::shared_ptr<scenegraph::Node> ip_scene_tree)
{
    if (ip_scene_tree == mp_sceneTree)
        return;
    if (mp_sceneTree)
        mp_listener->StopListening(mp_sceneTree->SubtreeVisualsChangedEvent());
    mp_sceneTree = std::move(ip_scene_tree);
    if (mp_sceneTree)
        mp_listener->StartListening(mp_sceneTree->SubtreeVisualsChangedEvent(), &View3D::OnSubtreeVisualsChanged);
    // A null tree is passed on as well. Size or centre changes the controller raises in response
    // arrive through the handlers subscribed in SetViewingVolumeController.
    mp_controller->SetSceneTree(mp_sceneTree);
    Invalidate();
}

void View3D::SetLightingSetupDescription(std::shared_ptr<LightingSetupDescription> ip_lighting_setup)
{
    if (!ip_lighting_setup)
        throw std::invalid_argument("ip_lighting_setup cannot be a null pointer");
    if (ip_lighting_setup == mp_lighting)
        return;
    mp_listener->StopListening(mp_lighting->SetupChangedEvent());
    mp_lighting = std::move(ip_lighting_setup);
    mp_listener->StartListening(mp_lighting->SetupChangedEvent(), &View3D::OnLightingSetupDescriptionSetupChanged);
    // The visitor was built with the old lighting. Without a context there is none to replace, and
    // SetContext will build one from mp_lighting.
    if (mp_context)
        mp_renderVisitor = std::make_unique<treequencer::SimpleRenderVisitor>(mp_context, mp_lighting);
    Invalidate();
}

void View3D::SetBackground(Color const& i_color)
{
    if (i_color == m_background)
        return;
    m_background = i_color;
    Invalidate();
}

void View3D::SetSize(float i_width, float i_height)
{
    m_width = NotNegative(i_width);
    m_height = NotNegative(i_height);
    // A height of 0 has no aspect ratio, so the controller keeps its last one; 800 by 600 passes
    // 1.333.
    if (m_height > 0.0f)
        mp_controller->SetAspectRatio(m_width / m_height);
    Invalidate();
}

void View3D::SetPixelsPerUnit(float i_pixels_per_unit)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(i_pixels_per_unit > 0.0f))
        throw std::out_of_range("i_pixels_per_unit must be strictly positive");
    m_pixelsPerUnit = i_pixels_per_unit;
}

Matrix<float> View3D::GetProjectionTransform() const
{
    return mp_orthographic->GetProjectionTransform();
}

Matrix<float> View3D::GetWorldToWindowTransform() const
{
    // Read from right to left: world to view, to NDC, then a half turn about X that flips y and z,
    // a shift from -1..1 to 0..2, and a scale to the window. In an 800 by 600 view, NDC (0.5, 0.5)
    // becomes (0.5, -0.5), then (1.5, 0.5), then (600, 150). Depth is flipped too: NDC z of -1
    // ends at 1 and z of 1 at 0.
    return Matrix<float>::Scale(m_width / 2.0f, m_height / 2.0f, 0.5f) * Matrix<float>::Translate(1.0f, 1.0f, 1.0f) *
           Matrix<float>::Rotate(Vector<float, 3>(1.0f, 0.0f, 0.0f), Internal::c_pi) *
           mp_orthographic->GetProjectionTransform() * mp_camera->GetViewTransform();
}

Rect<float, 3> View3D::GetSceneTreeBounds(std::shared_ptr<scenegraph::Node> const& ip_node)
{
    return Internal::GetSceneTreeBounds(ip_node);
}

bool View3D::Draw()
{
    // Queued tasks run before the flag is tested, so a change they make to the view can be drawn
    // in this same call.
    ProcessActionQueue();
    mp_cleanUp->Tick(m_needsRedraw);
    if (!m_needsRedraw)
        return false;
    if (!mp_target) {
        DefaultLog::Start(Log::Error) << "View3D needs a RenderTarget to draw to" << std::endl;
        return false;
    }
    if (!mp_context) {
        DefaultLog::Start(Log::Error) << "View3D cannot visualize scene tree without a RenderContext" << std::endl;
        return false;
    }
    mp_target->PrepareForDrawing();
    // The flag is still set here, so a target without a free buffer only delays the frame until a
    // later Draw.
    if (!mp_target->IsReadyForDrawing())
        return false;
    DrawAndExecuteBeforeSwap({});
    return true;
}

void View3D::CheckFrameTarget() const
{
    // The callers check these first; a direct call without them must not reach a null pointer.
    if (!mp_target)
        throw std::logic_error("View3D needs a RenderTarget to draw to");
    if (!mp_context)
        throw std::logic_error("View3D cannot visualize scene tree without a RenderContext");
}

void View3D::DrawAndExecuteBeforeSwap(std::function<void()> i_before_swap)
{
    CheckFrameTarget();
    // Cleared before rendering rather than after, so that a change arriving during the frame is
    // not lost. An empty view counts as drawn.
    m_needsRedraw = false;
    if (m_width == 0.0f || m_height == 0.0f)
        return;
    std::shared_ptr<Device> const device = mp_context->GetDevice();
    // Keeps the context current until the function returns, through post-processing, the callback
    // and Present.
    ScopedContextUser const user(device->GetContext());

    std::shared_ptr<IFrameBuffer> const frameBuffer = mp_target->GetFrameBuffer();
    if (!frameBuffer)
        throw std::logic_error("RenderTarget::GetFrameBuffer returned null");
    // The calls below go through this device, so a buffer of another one cannot be used with them.
    if (frameBuffer->GetDevice() != device)
        throw std::logic_error("RenderTarget::GetFrameBuffer returned a frame buffer for a different Device");
    // Before the usability test, which also refuses an empty working area: a zero-sized buffer (a minimised
    // window) is nothing to draw, not a broken one.
    if (frameBuffer->GetWorkingSize().IsEmpty()) {
        DefaultLog::Start(Log::Warning) << "View3D::Draw is no-op because main framebuffer has zero size" << std::endl;
        return;
    }
    if (!frameBuffer->IsUsable())
        throw std::logic_error("RenderTarget::GetFrameBuffer did not return a usable frame buffer");

    // When post-processing needs its input in a separate buffer, the scene goes into mp_redirect,
    // which is created once and refitted to the target each frame. It is released as soon as
    // direct rendering will do.
    if (mp_postProcessor->ShouldRedirectRendering(frameBuffer)) {
        if (!mp_redirect)
            mp_redirect = CompatibleFrameBuffer::Create(frameBuffer->GetDevice());
        mp_redirect->MakeCompatibleWith(frameBuffer);
    } else {
        mp_redirect.reset();
    }
    std::shared_ptr<IFrameBuffer> const drawing =
        mp_redirect ? std::static_pointer_cast<IFrameBuffer>(mp_redirect) : frameBuffer;

    // Pops the buffer on every way out, including an exception from the scene or the callback.
    // Being declared after user, it is destroyed first, while the context is still current.
    struct PushedFrameBuffer
    {
        explicit PushedFrameBuffer(Device& io_device, std::shared_ptr<IFrameBuffer> const& ip_buffer)
            : device(io_device)
        {
            device.FrameBuffers.Push(ip_buffer);
        }
        ~PushedFrameBuffer() { device.FrameBuffers.Pop(); }
        Device& device;
    } const pushed(*device, drawing);

    device->SetView(mp_camera->GetViewTransform());
    device->SetProjection(mp_orthographic->GetProjectionTransform());
    device->Clear(m_background, 1.0, 0);
    // Without a scene tree the frame is just the background, and it is still presented.
    if (mp_sceneTree) {
        mp_sceneTree->Accept(*mp_renderVisitor);
        mp_renderVisitor->PostProcess();
    }
    // Carries the image from the redirect buffer to the target's own. Without a redirect both
    // arguments are the same buffer.
    if (mp_postProcessor->GetSize() > 0)
        mp_postProcessor->Process(drawing, frameBuffer);
    // The callback sees the finished frame, with the context current and the drawing buffer still
    // pushed, before Present gives the frame away.
    if (i_before_swap)
        i_before_swap();
    mp_target->Present();
}

void View3D::ProcessActionQueue()
{
    GetTaskQueue()->RunQueuedTasks();
}

void View3D::CleanUpCache()
{
    // The action can come due while no target is set; there is then no resource library to purge.
    if (!mp_context)
        return;
    ScopedContextUser const user(mp_context->GetDevice()->GetContext());
    mp_context->GetResources()->PurgeDeadKeys();
}

void View3D::OnCameraViewTransformChanged(ICamera const& i_camera)
{
    mp_orthographic->SetViewTransform(i_camera.GetViewTransform());
    Invalidate();
}

void View3D::OnCameraLinearZoomChanged(ICamera const& i_camera)
{
    mp_orthographic->SetZoomLevel(i_camera.GetLinearZoom());
    // The zoom is part of the projection, so the camera gets the new matrix. QuaternionCamera, for
    // one, derives its pan scale from it.
    mp_camera->SetProjectionTransform(mp_orthographic->GetProjectionTransform());
    Invalidate();
}

void View3D::OnViewingVolumeSizeChanged(ViewingVolumeController const&, bool i_animate)
{
    Vector<float, 3> const current = mp_orthographic->GetViewingVolumeSize();
    Vector<float, 3> const target = mp_controller->GetViewingVolumeSize();
    if (current == target)
        return;
    // Stops a running animation first, so the new one starts from the size reached so far.
    StopSizeAnimations();
    if (i_animate) {
        // The depth jumps so that nothing is clipped meanwhile; width and height glide.
        Vector<float, 3> const start(current[0], current[1], target[2]);
        // Going from (4, 3, 10) to (8, 6, 20), the animation starts at (4, 3, 20).
        mp_orthographic->SetViewingVolumeSize(start);
        std::shared_ptr<Internal::ViewAnimations> const animations = mp_animations;
        // Taken after the stop above raised the counter, so it marks this animation alone. If it
        // is 7, the next stop makes the counter 8 and late updates from this one are ignored. The
        // callback holds the shared object rather than the view, so it can detect that the view is
        // gone.
        unsigned long const number = animations->sizeNumber;
        animations->p_size->Start(std::make_unique<AbsolutePropertyAnimation<Vector<float, 3>>>(
                                      [animations, number](Vector<float, 3> const& i_size) {
                                          if (animations->p_view && animations->sizeNumber == number)
                                              animations->p_view->ApplyViewingVolumeSize(i_size);
                                      },
                                      start, target, c_animationDuration, ValueAnimationInterpolation::EaseInOut),
                                  1);
    } else {
        mp_orthographic->SetViewingVolumeSize(target);
        mp_camera->SetProjectionTransform(mp_orthographic->GetProjectionTransform());
    }
    Invalidate();
}

void View3D::OnCenterPointChanged(ViewingVolumeController const&, bool i_animate)
{
    Point<float, 3> const current = mp_camera->GetCenter();
    Point<float, 3> const target = mp_controller->GetCenterPoint();
    if (current == target)
        return;
    StopCenterAnimations();
    if (i_animate) {
        // Guarded like the size animation but with its own counter, so stopping one does not
        // silence the other.
        std::shared_ptr<Internal::ViewAnimations> const animations = mp_animations;
        unsigned long const number = animations->centreNumber;
        animations->p_centre->Start(std::make_unique<AbsolutePropertyAnimation<Point<float, 3>>>(
                                        [animations, number](Point<float, 3> const& i_centre) {
                                            if (animations->p_view && animations->centreNumber == number)
                                                animations->p_view->ApplyCenter(i_centre);
                                        },
                                        current, target, c_animationDuration, ValueAnimationInterpolation::EaseInOut),
                                    1);
    } else {
        mp_camera->SetCenter(target);
    }
    Invalidate();
}

void View3D::OnSubtreeVisualsChanged(scenegraph::Node const&, std::shared_ptr<scenegraph::Node> const&)
{
    Invalidate();
}

void View3D::OnLightingSetupDescriptionSetupChanged(LightingSetupDescription const&)
{
    Invalidate();
}

void View3D::ApplyViewingVolumeSize(Vector<float, 3> const& i_size)
{
    mp_orthographic->SetViewingVolumeSize(i_size);
    // Repeated at every animation step, so that the camera's projection keeps up with the changing
    // volume.
    mp_camera->SetProjectionTransform(mp_orthographic->GetProjectionTransform());
    Invalidate();
}

void View3D::ApplyCenter(Point<float, 3> const& i_center)
{
    mp_camera->SetCenter(i_center);
    Invalidate();
}

void View3D::StopSizeAnimations()
{
    mp_animations->p_size->Stop();
    // Raised after Stop, so an update made by Stop itself still counts, while later ones carry an
    // outdated number and are dropped.
    ++mp_animations->sizeNumber;
}

void View3D::StopCenterAnimations()
{
    mp_animations->p_centre->Stop();
    ++mp_animations->centreNumber;
}

} // namespace view3d
} // namespace vek
