/*
 * Runs a swap chain render target on a real GL device through its drawing cycle: prepare takes a
 * free node, present hands it out, and a chain with all nodes locked leaves the target unready
 * until they are unlocked.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/SwapChain.h"
#include "vek/view3d/SwapChainRenderTarget.h"

#include "testsupport/gl/EglTestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vek;
using namespace vek::view3d;

using SwapChainRenderTargetGLTest = TestGL::EglDeviceTest;

TEST_F(SwapChainRenderTargetGLTest, LockedNextNodeLeavesTheTargetUnready)
{
    // Keeps the GL context current for the whole test. Declared first, it is destroyed last, after
    // the target, chain and render context.
    ScopedContextUser const user(mp_device->GetContext());
    auto const context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
    auto const chain = SwapChain::Create(mp_device, 2, SizePixels(32, 32), KnownPixelFormat::RGBA8,
                                         KnownPixelFormat::Depth24Stencil8, KnownPixelFormat::Depth24Stencil8);
    ASSERT_NE(nullptr, chain);
    auto const target = SwapChainRenderTarget::Create(chain, context);
    EXPECT_EQ(chain, target->GetSwapChain());

    // A free chain gives its next node, and presenting hands the node out.
    target->PrepareForDrawing();
    ASSERT_TRUE(target->IsReadyForDrawing());
    EXPECT_EQ(chain->GetDrawingTarget(), target->GetFrameBuffer());
    target->Present();
    EXPECT_EQ(nullptr, chain->GetDrawingTarget());

    for (unsigned long node = 0; node < chain->GetLength(); ++node)
        chain->LockNode(node);
    // Nothing in this test could unlock a node while the call runs, so it has to return with the
    // target unready instead of waiting. Calling it again after the unlock is enough to recover.
    target->PrepareForDrawing();
    EXPECT_FALSE(target->IsReadyForDrawing());
    for (unsigned long node = 0; node < chain->GetLength(); ++node)
        chain->UnlockNode(node);
    target->PrepareForDrawing();
    EXPECT_TRUE(target->IsReadyForDrawing());
}

} // namespace
