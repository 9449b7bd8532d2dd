/*
 * Draws each pickable geometry in a colour that carries its id and depth, then hands the pixels to
 * a map that turns a position back into a node. CreatePickingMap sizes the buffers, binds them,
 * sets the camera and sends itself through the tree as a visitor; the Visit overloads keep the
 * transform and clip plane stacks and append to the node and depth range lists. An id is an index
 * into both lists, so they must grow together. The lists and stacks are members shared by the
 * whole walk, so one picker can build one map at a time.
 */
#include "vek/gfx/treequencer/GraphicalScenePicker.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IdDrawingProgram.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/treequencer/ScopedNode.h"
#include "vek/logging/DefaultLog.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace treequencer {

namespace {

// Ids are the red byte of a picking pixel; id 0 is the background.
constexpr std::size_t c_maxObjectId = 255;

// Rounds up to a step of 16 so that small size changes can stay within one allocation: 5 gives 16,
// 17 gives 32 and 40 gives 48. An exact multiple above 16 moves on to the next step, so 32 gives
// 48.
unsigned long AllocationExtent(unsigned long i_extent)
{
    auto const extent = static_cast<std::int32_t>(i_extent);
    if (extent <= 16)
        return 16;
    return static_cast<unsigned long>(extent - extent % 16 + 16);
}

std::shared_ptr<RenderBuffer> CreateRenderBuffer(std::shared_ptr<Device> const& ip_device, SizePixels const& i_working,
                                                 SizePixels const& i_allocation, KnownPixelFormat i_format)
{
    auto p_buffer = RenderBuffer::Create(ip_device, i_working, i_allocation, i_format, 0);
    if (!p_buffer)
        throw std::runtime_error("picking render buffer could not be allocated");
    return p_buffer;
}

} // namespace

GraphicalScenePicker::GraphicalScenePicker(std::shared_ptr<RenderContext> ip_context)
    : mp_context(std::move(ip_context)), m_frustum(Matrix<float>())
{
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be null");
}

GraphicalScenePicker::~GraphicalScenePicker() = default;

// Moves the rectangle's centre to the origin of clip space and scales its edges to -1 and 1. For a
// 100 x 100 view and a 10 x 10 rectangle at the top left, the centre is (-0.9, 0.9) and the scale
// 10, so the left edge goes from -1 to -0.1 and back to -1. The y term is flipped because the
// rectangle counts downwards and clip space upwards. Both matrices stand left of the projection
// because they act on its result.
Matrix<float> GraphicalScenePicker::GetPickingProjection(Matrix<float> const& i_projection, SizePixels i_size,
                                                         RectPixels i_picking_rect)
{
    if (i_size.IsEmpty())
        throw std::out_of_range("i_size cannot be empty");
    if (i_picking_rect.IsEmpty())
        throw std::out_of_range("i_picking_rect cannot be empty");
    auto const width = static_cast<float>(i_size.GetWidth());
    auto const height = static_cast<float>(i_size.GetHeight());
    auto const rectWidth = static_cast<float>(i_picking_rect.GetWidth());
    auto const rectHeight = static_cast<float>(i_picking_rect.GetHeight());
    float const centreX = 2.0f * (static_cast<float>(i_picking_rect.GetOriginX()) + rectWidth / 2.0f) / width - 1.0f;
    float const centreY = 1.0f - 2.0f * (static_cast<float>(i_picking_rect.GetOriginY()) + rectHeight / 2.0f) / height;
    return Matrix<float>::Scale(width / rectWidth, height / rectHeight, 1.0f) *
           Matrix<float>::Translate(-centreX, -centreY, 0.0f) * i_projection;
}

// Splits window depth into four quarters, so that a node of higher priority gets smaller depths
// than one of lower priority however far away it is. The upper end of the nearer three stops one
// depth step short, which keeps neighbouring ranges from sharing a value: with a step of 0.01,
// priority 1 ends at 0.74 and priority 0 starts at 0.75.
std::pair<double, double> GraphicalScenePicker::GetDepthRange(scenegraph::PickingPriority i_priority,
                                                              double i_depth_step)
{
    switch (static_cast<int>(i_priority)) {
    case 0:
        return {0.75, 1.0};
    case 1:
        return {0.5, 0.75 - i_depth_step};
    case 2:
        return {0.25, 0.5 - i_depth_step};
    case 3:
        return {0.0, 0.25 - i_depth_step};
    default:
        throw std::runtime_error("unexpected PickingPriority value");
    }
}

std::shared_ptr<scenegraph::ObjectPickingMap> GraphicalScenePicker::CreatePickingMap(scenegraph::Node& io_root,
                                                                                     Matrix<float> i_view,
                                                                                     Matrix<float> i_projection,
                                                                                     SizePixels i_resolution)
{
    if (i_resolution.IsEmpty())
        throw std::out_of_range("i_resolution cannot be empty");
    // A traversal that failed last time may have left entries behind.
    m_nodes.clear();
    m_depthRanges.clear();
    m_transforms = TransformStack<float>();
    m_clipPlanes = UserClipPlanesStack();
    m_nodesLeftOut = 0;

    // Must run before the frame buffer is pushed, since the first call creates it here.
    PrepareResources(i_resolution);

    Device& device = *mp_context->GetDevice();
    // Stays bound until the function returns, which covers the clear, the drawing and the
    // read-back.
    auto const frameBuffer =
        state::CreateScopedState(device.FrameBuffers, std::static_pointer_cast<IFrameBuffer>(mp_frameBuffer));
    device.Clear(IdDrawingProgram::GetColorForId(0), 1.0);
    // View and projection have to be set before the walk, because the visits read them back from
    // the device.
    device.SetView(i_view);
    device.SetProjection(i_projection);
    // Built from the projection alone, so the frustum lies in view space and bounds must be
    // brought there before culling.
    m_frustum = Frustum<float>(i_projection);

    // Slot 0 stands for the background with a null node. It makes the first drawn node land at
    // index 1, equal to its id.
    m_nodes.emplace_back();
    m_depthRanges.emplace_back(0.0, 1.0);
    auto const depthTest = state::CreateScopedState(device.GetContextState()->DepthTest, true);

    try {
        io_root.Accept(*this);
    } catch (...) {
        // Releases the nodes at once instead of holding them until the next map.
        m_nodes.clear();
        m_depthRanges.clear();
        throw;
    }

    auto nodes = std::move(m_nodes);
    auto depthRanges = std::move(m_depthRanges);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_nodes.clear();
    m_depthRanges.clear();
    if (m_nodesLeftOut != 0)
        DefaultLog::Start(Log::Warning) << "GraphicalScenePicker: " << m_nodesLeftOut
                                        << " pickable nodes beyond the first " << c_maxObjectId
                                        << " were left out of the picking map" << std::endl;

    std::shared_ptr<MemoryImageSource<unsigned char[]>> const p_pixels = mp_frameBuffer->GetColorBufferCopy();
    if (!p_pixels)
        throw std::runtime_error("picking buffer could not be read back");
    // The closures share ownership of the pixels, which therefore live as long as the map keeps
    // the closures. A pixel takes four bytes, so column 3 starts at byte 12, and its first byte is
    // the id.
    auto getObjectId = [p_pixels](unsigned long i_x, unsigned long i_y) -> unsigned long {
        return p_pixels->GetRow(i_y)[4 * i_x];
    };
    auto getDepth = [p_pixels](unsigned long i_x, unsigned long i_y) {
        unsigned char const* const p_pixel = p_pixels->GetRow(i_y) + 4 * i_x;
        return IdDrawingProgram::GetDepth({p_pixel[0], p_pixel[1], p_pixel[2], p_pixel[3]});
    };
    return scenegraph::ObjectPickingMap::Create(p_pixels->GetSize(), std::move(getObjectId), std::move(getDepth),
                                                std::move(nodes), std::move(depthRanges));
}

void GraphicalScenePicker::PrepareResources(SizePixels i_resolution)
{
    std::shared_ptr<Device> const p_device = mp_context->GetDevice();
    SizePixels const allocation(AllocationExtent(i_resolution.GetWidth()), AllocationExtent(i_resolution.GetHeight()));
    // The members are set only after both attachments exist. If an allocation throws,
    // mp_frameBuffer is still null and the next call starts over.
    if (!mp_frameBuffer) {
        auto p_frameBuffer = FrameBuffer::Create(p_device);
        auto p_color = CreateRenderBuffer(p_device, i_resolution, allocation, KnownPixelFormat::RGBA8);
        auto p_depth = CreateRenderBuffer(p_device, i_resolution, allocation, KnownPixelFormat::Depth24Stencil8);
        p_frameBuffer->SetColorAttachment(p_color);
        p_frameBuffer->SetDepthAttachment(p_depth);
        mp_frameBuffer = std::move(p_frameBuffer);
        mp_colorBuffer = std::move(p_color);
        mp_depthBuffer = std::move(p_depth);
        // One step of the 24-bit depth buffer: 16777215 is 2^24 - 1, its largest value.
        m_depthStep = 1.0 / 16777215.0;
    }
    if (mp_frameBuffer->GetWorkingSize() != i_resolution) {
        if (!mp_colorBuffer->Resize(i_resolution, allocation) || !mp_depthBuffer->Resize(i_resolution, allocation))
            throw std::runtime_error("picking render buffers could not be resized");
    }
    if (!mp_idProgram)
        mp_idProgram = mp_context->GetResources()->GetProgramCache().GetProgram<IdDrawingProgram>();
}

void GraphicalScenePicker::Visit(scenegraph::Subtree& io_subtree)
{
    // Needs a name: an unnamed guard would leave the node before its children are visited.
    ScopedNode const entered(m_transforms, m_clipPlanes, io_subtree, mp_context->GetDevice()->GetViewProjection());
    for (std::shared_ptr<scenegraph::Node> const& p_child : io_subtree)
        p_child->Accept(*this);
}

void GraphicalScenePicker::Visit(scenegraph::Geometry& io_geometry)
{
    // Without picking geometry a node takes no id and leaves the stacks alone.
    std::shared_ptr<IGeometrySource> const p_picking = io_geometry.GetPickingGeometry();
    if (!p_picking)
        return;
    Device& device = *mp_context->GetDevice();
    Matrix<float> const viewProjection = device.GetViewProjection();
    ScopedNode const entered(m_transforms, m_clipPlanes, io_geometry, viewProjection);
    Matrix<float> const world = m_transforms.GetCurrentTransform();

    Rect<float, 3> bounds = io_geometry.GetBounds();
    // Brings the bounds into view space, where the frustum is. A culled node returns before it
    // takes an id, so ids are spent on nodes that may be visible.
    bounds.Transform(device.GetView() * world);
    if (m_frustum.Cull(bounds))
        return;

    // Comes before the lists grow, so an unexpected priority throws without leaving a half-entered
    // node.
    std::pair<double, double> const range = GetDepthRange(io_geometry.GetPickingPriority(), m_depthStep);
    // The size includes the background slot: at 255 the node still gets id 255, at 256 it is
    // counted as left out.
    if (m_nodes.size() > c_maxObjectId) {
        ++m_nodesLeftOut;
        return;
    }
    auto const id = static_cast<int>(m_nodes.size());
    m_nodes.push_back(io_geometry.shared_from_this());
    m_depthRanges.push_back(range);

    std::shared_ptr<IGeometryBuffer> const p_buffer = mp_context->GetResources()->GetGeometry().FindOrCreate(p_picking);
    if (!p_buffer)
        return;
    // Maps this node's depths into its priority's range for the one draw below and restores the
    // former range afterwards.
    auto const depthRange = state::CreateScopedState(device.GetContextState()->DepthRange, range);
    std::shared_ptr<UserClipPlanes const> const p_clipSpace = m_clipPlanes.GetClipSpace();
    if (p_clipSpace->IsEmpty())
        mp_idProgram->Run(p_buffer, viewProjection * world, id);
    else
        mp_idProgram->Run(p_buffer, *p_clipSpace->begin(), viewProjection * world, id);
}

} // namespace treequencer
} // namespace vek
