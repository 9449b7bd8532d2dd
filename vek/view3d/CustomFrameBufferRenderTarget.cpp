/*
 * Lets rendering go into a single frame buffer supplied by the caller and leaves presenting to a
 * callback. The base class keeps the context, this class the buffer and the callback, and the same
 * buffer is handed out for every frame.
 */
#include "vek/view3d/CustomFrameBufferRenderTarget.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"

#include <stdexcept>

namespace vek {
namespace view3d {

std::shared_ptr<CustomFrameBufferRenderTarget>
CustomFrameBufferRenderTarget::Create(std::shared_ptr<IFrameBuffer> ip_framebuffer, std::function<void()> i_present,
                                      std::shared_ptr<RenderContext> ip_context)
{
    return std::make_shared<CustomFrameBufferRenderTarget>(std::move(ip_framebuffer), std::move(i_present),
                                                           std::move(ip_context));
}

CustomFrameBufferRenderTarget::CustomFrameBufferRenderTarget(std::shared_ptr<IFrameBuffer> ip_framebuffer,
                                                             std::function<void()> i_present,
                                                             std::shared_ptr<RenderContext> ip_context)
    : RenderTarget(std::move(ip_context)), mp_frameBuffer(std::move(ip_framebuffer)), m_present(std::move(i_present))
{
    // The members are tested, since the parameters have been moved from.
    if (!mp_frameBuffer)
        throw std::invalid_argument("ip_framebuffer cannot be null");
    if (!m_present)
        throw std::invalid_argument("i_present must be a callable function");
}

CustomFrameBufferRenderTarget::~CustomFrameBufferRenderTarget()
{
    try {
        // Needed here because members are otherwise destroyed after the destructor body, when this
        // scope has already ended. Declared first in the block, it outlives both releases below.
        ScopedContextUser const user(GetContext()->GetDevice()->GetContext());
        mp_frameBuffer.reset();
        m_present = nullptr;
    } catch (...) {
        // The context is in use on another thread; the members are freed below without it.
    }
}

std::shared_ptr<IFrameBuffer> CustomFrameBufferRenderTarget::GetNextFrameBuffer()
{
    return mp_frameBuffer;
}

void CustomFrameBufferRenderTarget::PresentFrameBuffer(std::shared_ptr<IFrameBuffer>)
{
    // The callback gets no buffer, so it has to know by itself what to present.
    m_present();
}

} // namespace view3d
} // namespace vek
