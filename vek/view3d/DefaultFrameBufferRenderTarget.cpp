/*
 * Creates one default frame buffer on the context's device and hands it out for every frame,
 * leaving the presenting to a callback. The size is kept both here and in the buffer, and
 * SetFrameBufferSize changes the two together. Since it starts empty, the caller has to set it
 * before a frame can have any extent.
 */
#include "vek/view3d/DefaultFrameBufferRenderTarget.h"

#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/RenderContext.h"

#include <stdexcept>

namespace vek {
namespace view3d {

std::shared_ptr<DefaultFrameBufferRenderTarget>
DefaultFrameBufferRenderTarget::Create(std::function<void()> i_present, KnownPixelFormat i_color,
                                       KnownPixelFormat i_depth, KnownPixelFormat i_stencil, std::uint64_t i_samples,
                                       std::shared_ptr<RenderContext> ip_context)
{
    return std::make_shared<DefaultFrameBufferRenderTarget>(std::move(i_present), i_color, i_depth, i_stencil,
                                                            i_samples, std::move(ip_context));
}

DefaultFrameBufferRenderTarget::DefaultFrameBufferRenderTarget(std::function<void()> i_present,
                                                               KnownPixelFormat i_color, KnownPixelFormat i_depth,
                                                               KnownPixelFormat i_stencil, std::uint64_t i_samples,
                                                               std::shared_ptr<RenderContext> ip_context)
    : RenderTarget(std::move(ip_context)), m_present(std::move(i_present)), m_color(i_color), m_depth(i_depth),
      m_stencil(i_stencil), m_samples(i_samples)
{
    // Both checks come before the buffer is created, so the arguments they reject never reach the
    // device.
    if (!m_present)
        throw std::invalid_argument("i_present must be a callable function");
    if (m_color == KnownPixelFormat::None)
        throw std::invalid_argument("DefaultFrameBuffer must have a color attachment");
    // Takes the context from the base class because ip_context was moved there. m_size still has
    // its default value at this point.
    mp_frameBuffer = DefaultFrameBuffer::Create(GetContext()->GetDevice(), m_color, m_depth, m_stencil, m_size,
                                                static_cast<unsigned long>(m_samples));
}

DefaultFrameBufferRenderTarget::~DefaultFrameBufferRenderTarget() = default;

void DefaultFrameBufferRenderTarget::SetFrameBufferSize(SizePixels const& i_size)
{
    m_size = i_size;
    // The buffer object stays the same and only gets a new working size, so pointers already
    // handed out by GetNextFrameBuffer keep referring to the current buffer.
    mp_frameBuffer->SetWorkingSize(i_size);
}

std::shared_ptr<IFrameBuffer> DefaultFrameBufferRenderTarget::GetNextFrameBuffer()
{
    return mp_frameBuffer;
}

void DefaultFrameBufferRenderTarget::PresentFrameBuffer(std::shared_ptr<IFrameBuffer>)
{
    m_present();
}

} // namespace view3d
} // namespace vek
