#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/view3d/RenderTarget.h"

#include <VekUtility/SizePixels.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace vek {

class DefaultFrameBuffer;

namespace view3d {

// The window system's frame buffer of the given formats, presented by the caller's function (a buffer swap).
// Its size starts empty and follows SetFrameBufferSize.
// Threads: the view's owner thread.
class VEKVIEW3D_EXPORT DefaultFrameBufferRenderTarget : public RenderTarget
{
public:
    // Throws std::invalid_argument for an empty context, then function, then a colour format None.
    static std::shared_ptr<DefaultFrameBufferRenderTarget> Create(std::function<void()> i_present,
                                                                  KnownPixelFormat i_color, KnownPixelFormat i_depth,
                                                                  KnownPixelFormat i_stencil, std::uint64_t i_samples,
                                                                  std::shared_ptr<RenderContext> ip_context);
    DefaultFrameBufferRenderTarget(std::function<void()> i_present, KnownPixelFormat i_color, KnownPixelFormat i_depth,
                                   KnownPixelFormat i_stencil, std::uint64_t i_samples,
                                   std::shared_ptr<RenderContext> ip_context);
    ~DefaultFrameBufferRenderTarget() override;

    void SetFrameBufferSize(SizePixels const& i_size);
    SizePixels GetFrameBufferSize() const { return m_size; }

protected:
    std::shared_ptr<IFrameBuffer> GetNextFrameBuffer() override;
    void PresentFrameBuffer(std::shared_ptr<IFrameBuffer> ip_frame_buffer) override;

private:
    std::function<void()> m_present;
    KnownPixelFormat m_color;
    KnownPixelFormat m_depth;
    KnownPixelFormat m_stencil;
    std::uint64_t m_samples;
    SizePixels m_size;
    std::shared_ptr<DefaultFrameBuffer> mp_frameBuffer;
};

} // namespace view3d
} // namespace vek
