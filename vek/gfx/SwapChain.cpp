/*
 * Runs a ring of nodes, each a frame buffer with its own colour texture, while one depth and one
 * stencil buffer serve the whole ring. MoveToNextDrawingTarget picks the node after m_current and
 * fits its buffers to the working size; Present then wraps that node's texture in a LockedTexture
 * and raises the event with it. The callbacks given to that texture set and clear the node's
 * locked flag, which a later move consults before reusing the node. Present drops the current
 * target, so each frame needs a successful move first.
 */
#include "vek/gfx/SwapChain.h"

#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/LockedTexture.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/Texture2D.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

unsigned long AllocationDimension(unsigned long i_value)
{
    std::int32_t const value = static_cast<std::int32_t>(i_value);
    if (value <= 64)
        return 64;
    // Drops to the multiple of 64 at or below the value, then adds a full step, so an exact
    // multiple above 64 grows too: 65 gives 65 - 1 + 64 = 128, 1080 gives 1088, and 128 gives 192.
    return static_cast<unsigned long>(value - value % 64 + 64);
}

} // namespace

std::shared_ptr<SwapChain> SwapChain::Create(std::shared_ptr<Device> ip_device, unsigned long i_length,
                                             SizePixels const& i_working_size, KnownPixelFormat i_color_format,
                                             KnownPixelFormat i_depth_format, KnownPixelFormat i_stencil_format)
{
    // Only std::runtime_error becomes an empty result. The argument checks throw std::logic_error
    // or classes derived from it, so those pass through to the caller.
    try {
        return std::make_shared<SwapChain>(std::move(ip_device), i_length, i_working_size, i_color_format,
                                           i_depth_format, i_stencil_format);
    } catch (std::runtime_error const&) {
        return nullptr;
    }
}

// Starting at the last index makes the first move land on node 0: with three nodes, (2 + 1) % 3 is
// 0. A length of 0 wraps around here, but the length check throws before the value is used.
SwapChain::SwapChain(std::shared_ptr<Device> ip_device, unsigned long i_length, SizePixels const& i_working_size,
                     KnownPixelFormat i_color_format, KnownPixelFormat i_depth_format,
                     KnownPixelFormat i_stencil_format)
    : mp_device(std::move(ip_device)), m_current(i_length - 1), m_workingSize(i_working_size)
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be nullptr");
    if (i_color_format == KnownPixelFormat::None)
        throw std::invalid_argument("i_color_format cannot be None");
    if (i_length < 2)
        throw std::out_of_range("i_length must be >= 2");
    if (i_working_size.IsEmpty())
        throw std::out_of_range("i_working_size cannot be empty");
    if (!IsColorRenderable(i_color_format))
        throw std::logic_error("i_color_format must be color-renderable");
    if (i_depth_format != KnownPixelFormat::None && !IsDepthRenderable(i_depth_format))
        throw std::logic_error("i_depth_format must be depth-renderable");
    if (i_stencil_format != KnownPixelFormat::None && !IsStencilRenderable(i_stencil_format))
        throw std::logic_error("i_stencil_format must be stencil-renderable");

    SizePixels const allocation = CalculateAllocationSize(i_working_size);
    // One depth buffer is enough for the ring because a single node is drawn at a time. Without a
    // depth format mp_depth stays null and is passed on as null to each frame buffer.
    if (i_depth_format != KnownPixelFormat::None) {
        mp_depth = RenderBuffer::Create(mp_device, i_working_size, allocation, i_depth_format, 0);
        if (!mp_depth)
            throw std::runtime_error("Depth buffer creation failed");
    }
    if (i_stencil_format != KnownPixelFormat::None) {
        // Equal formats share one buffer in both roles; mp_depth is known to be non-null here,
        // since its creation was checked above.
        if (i_stencil_format == i_depth_format)
            mp_stencil = mp_depth;
        else
            mp_stencil = RenderBuffer::Create(mp_device, i_working_size, allocation, i_stencil_format, 0);
        if (!mp_stencil)
            throw std::runtime_error("Stencil buffer creation failed");
    }
    m_nodes.resize(i_length);
    for (Node& node : m_nodes) {
        node.p_frameBuffer = FrameBuffer::Create(mp_device);
        if (!node.p_frameBuffer)
            throw std::runtime_error("Framebuffer creation failed");
        node.p_texture = Texture2D::Create(mp_device, i_working_size, allocation, i_color_format);
        if (!node.p_texture)
            throw std::runtime_error("Texture creation failed");
        node.p_frameBuffer->SetColorAttachment(node.p_texture);
        node.p_frameBuffer->SetDepthAttachment(mp_depth);
        node.p_frameBuffer->SetStencilAttachment(mp_stencil);
    }
}

SwapChain::~SwapChain() = default;

SizePixels SwapChain::CalculateAllocationSize(SizePixels const& i_working_size)
{
    return SizePixels(AllocationDimension(i_working_size.GetWidth()), AllocationDimension(i_working_size.GetHeight()));
}

bool SwapChain::MoveToNextDrawingTarget()
{
    if (m_workingSize.IsEmpty())
        return false;
    // Dropped before the lock check, so that a locked candidate cannot leave the previous target
    // in place. m_current advances only after that check, which keeps the same candidate for the
    // next call.
    mp_drawingTarget.reset();
    unsigned long const candidate = (m_current + 1) % GetLength();
    Node& node = m_nodes[candidate];
    if (node.locked)
        return false;
    mp_drawingTarget = node.p_frameBuffer;
    m_current = candidate;
    AdjustResolution(node);
    return true;
}

void SwapChain::AdjustResolution(Node& io_node)
{
    SizePixels const allocation = CalculateAllocationSize(m_workingSize);
    // Each texture follows a new working size when its own turn comes, so a frame that a consumer
    // still holds keeps its size.
    if (!io_node.p_texture->Resize(m_workingSize, allocation))
        throw std::runtime_error("Texture resizing failed");
    // The depth buffer is shared, so the first node drawn after a size change resizes it and the
    // others find it matching. The stencil test below works alike, and is already satisfied when
    // both pointers name the same buffer.
    if (mp_depth && !(mp_depth->GetWorkingSize() == m_workingSize) && !mp_depth->Resize(m_workingSize, allocation))
        throw std::runtime_error("Depth buffer resizing failed");
    if (mp_stencil && !(mp_stencil->GetWorkingSize() == m_workingSize) &&
        !mp_stencil->Resize(m_workingSize, allocation))
        throw std::runtime_error("Stencil buffer resizing failed");
}

void SwapChain::Present()
{
    if (!mp_drawingTarget)
        throw std::domain_error("Cannot present if nothing was being drawn.");
    mp_drawingTarget.reset();
    // Copied because m_current will have moved on by the time the texture is released.
    unsigned long const index = m_current;
    // The callbacks own a reference to the chain, so its nodes outlive a texture that a consumer
    // still holds. This requires the chain itself to be owned by a shared_ptr, as Create arranges.
    std::shared_ptr<SwapChain> const self = shared_from_this();
    std::shared_ptr<LockedTexture> texture = LockedTexture::Create(
        m_nodes[index].p_texture, [self, index] { self->LockNode(index); }, [self, index] { self->UnlockNode(index); });
    m_newResultAvailable.Raise(*this, texture);
}

void SwapChain::CheckNodeIndex(unsigned long i_node_index) const
{
    if (i_node_index >= m_nodes.size())
        throw std::out_of_range("i_node_index out-of-range");
}

void SwapChain::LockNode(unsigned long i_node_index)
{
    CheckNodeIndex(i_node_index);
    // A flag and not a count: one UnlockNode undoes any number of LockNode calls.
    m_nodes[i_node_index].locked = true;
}

void SwapChain::UnlockNode(unsigned long i_node_index)
{
    CheckNodeIndex(i_node_index);
    m_nodes[i_node_index].locked = false;
}

bool SwapChain::IsNodeLocked(unsigned long i_node_index) const
{
    CheckNodeIndex(i_node_index);
    return m_nodes[i_node_index].locked;
}

} // namespace vek
