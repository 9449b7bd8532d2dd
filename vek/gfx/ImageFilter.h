#pragma once

#include "VekGfxExport.h"

#include <memory>

namespace vek {

class IFrameBuffer;
class ITexture2D;
class RenderContext;

// One filter of a post-processing chain: draws the filtered image of a 2D colour texture into a frame buffer.
// Its GPU resources live on the device of its render context and are released when the context changes.
// Threads: the render thread of the chain that runs it.
class VEKGFX_EXPORT ImageFilter
{
public:
    virtual ~ImageFilter() = 0;

    // Throws std::invalid_argument for a null texture or target, std::domain_error without a render context
    // and std::logic_error for resources of another device, each before CheckedRun is called.
    void Run(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb);

    // A new context first purges the resources with the old context's device context current.
    void SetRenderContext(std::shared_ptr<RenderContext> ip_context);
    std::shared_ptr<RenderContext> GetRenderContext() const { return mp_context; }

    // Both arguments are non-null and on the filter's device.
    virtual void CheckedRun(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb) = 0;
    // Called with the device context of the render context current.
    virtual void PurgeResources() = 0;

protected:
    ImageFilter() = default;
    ImageFilter(ImageFilter const&) = delete;
    ImageFilter& operator=(ImageFilter const&) = delete;

private:
    std::shared_ptr<RenderContext> mp_context;
};

} // namespace vek
