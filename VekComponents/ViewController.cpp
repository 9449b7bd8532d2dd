/*
 * Renders a 3D view off screen and hands the result out as a QImage. Construction creates the
 * render context, a frame buffer and a render target, and connects them to the view with its
 * camera, lights and viewing volume controller. Painting goes through renderGL, which takes a new
 * screenshot only if the view needs a redraw and otherwise leaves the last picture in place. A
 * resize has to reach the render context, the view and the frame buffer alike, or the picture and
 * the coordinate transform would disagree.
 */
#include "VekComponents/ViewController.h"

#include "Logger/Log.h"
#include "Logger/Logger.h"
#include "VekComponents/Camera.h"
#include "VekComponents/FixedViewingVolumeController.h"
#include "VekComponents/RenderContext.h"
#include "VekComponents/Settings/Render.h"
#include "VekComponents/ViewManipulator.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/view3d/CustomFrameBufferRenderTarget.h"
#include "vek/view3d/View3D.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <algorithm>
#include <cstring>

namespace VekComponents {

namespace {

constexpr double pi = 3.141592653589793;

// Replaces the attachments with new textures of the given size. One texture serves as both depth
// and stencil buffer, which works because the format packs the two together; hence the format
// check first.
void resizeFrameBuffer(vek::FrameBuffer& frameBuffer, QSize const& size)
{
    if (Settings::Render::getDepthFormat() != vek::KnownPixelFormat::Depth24Stencil8)
        LOGGER_FATAL_ABORT("ViewController", "only Depth24Stencil8 depth/stencil buffer format is supported!");
    const auto device = frameBuffer.GetDevice();
    // Creating textures needs the device's context to be current; it stays so until the function
    // returns.
    vek::ScopedContextUser user(device->GetContext());
    // The engine refuses empty textures: a pane collapsed to nothing keeps one pixel, and its view draws nothing.
    const vek::SizePixels pixels(static_cast<unsigned long>(std::max(1, size.width())),
                                 static_cast<unsigned long>(std::max(1, size.height())));
    auto color = vek::Texture2D::Create(device, pixels, pixels, Settings::Render::getColorFormat());
    auto depth = vek::Texture2D::Create(device, pixels, pixels, Settings::Render::getDepthFormat());
    frameBuffer.SetColorAttachment(color);
    frameBuffer.SetDepthAttachment(depth);
    frameBuffer.SetStencilAttachment(depth);
}

} // namespace

// Destroyed bottom-up: the frame and GL objects before the render context, the view before its camera.
struct ViewController::Private
{
    // Declared before the view and the manipulator, which are built from it: members are
    // initialized in the order of declaration.
    std::shared_ptr<Camera> camera = std::make_shared<Camera>();
    std::unique_ptr<vek::view3d::View3D> view = std::make_unique<vek::view3d::View3D>(camera);
    std::unique_ptr<ViewManipulator> manipulator = std::make_unique<ViewManipulator>(*view, *camera, nullptr);
    std::shared_ptr<FixedViewingVolumeController> viewingVolumeController =
        std::make_shared<FixedViewingVolumeController>();
    // The size last asked for. It may be 0 in a direction, while the textures have at least one
    // pixel.
    QSize size{1, 1};
    std::shared_ptr<RenderContext> renderContext;
    std::shared_ptr<vek::FrameBuffer> frameBuffer;
    // The last picture taken, kept between paints and shown again while the view is unchanged.
    QImage renderedScene;
};

ViewController::ViewController() : QObject(nullptr), d(std::make_unique<Private>())
{
    // Deliberately the base version: the controller is not fully made yet.
    ViewController::initializeGL();
}

// Defined here because unique_ptr needs the complete Private to delete it.
ViewController::~ViewController() = default;

void ViewController::updateView()
{
    d->view->Invalidate();
    d->view->ProcessActionQueue();
}

// The controller keeps ownership; this pointer and those from the getters below must not outlive
// it.
vek::view3d::View3D* ViewController::getVekView() const
{
    return d->view.get();
}

ViewManipulator* ViewController::getViewManipulator() const
{
    return d->manipulator.get();
}

Camera* ViewController::getCamera() const
{
    return d->camera.get();
}

RenderContext* ViewController::getRenderContext() const
{
    return d->renderContext.get();
}

void ViewController::setVolumeBounds(vek::Rect<double, 3> const& bounds)
{
    d->viewingVolumeController->setVolumeBounds(bounds);
}

// Brings the picture up to date before drawing it at the painter's origin, unscaled.
void ViewController::paintView(QPainter& painter)
{
    renderGL();
    painter.drawImage(0, 0, d->renderedScene);
}

QImage const& ViewController::getRenderedScene() const
{
    return d->renderedScene;
}

void ViewController::initializeGL()
{
    LOGGER_DEBUG("ViewController", "initializing VEK OpenGL rendering.");
    auto renderContext = std::make_shared<RenderContext>(Settings::Render::getSurfaceFormat());
    const auto engineContext = renderContext->getVekRenderContext();
    std::shared_ptr<vek::FrameBuffer> frameBuffer;
    {
        vek::ScopedContextUser user(renderContext->getDeviceContext());
        frameBuffer = vek::FrameBuffer::Create(engineContext->GetDevice());
        resizeFrameBuffer(*frameBuffer, d->size);
    }
    // The callback holds its own shared pointer, so the render context lives at least as long as
    // the target that presents through it.
    auto target = vek::view3d::CustomFrameBufferRenderTarget::Create(
        frameBuffer, [renderContext] { renderContext->present(); }, engineContext);
    LOGGER_DEBUG("ViewController", "initialize 3d scene");

    d->renderContext = renderContext;
    d->frameBuffer = frameBuffer;
    d->view->SetRenderTarget(target);
    // The engine view starts at zero size, which draws nothing; it works at the controller's 1 x 1 until resized.
    d->view->SetSize(static_cast<float>(d->size.width()), static_cast<float>(d->size.height()));
    // A scene tree the view already has is kept.
    if (!d->view->GetSceneTree())
        d->view->SetSceneTree(vek::scenegraph::Subtree::Create());
    d->view->SetBackground(vek::Color(1.0f, 1.0f, 1.0f, 1.0f));
    d->view->SetViewingVolumeController(d->viewingVolumeController);
    // A white main light, and a weaker bluish one from a different direction that brightens what
    // the first leaves dark.
    const auto lighting = d->view->GetLightingSetupDescription();
    lighting->AddLightsource(
        vek::DirectionalLightsource(vek::Color(1.0f, 1.0f, 1.0f, 1.0f), vek::Vector<float, 3>(0.5f, 0.5f, 1.0f)));
    lighting->AddLightsource(
        vek::DirectionalLightsource(vek::Color(0.3f, 0.3f, 0.4f, 1.0f), vek::Vector<float, 3>(-0.2f, 0.0f, -0.1f)));
}

void ViewController::resizeGL(QSize const& size)
{
    // Skips the costly new textures when nothing changed.
    if (size == d->size)
        return;
    d->size = size;
    d->renderContext->resize(size);
    d->view->SetSize(static_cast<float>(size.width()), static_cast<float>(size.height()));
    resizeFrameBuffer(*d->frameBuffer, size);
}

void ViewController::renderGL()
{
    if (!d->view->NeedsRedraw())
        return;
    const std::shared_ptr<vek::IMemoryImageSource> screenshot = d->view->MakeScreenshot();
    // The copy below relies on four bytes per pixel in the order of Format_RGBA8888; another
    // format would give wrong colours or read past a row.
    if (Settings::Render::getColorFormat() != vek::KnownPixelFormat::RGBA8)
        LOGGER_FATAL_ABORT("ViewController", "only RGBA8 color buffer format is supported!");
    QImage image;
    if (screenshot) {
        const vek::SizePixels size = screenshot->GetSize();
        image = QImage(static_cast<int>(size.GetWidth()), static_cast<int>(size.GetHeight()), QImage::Format_RGBA8888);
        // Row by row from the source's own top row: one copy, whatever order the rows have in memory.
        const std::size_t rowBytes = 4 * static_cast<std::size_t>(size.GetWidth());
        for (int row = 0; row < image.height(); ++row)
            std::memcpy(image.scanLine(row), screenshot->GetRow(static_cast<std::size_t>(row)), rowBytes);
    }
    // Without a screenshot the image is still null, so the old picture is dropped and painting
    // draws nothing.
    d->renderedScene.swap(image);
}

// Maps world coordinates to view pixels with the origin at the top left; the factors apply from
// right to left. The half turn about x flips y, because projected y points up and pixel y down. In
// a 200 x 100 view the projected corner (-1, 1) becomes (-1, -1), then (-100, -50), then (0, 0),
// while (1, -1) ends at (200, 100).
vek::Matrix<double> ViewController::getTransformToView() const
{
    const double width = d->view->GetWidth();
    const double height = d->view->GetHeight();
    return vek::Matrix<double>::Translate(width / 2.0, height / 2.0, 0.0) *
           vek::Matrix<double>::Scale(width / 2.0, height / 2.0, 1.0) *
           vek::Matrix<double>::Rotate(vek::Vector<double, 3>(1.0, 0.0, 0.0), pi) *
           vek::Matrix<double>(d->view->GetProjectionTransform()) *
           vek::Matrix<double>(d->view->GetCamera()->GetViewTransform());
}

} // namespace VekComponents
