#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Event.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/KnownPixelFormat.h"

#include <VekUtility/SizePixels.h>

#include <memory>
#include <vector>

namespace vek {

class FrameBuffer;
class LockedTexture;
class RenderBuffer;
class Texture2D;

// A ring of off-screen drawing targets of one size and format. A presented frame goes to the consumers as a
// LockedTexture, and its node is not drawn into again until every consumer has released that texture; a
// producer that finds the next node locked gets no drawing target and skips the frame.
// Threads: drawing, moving, presenting and releasing the locked textures belong on the thread where the
// device's context is current, because the node flags are plain booleans; handlers may be registered anywhere.
class VEKGFX_EXPORT SwapChain : public IDeviceResource, public std::enable_shared_from_this<SwapChain>
{
public:
    using NewResultEvent = Event<SwapChain, std::shared_ptr<LockedTexture>>;

    // Empty when a buffer, texture or frame buffer cannot be allocated; argument errors throw.
    static std::shared_ptr<SwapChain> Create(std::shared_ptr<Device> ip_device, unsigned long i_length,
                                             SizePixels const& i_working_size, KnownPixelFormat i_color_format,
                                             KnownPixelFormat i_depth_format, KnownPixelFormat i_stencil_format);
    // Throws std::runtime_error when an allocation fails.
    SwapChain(std::shared_ptr<Device> ip_device, unsigned long i_length, SizePixels const& i_working_size,
              KnownPixelFormat i_color_format, KnownPixelFormat i_depth_format, KnownPixelFormat i_stencil_format);
    ~SwapChain() override;
    SwapChain(SwapChain const&) = delete;
    SwapChain& operator=(SwapChain const&) = delete;

    // Each dimension rounded up past the next multiple of 64, at least 64.
    static SizePixels CalculateAllocationSize(SizePixels const& i_working_size);

    NewResultEvent& NewResultAvailable() const { return m_newResultAvailable; }

    // False, without a target, when the next node is still locked (the next call tries it again), and false,
    // changing nothing, while the working size is empty. Throws std::runtime_error when the node's storage
    // cannot follow the working size.
    bool MoveToNextDrawingTarget();
    std::shared_ptr<FrameBuffer> GetDrawingTarget() const { return mp_drawingTarget; }
    // Hands the drawn node to the handlers and ends the frame. Throws std::domain_error without a target.
    void Present();

    unsigned long GetLength() const { return static_cast<unsigned long>(m_nodes.size()); }
    // Applied to each node when it next becomes the drawing target.
    void SetWorkingSize(SizePixels const& i_size) { m_workingSize = i_size; }
    SizePixels GetWorkingSize() const { return m_workingSize; }
    std::shared_ptr<Device> GetDevice() const override { return mp_device; }

    // Each throws std::out_of_range for an index at or beyond the length.
    void LockNode(unsigned long i_node_index);
    void UnlockNode(unsigned long i_node_index);
    bool IsNodeLocked(unsigned long i_node_index) const;
    void CheckNodeIndex(unsigned long i_node_index) const;

private:
    struct Node
    {
        std::shared_ptr<FrameBuffer> p_frameBuffer;
        std::shared_ptr<Texture2D> p_texture;
        bool locked = false;
    };

    void AdjustResolution(Node& io_node);

    std::shared_ptr<Device> mp_device;
    std::vector<Node> m_nodes;
    std::shared_ptr<RenderBuffer> mp_depth;
    std::shared_ptr<RenderBuffer> mp_stencil;
    std::shared_ptr<FrameBuffer> mp_drawingTarget;
    unsigned long m_current;
    SizePixels m_workingSize;
    mutable NewResultEvent m_newResultAvailable;
};

} // namespace vek
