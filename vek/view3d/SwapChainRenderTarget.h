#pragma once

#include "VekView3DExport.h"
#include "vek/view3d/RenderTarget.h"

#include <memory>

namespace vek {

class SwapChain;

namespace view3d {

// The nodes of a swap chain, presented through the chain; not ready while the chain's next node is locked.
// Threads: the view's owner thread, with the device's context current where the chain needs it.
class VEKVIEW3D_EXPORT SwapChainRenderTarget : public RenderTarget
{
public:
    // Throws std::invalid_argument for an empty context, then chain.
    static std::shared_ptr<SwapChainRenderTarget> Create(std::shared_ptr<SwapChain> ip_swap_chain,
                                                         std::shared_ptr<RenderContext> ip_context);
    SwapChainRenderTarget(std::shared_ptr<SwapChain> ip_swap_chain, std::shared_ptr<RenderContext> ip_context);
    ~SwapChainRenderTarget() override;

    std::shared_ptr<SwapChain> GetSwapChain() const { return mp_swapChain; }

protected:
    std::shared_ptr<IFrameBuffer> GetNextFrameBuffer() override;
    void PresentFrameBuffer(std::shared_ptr<IFrameBuffer> ip_frame_buffer) override;

private:
    std::shared_ptr<SwapChain> mp_swapChain;
};

} // namespace view3d
} // namespace vek
