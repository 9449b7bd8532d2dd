/*
 * Checks arguments, context and devices before a subclass draws, and has the subclass release its
 * resources when the render context is replaced.
 */
#include "vek/gfx/ImageFilter.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"

#include <stdexcept>

namespace vek {

// The destructor is pure virtual but still needs a body, since every derived destructor calls it.
ImageFilter::~ImageFilter() = default;

void ImageFilter::Run(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb)
{
    if (!ip_texture)
        throw std::invalid_argument("ip_texture cannot be null");
    if (!ip_target_fb)
        throw std::invalid_argument("ip_target_fb cannot be null");
    if (!mp_context)
        throw std::domain_error("ImageFilter cannot be run without a RenderContext");
    std::shared_ptr<Device> const p_device = mp_context->GetDevice();
    if (ip_texture->GetDevice() != p_device || ip_target_fb->GetDevice() != p_device)
        throw std::logic_error("ImageFilter cannot operate on resources of another Device");
    CheckedRun(std::move(ip_texture), std::move(ip_target_fb));
}

void ImageFilter::SetRenderContext(std::shared_ptr<RenderContext> ip_context)
{
    if (ip_context == mp_context)
        return;
    if (mp_context) {
        ScopedContextUser const user(mp_context->GetDevice()->GetContext());
        // mp_context still holds the old context during this call, so an override can reach it
        // through GetRenderContext. With no old context the purge is skipped.
        PurgeResources();
    }
    mp_context = std::move(ip_context);
}

} // namespace vek
