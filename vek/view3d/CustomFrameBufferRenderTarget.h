#pragma once

#include "VekView3DExport.h"
#include "vek/view3d/RenderTarget.h"

#include <functional>
#include <memory>

namespace vek {
namespace view3d {

// One frame buffer of the caller's, presented by the caller's function.
// Threads: the view's owner thread; the destructor makes the device context current on the calling thread.
class VEKVIEW3D_EXPORT CustomFrameBufferRenderTarget : public RenderTarget
{
public:
    // Throws std::invalid_argument for an empty context, then frame buffer, then function.
    static std::shared_ptr<CustomFrameBufferRenderTarget> Create(std::shared_ptr<IFrameBuffer> ip_framebuffer,
                                                                 std::function<void()> i_present,
                                                                 std::shared_ptr<RenderContext> ip_context);
    CustomFrameBufferRenderTarget(std::shared_ptr<IFrameBuffer> ip_framebuffer, std::function<void()> i_present,
                                  std::shared_ptr<RenderContext> ip_context);
    // Frees the buffer and the function with the device context current, for the GL objects they may hold last.
    ~CustomFrameBufferRenderTarget() override;

protected:
    std::shared_ptr<IFrameBuffer> GetNextFrameBuffer() override;
    void PresentFrameBuffer(std::shared_ptr<IFrameBuffer> ip_frame_buffer) override;

private:
    std::shared_ptr<IFrameBuffer> mp_frameBuffer;
    std::function<void()> m_present;
};

} // namespace view3d
} // namespace vek
