/*
 * Lets a view draw into the nodes of a swap chain. The base class asks for a frame buffer when it
 * holds none and hands it back to be presented, and both requests are passed to the chain.
 */
#include "vek/view3d/SwapChainRenderTarget.h"

#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/SwapChain.h"

#include <stdexcept>

namespace vek {
namespace view3d {

std::shared_ptr<SwapChainRenderTarget> SwapChainRenderTarget::Create(std::shared_ptr<SwapChain> ip_swap_chain,
                                                                     std::shared_ptr<RenderContext> ip_context)
{
    return std::make_shared<SwapChainRenderTarget>(std::move(ip_swap_chain), std::move(ip_context));
}

SwapChainRenderTarget::SwapChainRenderTarget(std::shared_ptr<SwapChain> ip_swap_chain,
                                             std::shared_ptr<RenderContext> ip_context)
    : RenderTarget(std::move(ip_context)), mp_swapChain(std::move(ip_swap_chain))
{
    if (!mp_swapChain)
        throw std::invalid_argument("ip_swap_chain cannot be null");
}

SwapChainRenderTarget::~SwapChainRenderTarget() = default;

std::shared_ptr<IFrameBuffer> SwapChainRenderTarget::GetNextFrameBuffer()
{
    // A node already open for drawing is reused. Otherwise the chain advances, and a result still
    // null leaves the target not ready.
    if (std::shared_ptr<FrameBuffer> const current = mp_swapChain->GetDrawingTarget())
        return current;
    mp_swapChain->MoveToNextDrawingTarget();
    return mp_swapChain->GetDrawingTarget();
}

void SwapChainRenderTarget::PresentFrameBuffer(std::shared_ptr<IFrameBuffer>)
{
    // The argument is not needed, since the chain presents its own current node.
    mp_swapChain->Present();
}

} // namespace view3d
} // namespace vek
