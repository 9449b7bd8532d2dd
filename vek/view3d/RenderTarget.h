#pragma once

#include "VekView3DExport.h"

#include <memory>

namespace vek {

class IFrameBuffer;
class RenderContext;

namespace view3d {

// Where a view draws a frame: PrepareForDrawing fetches a frame buffer unless one is held, the view draws into
// GetFrameBuffer, and Present hands it on and drops it. A cycle that ends without Present keeps the buffer for
// the next one. The target also carries the render context the view draws with.
// Threads: the view's owner thread.
class VEKVIEW3D_EXPORT RenderTarget
{
public:
    // Throws std::invalid_argument for an empty context.
    explicit RenderTarget(std::shared_ptr<RenderContext> ip_context);
    // Frees a frame buffer still held with the device's context current.
    virtual ~RenderTarget();
    RenderTarget(RenderTarget const&) = delete;
    RenderTarget& operator=(RenderTarget const&) = delete;

    std::shared_ptr<RenderContext> GetContext() const { return mp_context; }
    void PrepareForDrawing();
    bool IsReadyForDrawing() const { return mp_frameBuffer != nullptr; }
    std::shared_ptr<IFrameBuffer> GetFrameBuffer() const { return mp_frameBuffer; }
    // Throws std::domain_error when not prepared; a failing present keeps the buffer held.
    void Present();

protected:
    // May be empty: nothing to draw into now.
    virtual std::shared_ptr<IFrameBuffer> GetNextFrameBuffer() = 0;
    virtual void PresentFrameBuffer(std::shared_ptr<IFrameBuffer> ip_frame_buffer) = 0;

private:
    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<IFrameBuffer> mp_frameBuffer;
};

} // namespace view3d
} // namespace vek
