#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/Texture2D.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace vek {

// The frame buffer a render pass draws onto: the one its caller pushed last. The default frame buffer of an
// empty stack has no size the engine knows, and the passes size their buffers after the target.
inline std::shared_ptr<IFrameBuffer> GetPassTarget(Device const& i_device, char const* ip_pass)
{
    std::shared_ptr<IFrameBuffer> target = i_device.FrameBuffers.Top();
    if (!target)
        throw std::logic_error(std::string(ip_pass) + " needs its target frame buffer pushed on the device");
    return target;
}

// The passes' off-screen buffers, whose failed allocations throw instead of leaving a buffer without storage.
inline std::shared_ptr<RenderBuffer> CreatePassRenderBuffer(std::shared_ptr<Device> const& ip_device,
                                                            SizePixels const& i_working, SizePixels const& i_allocation,
                                                            KnownPixelFormat i_format)
{
    std::shared_ptr<RenderBuffer> buffer = RenderBuffer::Create(ip_device, i_working, i_allocation, i_format, 0);
    if (!buffer)
        throw std::runtime_error("RenderBuffer allocation failed");
    return buffer;
}

inline void ResizePassBuffer(RenderBuffer& io_buffer, SizePixels const& i_working, SizePixels const& i_allocation)
{
    if (!io_buffer.Resize(i_working, i_allocation))
        throw std::runtime_error("RenderBuffer allocation failed");
}

inline void ResizePassBuffer(Texture2D& io_texture, SizePixels const& i_working, SizePixels const& i_allocation)
{
    if (!io_texture.Resize(i_working, i_allocation))
        throw std::runtime_error("Texture2D allocation failed!");
}

} // namespace vek
