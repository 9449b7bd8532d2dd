/*
 * Checks frame buffers on a live OpenGL context, by what ends up in their pixels and by the exact
 * text of the exceptions they raise. The usual path is to build a frame buffer with
 * MakeFrameBuffer, fill rows of it with ClearRows, then read it back with GetColorBufferCopy and
 * compare single bytes. Drawing goes through the shared context state, whose pending values have
 * to be committed before a raw GL call. GL counts rows from the bottom while the copies count them
 * from the top, so row numbers flip between the writing and the reading half of a test.
 */
#include "vek/gfx/CompatibleFrameBuffer.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "MessageOf.h"
#include "testsupport/gl/EglTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vek;
using VekGfxTests::MessageOf;

namespace {

class FrameBufferGLTest : public TestGL::EglDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, because the next two lines read mp_device.
        EglDeviceTest::SetUp();
        mp_user = std::make_unique<ScopedContextUser>(mp_device->GetContext());
        mp_state = mp_device->GetContextState();
    }
    void TearDown() override
    {
        // Releases in the reverse order of SetUp, so that neither the state nor the context user
        // is still held when the base class tears down.
        mp_state.reset();
        mp_user.reset();
        EglDeviceTest::TearDown();
    }

    // Uses i_size both as working size and as allocation size, so frame buffers that differ in
    // allocation size have to be built by hand. The colour and depth buffers get the same
    // i_samples, and a depth format of None leaves the depth and stencil slots empty.
    std::shared_ptr<FrameBuffer> MakeFrameBuffer(SizePixels i_size, KnownPixelFormat i_color, unsigned long i_samples,
                                                 KnownPixelFormat i_depth = KnownPixelFormat::None)
    {
        auto p_frameBuffer = FrameBuffer::Create(mp_device);
        p_frameBuffer->SetColorAttachment(RenderBuffer::Create(mp_device, i_size, i_size, i_color, i_samples));
        if (i_depth != KnownPixelFormat::None) {
            auto const p_depth = RenderBuffer::Create(mp_device, i_size, i_size, i_depth, i_samples);
            p_frameBuffer->SetDepthAttachment(p_depth);
            // A combined format such as Depth24Stencil8 puts one and the same render buffer into
            // both slots; Depth16 fills the depth slot only.
            if (IsStencilRenderable(i_depth))
                p_frameBuffer->SetStencilAttachment(p_depth);
        }
        return p_frameBuffer;
    }

    // Clears rows [i_row, i_row + i_count) of the frame buffer to the colour.
    void ClearRows(IFrameBuffer const& i_target, int i_row, std::size_t i_count, Color const& i_color)
    {
        // The three scoped states undo the binding and the scissor on return, so consecutive calls
        // don't affect each other.
        auto const binding = state::CreateScopedState(mp_state->FrameBufferBinding, i_target.GetName());
        auto const scissor = state::CreateScopedState(mp_state->ScissorTest, true);
        // The box spans the full width and counts rows from the bottom: i_row 1 with i_count 1 on
        // a 3 x 2 buffer touches the top row only.
        auto const rect = state::CreateScopedState(mp_state->ScissorRect,
                                                   RectPixels(0, i_row, i_target.GetWorkingSize().GetWidth(), i_count));
        // Unlike the scoped states above, the clear colour is set for good and stays in the state
        // after the call.
        mp_state->ClearColor.Set(i_color);
        // The commit has to stand between the state changes and glClear, which uses what GL itself
        // holds at that moment.
        mp_state->PreClearCommit();
        GetCurrentGLFunctions().glClear(GL_COLOR_BUFFER_BIT);
    }

    std::unique_ptr<ScopedContextUser> mp_user;
    std::shared_ptr<ContextState> mp_state;
};

} // namespace

TEST_F(FrameBufferGLTest, ColorCopyIsTopRowFirst)
{
    // Three RGB8 pixels take 9 bytes, which are padded to 12, so this width shows whether the row
    // padding is respected.
    auto const p_frameBuffer = MakeFrameBuffer(SizePixels(3, 2), KnownPixelFormat::RGB8, 0);
    ASSERT_TRUE(p_frameBuffer->IsUsable());
    ClearRows(*p_frameBuffer, 0, 1, Color(1, 0, 0, 1)); // bottom row red
    ClearRows(*p_frameBuffer, 1, 1, Color(0, 0, 1, 1)); // top row blue
    auto const p_copy = p_frameBuffer->GetColorBufferCopy();
    ASSERT_TRUE(p_copy);
    // GetRow(0) is the top row, which lies last in memory. Row 1 therefore starts 12 bytes before
    // it and the difference is negative.
    EXPECT_EQ(p_copy->GetRow(1) - p_copy->GetRow(0), -12) << "stored bottom-up, rows 12 bytes apart";
    std::vector<unsigned char> out(24, 0);
    // Writes top row first with a stride of 12 into 24 bytes: the blue row fills out[0] to out[8]
    // and the red row starts at out[12].
    p_copy->WritePixels(out.data(), 12, 24);
    for (std::size_t x = 0; x < 3; ++x) {
        EXPECT_EQ(out[x * 3 + 2], 255) << "top row blue";
        EXPECT_EQ(out[x * 3 + 0], 0);
        EXPECT_EQ(out[12 + x * 3 + 0], 255) << "bottom row red";
        EXPECT_EQ(out[12 + x * 3 + 2], 0);
    }
}

TEST_F(FrameBufferGLTest, MultisampledColourIsResolvedForTheCopyAndBlits)
{
    // Reading back a four-sample buffer needs a resolve first, and the green clear shows whether
    // the copy received the resolved colour.
    auto const p_multi = MakeFrameBuffer(SizePixels(8, 4), KnownPixelFormat::RGBA8, 4);
    ASSERT_EQ(p_multi->GetNumberOfSamples(), 4u);
    ClearRows(*p_multi, 0, 4, Color(0, 1, 0, 1));
    auto const p_copy = p_multi->GetColorBufferCopy();
    ASSERT_TRUE(p_copy);
    // Index 1 is the green byte of the row's first pixel and index 0 the red one.
    EXPECT_EQ(p_copy->GetRow(3)[1], 255);
    EXPECT_EQ(p_copy->GetRow(0)[0], 0);

    auto const p_single = MakeFrameBuffer(SizePixels(8, 4), KnownPixelFormat::RGBA8, 0);
    // The resolve goes from the four-sample buffer into a single-sampled one of equal size; the
    // next buffer is then filled by a plain blit from this result.
    p_single->ResolveFrom(p_multi);
    EXPECT_EQ(p_single->GetColorBufferCopy()->GetRow(2)[1], 255);

    auto const p_blitted = MakeFrameBuffer(SizePixels(8, 4), KnownPixelFormat::RGBA8, 0);
    ASSERT_TRUE(p_blitted->CanBlitFrom(p_single, FrameBufferBlitMask::Color));
    p_blitted->BlitFrom(p_single, FrameBufferBlitMask::Color);
    EXPECT_EQ(p_blitted->GetColorBufferCopy()->GetRow(0)[1], 255);

    // Twice the height of the sources, so that the size rules fail.
    auto const p_tall = MakeFrameBuffer(SizePixels(8, 8), KnownPixelFormat::RGBA8, 0);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { p_tall->ResolveFrom(p_multi); }),
              "ip_from must have the same allocation size as this framebuffer");
    // p_single differs in size as well as being single-sampled. That this message appears shows
    // that the sample count is checked before the size.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_tall->ResolveFrom(p_single); }), "ip_from must be multisampled");
    // CanBlitFrom reports the refusal as false, while BlitFrom throws for the same arguments.
    EXPECT_FALSE(p_tall->CanBlitFrom(p_single, FrameBufferBlitMask::Color));
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_tall->BlitFrom(p_single, FrameBufferBlitMask::Color); }),
              "Blit not possible");
}

TEST_F(FrameBufferGLTest, DepthCopyHoldsTheClearedDepth)
{
    auto const p_frameBuffer =
        MakeFrameBuffer(SizePixels(4, 2), KnownPixelFormat::RGBA8, 0, KnownPixelFormat::Depth24Stencil8);
    {
        // The inner block ends the binding before the depth copy is asked for. Depth and stencil
        // are both cleared, because both share the 32-bit word examined below.
        auto const binding = state::CreateScopedState(mp_state->FrameBufferBinding, p_frameBuffer->GetName());
        mp_state->ClearDepth.Set(0.5);
        mp_state->ClearStencil.Set(0);
        mp_state->PreClearCommit();
        GetCurrentGLFunctions().glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    auto const p_depth = p_frameBuffer->GetDepthBufferCopy();
    ASSERT_TRUE(p_depth);
    std::uint32_t value = 0;
    // The word holds depth in its upper 24 bits and stencil in its lower 8.
    std::memcpy(&value, p_depth->GetRow(0), 4);
    // 0.5 times the largest 24-bit value, 16777215, is 8388607.5. It may be rounded to 0x7FFFFF or
    // to 0x800000, so both are accepted.
    EXPECT_TRUE((value >> 8) == 0x7FFFFF || (value >> 8) == 0x800000) << std::hex << value;
    EXPECT_EQ(value & 0xFF, 0u);

    auto const p_multi = MakeFrameBuffer(SizePixels(4, 2), KnownPixelFormat::RGBA8, 4);
    // This buffer is multisampled too, so the missing attachment is reported ahead of the sample
    // count. With a Depth16 buffer attached, the multisample message comes instead.
    EXPECT_EQ(MessageOf<std::logic_error>([&] { p_multi->GetDepthBufferCopy(); }), "no depth buffer attached");
    auto const p_multiDepth = MakeFrameBuffer(SizePixels(4, 2), KnownPixelFormat::RGBA8, 4, KnownPixelFormat::Depth16);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { p_multiDepth->GetDepthBufferCopy(); }),
              "cannot copy depth buffer from a multisampled framebuffer");
}

TEST_F(FrameBufferGLTest, AttachmentRules)
{
    auto const p_frameBuffer = FrameBuffer::Create(mp_device);
    auto const p_depth =
        RenderBuffer::Create(mp_device, SizePixels(200, 100), SizePixels(256, 256), KnownPixelFormat::Depth16, 0);
    // Only depth is attached here. The sizes below are empty although the depth buffer has one,
    // because the frame buffer takes its size and usability from the colour attachment.
    p_frameBuffer->SetDepthAttachment(p_depth);
    EXPECT_FALSE(p_frameBuffer->IsUsable());
    EXPECT_FALSE(p_frameBuffer->HasColorBuffer());
    EXPECT_TRUE(p_frameBuffer->GetWorkingSize().IsEmpty());
    EXPECT_TRUE(p_frameBuffer->GetAllocationSize().IsEmpty());
    EXPECT_EQ(p_frameBuffer->GetColorBufferFormat(), KnownPixelFormat::None);

    p_frameBuffer->SetColorAttachment(
        Texture2D::Create(mp_device, SizePixels(200, 100), SizePixels(256, 128), KnownPixelFormat::RGBA8));
    // The working sizes agree at 200 x 100; only the allocations, 256 x 128 against 256 x 256,
    // make the buffers unfit.
    EXPECT_FALSE(p_frameBuffer->SecondaryBuffersFitColorBuffer()) << "allocation sizes differ";
    // The frame buffer refers to the same render buffer object, so resizing it in place is enough
    // and it need not be attached again.
    p_depth->Resize(SizePixels(200, 100), SizePixels(256, 128));
    EXPECT_TRUE(p_frameBuffer->IsUsable());

    auto const p_colour =
        RenderBuffer::Create(mp_device, SizePixels(4, 4), SizePixels(4, 4), KnownPixelFormat::RGBA8, 0);
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetDepthAttachment(p_colour); }),
              "ip_depth_buffer's format is not depth-renderable");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetStencilAttachment(p_colour); }),
              "ip_stencil_attachment's format is not stencil-renderable");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetColorAttachment(p_depth); }),
              "ip_render_buffer's format is not color-renderable");
    // The refused calls above have left the earlier depth attachment in place.
    EXPECT_EQ(p_frameBuffer->GetDepthAttachment(), p_depth);

    // Formats of an external frame buffer are checked per role: Grayscale8 is refused as colour,
    // and Depth16 as stencil because it has no stencil bits.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] {
                  DefaultFrameBuffer::Create(mp_device, KnownPixelFormat::Grayscale8, KnownPixelFormat::None,
                                             KnownPixelFormat::None, SizePixels(4, 4), 0);
              }),
              "invalid external color buffer format");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] {
                  DefaultFrameBuffer::Create(mp_device, KnownPixelFormat::RGBA8, KnownPixelFormat::None,
                                             KnownPixelFormat::Depth16, SizePixels(4, 4), 0);
              }),
              "invalid external stencil buffer format");

    // Blitting: a larger target is refused; a depth-only mask ignores the colour formats.
    auto const p_source = MakeFrameBuffer(SizePixels(256, 256), KnownPixelFormat::RGBA8, 0, KnownPixelFormat::Depth16);
    // Only the width exceeds the source, 300 against 256; the height of 200 would fit. One
    // dimension that is too large is enough for a refusal.
    auto const p_wide = MakeFrameBuffer(SizePixels(300, 200), KnownPixelFormat::RGBA8, 0, KnownPixelFormat::Depth16);
    EXPECT_FALSE(p_wide->CanBlitFrom(p_source, FrameBufferBlitMask::Color));
    // At 100 x 100 this target fits into the source, so the colour refusal comes from RGB8 against
    // RGBA8 alone.
    auto const p_rgb = MakeFrameBuffer(SizePixels(100, 100), KnownPixelFormat::RGB8, 0, KnownPixelFormat::Depth16);
    EXPECT_FALSE(p_rgb->CanBlitFrom(p_source, FrameBufferBlitMask::Color));
    EXPECT_TRUE(p_rgb->CanBlitFrom(p_source, FrameBufferBlitMask::Depth));
}

TEST_F(FrameBufferGLTest, CompatibleFrameBufferFollowsItsModel)
{
    // One object is adapted to three models in turn, so each step also checks that nothing of the
    // previous model is left behind.
    auto const p_compatible = CompatibleFrameBuffer::Create(mp_device);
    auto const p_user =
        MakeFrameBuffer(SizePixels(64, 32), KnownPixelFormat::RGBA8, 0, KnownPixelFormat::Depth24Stencil8);
    // From a user-made model the depth and stencil buffers are shared, while the colour buffer is
    // a separate one.
    p_compatible->MakeCompatibleWith(p_user);
    EXPECT_EQ(p_compatible->GetDepthAttachment(), p_user->GetDepthAttachment());
    EXPECT_EQ(p_compatible->GetStencilAttachment(), p_user->GetStencilAttachment());
    EXPECT_NE(p_compatible->GetColorAttachment(), p_user->GetColorAttachment());
    EXPECT_TRUE(p_compatible->IsUsable());

    // After a user model, a default model of the same depth format must not leave the user's depth buffer in.
    auto const p_default =
        DefaultFrameBuffer::Create(mp_device, KnownPixelFormat::RGBA8, KnownPixelFormat::Depth24Stencil8,
                                   KnownPixelFormat::Depth24Stencil8, SizePixels(100, 50), 0);
    p_compatible->MakeCompatibleWith(p_default);
    EXPECT_NE(p_compatible->GetDepthAttachment(), p_user->GetDepthAttachment());
    // Checked for null first, since the comparison of the two attachments below would also hold if
    // both were null.
    ASSERT_TRUE(p_compatible->GetDepthAttachment());
    EXPECT_EQ(p_compatible->GetDepthAttachment(), p_compatible->GetStencilAttachment()) << "one buffer serves both";
    EXPECT_EQ(p_compatible->GetWorkingSize(), SizePixels(100, 50));
    EXPECT_TRUE(p_compatible->IsUsable());

    auto const p_multi = MakeFrameBuffer(SizePixels(40, 20), KnownPixelFormat::RGBA8, 4, KnownPixelFormat::Depth16);
    // The four samples are not taken over: the result is single-sampled. Depth16 has no stencil,
    // so the stencil buffer of the previous model must be gone too.
    p_compatible->MakeCompatibleWith(p_multi);
    EXPECT_EQ(p_compatible->GetNumberOfSamples(), 0u);
    EXPECT_EQ(p_compatible->GetDepthBufferFormat(), KnownPixelFormat::Depth16);
    EXPECT_EQ(p_compatible->GetStencilBufferFormat(), KnownPixelFormat::None);
    EXPECT_TRUE(p_compatible->IsUsable());

    // A newly created frame buffer has no attachments and is therefore not usable.
    EXPECT_EQ(MessageOf<std::logic_error>([&] { p_compatible->MakeCompatibleWith(FrameBuffer::Create(mp_device)); }),
              "cannot make framebuffer compatible with non-usable framebuffer");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_compatible->MakeCompatibleWith(nullptr); }),
              "ip_framebuffer cannot be null");
}

TEST_F(FrameBufferGLTest, RegionBlitCopiesInsideTheRegionWhateverTheScissorAndLeavesTheScissorAsItWas)
{
    SizePixels const size(8, 4);
    auto const p_source = MakeFrameBuffer(size, KnownPixelFormat::RGBA8, 0);
    ClearRows(*p_source, 0, 4, Color(0, 1, 0, 1));
    // Pairs a region with the pixels it should reach, as half-open ranges counted from the bottom
    // left. Region (5, -2, 9, 4) spans columns 5 to 14 and rows -2 to 2; cut to the 8 x 4 buffer,
    // columns 5 to 7 and rows 0 to 1 remain. The region of width 0 reaches no pixel at all.
    struct Row
    {
        RectPixels region;
        int firstColumn;
        int endColumn;
        int firstRow;
        int endRow;
    };
    // A region that reaches past the buffer is cut to it.
    for (Row const& row : {Row{RectPixels(2, 1, 3, 2), 2, 5, 1, 3}, Row{RectPixels(5, -2, 9, 4), 5, 8, 0, 2},
                           Row{RectPixels(0, 0, 8, 4), 0, 8, 0, 4}, Row{RectPixels(3, 3, 0, 1), 0, 0, 0, 0}}) {
        // A new black target in each round keeps the green of earlier regions out of the
        // comparison.
        auto const p_target = MakeFrameBuffer(size, KnownPixelFormat::RGBA8, 0);
        ClearRows(*p_target, 0, 4, Color(0, 0, 0, 1));
        // A scissor box that the copy must not follow.
        auto const scissor = state::CreateScopedState(mp_state->ScissorTest, true);
        // If the copy obeyed this box, at most pixel (0, 0) could turn green.
        auto const box = state::CreateScopedState(mp_state->ScissorRect, RectPixels(0, 0, 1, 1));
        p_target->BlitFrom(p_source, FrameBufferBlitMask::Color, row.region);
        // The state stack restores lazily: the next commit turns GL's scissor on again.
        mp_state->Commit();
        // Asks GL itself, because the state object's own record, checked below, could differ from
        // what GL has in force.
        GLint enabled = 0;
        GetCurrentGLFunctions().glGetIntegerv(GL_SCISSOR_TEST, &enabled);
        EXPECT_EQ(1, enabled);
        EXPECT_TRUE(mp_state->ScissorTest.Top());

        auto const p_copy = p_target->GetColorBufferCopy();
        ASSERT_TRUE(p_copy);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Green is 255 where the source was copied and 0 where the black clear survived,
                // so byte 4 * x + 1 of an RGBA row decides each pixel.
                bool const inside = x >= row.firstColumn && x < row.endColumn && y >= row.firstRow && y < row.endRow;
                // Rows are stored bottom-up: row y of the buffer is GetRow(3 - y) of the top-first copy.
                EXPECT_EQ(inside ? 255 : 0, p_copy->GetRow(3 - y)[4 * x + 1])
                    << "region " << row.region.GetOriginX() << "," << row.region.GetOriginY() << " pixel " << x << ","
                    << y;
            }
    }
}
