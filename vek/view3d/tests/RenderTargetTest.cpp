/*
 * Checks the drawing cycle of render targets against a fake device: PrepareForDrawing fetches a
 * frame buffer, Present hands it on and drops it, and a failed present keeps it. RecordingTarget
 * exposes how often the base class calls its hooks, while the custom and default targets are
 * tested with callables that count or throw. Further cases cover the order of the constructor
 * checks, how a size reaches the default frame buffer, and the context binding when a custom
 * target is destroyed.
 */
#include "vek/gfx/FrameBuffer.h"
#include "vek/view3d/CustomFrameBufferRenderTarget.h"
#include "vek/view3d/DefaultFrameBufferRenderTarget.h"
#include "vek/view3d/SwapChainRenderTarget.h"

#include "TestTargets.h"
#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;
using View3DTests::RecordingTarget;

using RenderTargetTest = View3DTests::FakeDeviceTest;

TEST_F(RenderTargetTest, PresentNeedsAPreparedTarget)
{
    int presented = 0;
    auto const target = CustomFrameBufferRenderTarget::Create(
        Buffer(4, 4), [&presented] { ++presented; }, mp_context);
    EXPECT_FALSE(target->IsReadyForDrawing());
    EXPECT_EQ("Cannot Present a RenderTarget that wasn't ready for drawing",
              MessageOf<std::domain_error>([&target] { target->Present(); }));
    // A successful Present ends the cycle: the buffer pointer becomes null, and another
    // PrepareForDrawing is needed before the next Present.
    target->PrepareForDrawing();
    EXPECT_TRUE(target->IsReadyForDrawing());
    target->Present();
    EXPECT_EQ(1, presented);
    EXPECT_FALSE(target->IsReadyForDrawing());
    EXPECT_EQ(nullptr, target->GetFrameBuffer());
    EXPECT_EQ(mp_context, target->GetContext());
}

TEST_F(RenderTargetTest, PreparedBufferIsKeptUntilPresented)
{
    auto const buffer = Buffer(4, 4);
    RecordingTarget target(mp_context, buffer);
    target.PrepareForDrawing();
    // The second call finds a buffer already held and does not fetch again, so the count stays at
    // one.
    target.PrepareForDrawing();
    EXPECT_EQ(1, target.fetches);
    EXPECT_EQ(buffer, target.GetFrameBuffer());

    target.failPresent = true;
    EXPECT_THROW(target.Present(), std::runtime_error);
    EXPECT_TRUE(target.IsReadyForDrawing()) << "a failed present keeps the buffer";
    target.failPresent = false;
    // The retry presents the buffer kept from the failed attempt. Only then does the next prepare
    // fetch again, bringing the count to two.
    target.Present();
    target.PrepareForDrawing();
    EXPECT_EQ(2, target.fetches);

    // A null buffer from the hook is not an error; the target simply stays unready.
    RecordingTarget empty(mp_context, nullptr);
    empty.PrepareForDrawing();
    EXPECT_FALSE(empty.IsReadyForDrawing());
}

TEST_F(RenderTargetTest, ThrowingPresentCallableKeepsTheBuffer)
{
    // The exception from the callable passes through Present with its type and message intact, and
    // the buffer is not dropped.
    auto const target = CustomFrameBufferRenderTarget::Create(
        Buffer(4, 4), [] { throw std::runtime_error("swap failed"); }, mp_context);
    target->PrepareForDrawing();
    EXPECT_EQ("swap failed", MessageOf<std::runtime_error>([&target] { target->Present(); }));
    EXPECT_TRUE(target->IsReadyForDrawing());
}

TEST_F(RenderTargetTest, ConstructionRefusalsInTheirOrder)
{
    auto const present = [] {};
    struct Case
    {
        char const* message;
        std::function<void()> make;
    };
    // Local copies, because a lambda can capture a local variable by value but not a fixture
    // member by name.
    std::shared_ptr<IFrameBuffer> const buffer = Buffer(4, 4);
    std::shared_ptr<RenderContext> const context = mp_context;
    // Several cases leave later arguments invalid as well, so the message shows which check runs
    // first. The first passes three null pointers and must name the context; the second supplies a
    // context and must name the frame buffer.
    for (Case const& item : {
             Case{"ip_context cannot be a null pointer",
                  [] { CustomFrameBufferRenderTarget::Create(nullptr, nullptr, nullptr); }},
             Case{"ip_framebuffer cannot be null",
                  [context] { CustomFrameBufferRenderTarget::Create(nullptr, nullptr, context); }},
             Case{"i_present must be a callable function",
                  [buffer, context] { CustomFrameBufferRenderTarget::Create(buffer, nullptr, context); }},
             Case{"ip_context cannot be a null pointer",
                  [present] {
                      // The colour format is None here too, which shows that the context is
                      // checked before the attachments.
                      DefaultFrameBufferRenderTarget::Create(present, KnownPixelFormat::None, KnownPixelFormat::None,
                                                             KnownPixelFormat::None, 0, nullptr);
                  }},
             Case{"i_present must be a callable function",
                  [context] {
                      // The missing colour format would also be refused, so this shows that the
                      // callable is checked first.
                      DefaultFrameBufferRenderTarget::Create(nullptr, KnownPixelFormat::None, KnownPixelFormat::None,
                                                             KnownPixelFormat::None, 0, context);
                  }},
             Case{"DefaultFrameBuffer must have a color attachment",
                  [present, context] {
                      DefaultFrameBufferRenderTarget::Create(present, KnownPixelFormat::None,
                                                             KnownPixelFormat::Depth24Stencil8, KnownPixelFormat::None,
                                                             0, context);
                  }},
             Case{"ip_context cannot be a null pointer", [] { SwapChainRenderTarget::Create(nullptr, nullptr); }},
             Case{"ip_swap_chain cannot be null", [context] { SwapChainRenderTarget::Create(nullptr, context); }},
         }) {
        EXPECT_EQ(item.message, MessageOf<std::invalid_argument>(item.make));
    }
}

TEST_F(RenderTargetTest, DefaultTargetSizeReachesItsFrameBufferAtOnce)
{
    int presented = 0;
    auto const target = DefaultFrameBufferRenderTarget::Create([&presented] { ++presented; }, KnownPixelFormat::RGBA8,
                                                               KnownPixelFormat::Depth24Stencil8,
                                                               KnownPixelFormat::Depth24Stencil8, 4, mp_context);
    EXPECT_TRUE(target->GetFrameBufferSize().IsEmpty());
    target->PrepareForDrawing();
    // The buffer is held from before the size change, so the later checks prove that
    // SetFrameBufferSize acts on the buffer already handed out and not on a replacement.
    std::shared_ptr<IFrameBuffer> const buffer = target->GetFrameBuffer();
    ASSERT_NE(nullptr, buffer);
    EXPECT_TRUE(buffer->GetWorkingSize().IsEmpty());
    EXPECT_EQ(4u, buffer->GetNumberOfSamples());
    EXPECT_EQ(KnownPixelFormat::Depth24Stencil8, buffer->GetDepthBufferFormat());
    target->SetFrameBufferSize(SizePixels(640, 480));
    EXPECT_EQ(SizePixels(640, 480), target->GetFrameBufferSize());
    EXPECT_EQ(SizePixels(640, 480), buffer->GetWorkingSize());
    target->Present();
    EXPECT_EQ(1, presented);
    target->PrepareForDrawing();
    EXPECT_EQ(buffer, target->GetFrameBuffer()) << "the same buffer every time";
}

TEST_F(RenderTargetTest, CustomTargetReleasesItsBufferWithTheContextCurrent)
{
    // Creating the render context may already have bound the device context, so the test compares
    // against these starting values and not against zero.
    int const binds = mp_counts->binds;
    int const releases = mp_counts->releases;
    {
        // The target is the sole owner of this buffer. Constructing it binds nothing; leaving the
        // block destroys it, which makes the context current once and releases it once.
        auto const target = CustomFrameBufferRenderTarget::Create(
            Buffer(4, 4), [] {}, mp_context);
        EXPECT_EQ(binds, mp_counts->binds);
    }
    EXPECT_EQ(binds + 1, mp_counts->binds);
    EXPECT_EQ(releases + 1, mp_counts->releases);
}

} // namespace
