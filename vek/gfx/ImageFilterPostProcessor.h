#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/TextureCopier.h"

#include <VekUtility/SizePixels.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace vek {

class FrameBuffer;
class IFrameBuffer;
class ImageFilter;
class ITexture2D;
class RenderContext;
class Texture2D;

// An ordered chain of image filters run over a rendered frame. The filters ping-pong between two slots, each a
// frame buffer with its colour texture: the source and the output serve as slots where they can, two working
// buffers where they cannot. The last filter always draws into the output. The GL state and the device's
// frame-buffer stack are as before after Process.
// Threads: the render thread of the view that owns it; SetRenderContext and PurgeResources make the old device
// context current themselves.
class VEKGFX_EXPORT ImageFilterPostProcessor
{
public:
    using Filters = std::vector<std::shared_ptr<ImageFilter>>;

    ImageFilterPostProcessor();
    // Purges the filters and working buffers as an empty render context would.
    ~ImageFilterPostProcessor();
    ImageFilterPostProcessor(ImageFilterPostProcessor const&) = delete;
    ImageFilterPostProcessor& operator=(ImageFilterPostProcessor const&) = delete;

    void SetRenderContext(std::shared_ptr<RenderContext> ip_context);
    std::shared_ptr<RenderContext> GetRenderContext() const { return mp_context; }

    // Throws std::invalid_argument for null and std::logic_error for a filter already in the chain.
    void Append(std::shared_ptr<ImageFilter> ip_filter);
    // An absent filter is ignored; the removed one keeps its context and resources. Throws
    // std::invalid_argument for null.
    void Remove(std::shared_ptr<ImageFilter> const& ip_filter);

    Filters::const_iterator begin() const { return m_filters.begin(); }
    Filters::const_iterator end() const { return m_filters.end(); }
    std::size_t GetSize() const { return m_filters.size(); }

    // Whether the scene must be rendered into another frame buffer than the target; never for an empty chain.
    bool ShouldRedirectRendering(std::shared_ptr<IFrameBuffer> const& ip_target) const;
    // Runs the chain from the source's image into the output. Errors of filters and copies propagate; the
    // state pushed so far is popped.
    void Process(std::shared_ptr<IFrameBuffer> ip_source, std::shared_ptr<IFrameBuffer> ip_output);
    void PurgeResources();

    // The colour attachment when the frame buffer is a user frame buffer and it is a 2D texture, else null.
    static std::shared_ptr<ITexture2D>
    GetColorTextureFromFramebuffer(std::shared_ptr<IFrameBuffer> const& ip_frame_buffer);
    // Makes the first i_count working buffers fit the sizes and format and releases the others.
    void PrepareWorkingBuffers(std::size_t i_count, SizePixels i_working_size, SizePixels i_allocation_size,
                               KnownPixelFormat i_format);

private:
    std::shared_ptr<RenderContext> mp_context;
    Filters m_filters;
    std::shared_ptr<FrameBuffer> mp_workingFrameBuffer0;
    std::shared_ptr<FrameBuffer> mp_workingFrameBuffer1;
    std::shared_ptr<Texture2D> mp_workingTexture0;
    std::shared_ptr<Texture2D> mp_workingTexture1;
    TextureCopier m_textureCopier;
};

} // namespace vek
