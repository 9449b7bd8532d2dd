#include "vek/view3d/RenderTarget.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"

#include <stdexcept>

namespace vek {
namespace view3d {

RenderTarget::RenderTarget(std::shared_ptr<RenderContext> ip_context) : mp_context(std::move(ip_context))
{
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be a null pointer");
}

// A frame buffer still held (a frame skipped or failed) frees its GL objects, so the context must be current.
RenderTarget::~RenderTarget()
{
    if (!mp_frameBuffer)
        return;
    try {
        ScopedContextUser const user(mp_context->GetDevice()->GetContext());
        mp_frameBuffer.reset();
    } catch (...) {
        // The context is in use on another thread; the buffer is freed below without it.
    }
}

void RenderTarget::PrepareForDrawing()
{
    if (!mp_frameBuffer)
        mp_frameBuffer = GetNextFrameBuffer();
}

void RenderTarget::Present()
{
    if (!mp_frameBuffer)
        throw std::domain_error("Cannot Present a RenderTarget that wasn't ready for drawing");
    PresentFrameBuffer(mp_frameBuffer);
    mp_frameBuffer.reset();
}

} // namespace view3d
} // namespace vek
