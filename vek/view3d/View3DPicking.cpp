/*
 * Answers picks and screenshots by drawing. Both Pick overloads have CreatePickingMap render the
 * scene into a small map centred on the position, then look up the middle of that map; the picker
 * is made at the first pick and kept. Both screenshots prepare the target, draw a whole frame and
 * copy the colour buffer from the callback that runs just before presenting.
 */
#include "vek/view3d/View3D.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/OrthogonalCamera.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/scenegraph/Node.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfx/treequencer/GraphicalScenePicker.h"
#include "vek/logging/DefaultLog.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/RenderTarget.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace vek {
namespace view3d {

namespace {

// Rounds to the nearest pixel, halves upward. The floor makes negative positions round the same
// way: -1.2 gives floor(-0.7) = -1, where a bare cast would give 0.
long ToPixels(float i_value, float i_pixels_per_unit)
{
    return static_cast<long>(std::floor(i_value * i_pixels_per_unit + 0.5f));
}

// Starts no thread: the lambda runs in the caller's get() or wait(), and wait_for reports deferred
// until then.
std::future<bool> Failed()
{
    return std::async(std::launch::deferred, [] { return false; });
}

void RequireContext(std::shared_ptr<RenderContext> const& ip_context)
{
    if (!ip_context)
        throw std::domain_error("View3D needs a RenderContext to pick. Make sure it has a valid RenderTarget.");
}

} // namespace

std::shared_ptr<scenegraph::ObjectPickingMap> View3D::CreatePickingMap(Matrix<float>& o_projection, float i_x,
                                                                       float i_y, float i_radius)
{
    RequireContext(mp_context);
    // Held to the end of the method, so that making the picker and rendering the map both happen
    // under it.
    ScopedContextUser const user(mp_context->GetDevice()->GetContext());
    if (!mp_picker)
        mp_picker = std::make_unique<treequencer::GraphicalScenePicker>(mp_context);

    long const x = ToPixels(i_x, m_pixelsPerUnit);
    long const y = ToPixels(i_y, m_pixelsPerUnit);
    long const radius = ToPixels(i_radius, m_pixelsPerUnit);
    // Never less than 32 either side: the square always holds the search disc of Pick.
    long const half = radius > 31 ? radius : 32;
    // The odd side gives the map a true centre pixel. With x = 100 and half = 32 the square starts
    // at 68 and is 65 wide, so pixel 65 / 2 = 32 of the map is window pixel 100. A radius of 40
    // gives a side of 81.
    RectPixels const rectangle(static_cast<int>(x - half), static_cast<int>(y - half),
                               static_cast<std::size_t>(2 * half + 1), static_cast<std::size_t>(2 * half + 1));
    SizePixels const viewport(static_cast<unsigned long>(std::floor(m_width * m_pixelsPerUnit + 0.5f)),
                              static_cast<unsigned long>(std::floor(m_height * m_pixelsPerUnit + 0.5f)));
    // The view's projection narrowed to the square. It goes back to the caller because a point
    // found in the map can only be turned into world space with this matrix.
    o_projection = treequencer::GraphicalScenePicker::GetPickingProjection(mp_orthographic->GetProjectionTransform(),
                                                                           viewport, rectangle);

    std::shared_ptr<scenegraph::ObjectPickingMap> map;
    if (mp_sceneTree) {
        // An exception from the picker counts as having no map, so it ends in the same log line
        // and empty result as a missing scene tree.
        try {
            map = mp_picker->CreatePickingMap(*mp_sceneTree, mp_camera->GetViewTransform(), o_projection,
                                              rectangle.GetDimensions());
        } catch (std::exception const&) {
            map.reset();
        }
    }
    if (!map)
        DefaultLog::Start(Log::Error) << "Failed to generate object picking map!" << std::endl;
    return map;
}

std::shared_ptr<scenegraph::Node> View3D::Pick(float i_x, float i_y, float i_radius)
{
    RequireContext(mp_context);
    if (i_radius < 0.0f)
        throw std::out_of_range("i_radius must be positive");
    Matrix<float> projection;
    std::shared_ptr<scenegraph::ObjectPickingMap> const map = CreatePickingMap(projection, i_x, i_y, i_radius);
    if (!map)
        return nullptr;
    SizePixels const size = map->GetSize();
    // Rounded just as in CreatePickingMap, so the search radius never exceeds half the map's side.
    return map->GetObject(size.GetWidth() / 2, size.GetHeight() / 2,
                          static_cast<unsigned long>(ToPixels(i_radius, m_pixelsPerUnit)));
}

std::shared_ptr<scenegraph::Node> View3D::Pick(Point<float, 3>& o_point, float i_x, float i_y)
{
    RequireContext(mp_context);
    Matrix<float> projection;
    std::shared_ptr<scenegraph::ObjectPickingMap> const map = CreatePickingMap(projection, i_x, i_y, 0.0f);
    if (!map)
        return nullptr;
    SizePixels const size = map->GetSize();
    std::shared_ptr<scenegraph::Node> node;
    Point<float, 3> const hit = map->GetPointOnObject(node, size.GetWidth() / 2, size.GetHeight() / 2);
    if (!node)
        return nullptr;
    // The map was drawn with the view transform first and the narrowed projection second, so the
    // inverse of their product takes the hit back to world space. The view's full projection would
    // give a wrong point here.
    o_point = (projection * mp_camera->GetViewTransform()).GetInverse() * hit;
    return node;
}

std::shared_ptr<IMemoryImageSource> View3D::MakeScreenshot()
{
    if (!mp_target) {
        DefaultLog::Start(Log::Error) << "MakeScreenshot: not possible without a render target" << std::endl;
        return nullptr;
    }
    // Preparing comes before the test, and the test before drawing: a target that is not ready
    // gives an empty result here, while the draw call throws for an unusable frame buffer.
    mp_target->PrepareForDrawing();
    if (!mp_target->IsReadyForDrawing())
        return nullptr;
    std::shared_ptr<IMemoryImageSource> image;
    std::shared_ptr<RenderTarget> const target = mp_target;
    DrawAndExecuteBeforeSwap([&image, &target] { image = target->GetFrameBuffer()->GetColorBufferCopy(); });
    return image;
}

std::future<bool> View3D::MakeScreenshot(std::string const& i_path)
{
    if (!mp_target) {
        DefaultLog::Start(Log::Error) << "MakeScreenshot: not possible without a render target" << std::endl;
        return Failed();
    }
    mp_target->PrepareForDrawing();
    if (!mp_target->IsReadyForDrawing())
        return Failed();
    std::shared_ptr<IMemoryImageSource> image;
    std::shared_ptr<Device> const device = mp_context ? mp_context->GetDevice() : nullptr;
    // The buffer the scene was drawn into: before the filters when post-processing redirected.
    DrawAndExecuteBeforeSwap([&image, &device] {
        if (std::shared_ptr<IFrameBuffer> const drawn = device->FrameBuffers.Top())
            image = drawn->GetColorBufferCopy();
    });
    // Still empty when the device had no frame buffer on its stack or the copy gave nothing.
    if (!image) {
        DefaultLog::Start(Log::Error) << "Failed to copy backbuffer for screenshot" << std::endl;
        return Failed();
    }
    // The task owns the path and a share of the image, so it needs nothing from the view while it
    // writes. A std::runtime_error becomes false; any other exception is kept in the future and
    // thrown by get().
    return std::async(std::launch::async, [image, i_path] {
        try {
            PngImageCodec::Encode(*image, i_path);
            return true;
        } catch (std::runtime_error const&) {
            DefaultLog::Start(Log::Error) << "Failed to write screenshot to PNG file: " << i_path << std::endl;
            return false;
        }
    });
}

} // namespace view3d
} // namespace vek
