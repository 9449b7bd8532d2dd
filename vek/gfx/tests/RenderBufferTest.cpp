/*
 * Checks how render buffers are created, resized, attached and released, and how frame buffers
 * hold and discard their attachments. A fake GL records the calls and can be told to fail the next
 * one of a given name, so tests clear the record after their setup and then look at what a single
 * operation added. GL work needs a current context, which a ScopedContextUser provides for its
 * lifetime. Objects that own GL names therefore have to be released while a user of their device's
 * context is still alive.
 */
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/ScopedContextUser.h"

#include "MessageOf.h"
#include "testsupport/DefaultLogCapture.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

namespace {

// The order of the members matters: the device's context refers to m_gl, and m_user refers to the
// device's context. Destruction runs in reverse, so the context is released first and the fake
// goes last.
class RenderBufferTest : public ::testing::Test
{
protected:
    RenderBufferTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext())
    {
        // Drops the calls made while the device was created.
        m_gl.ClearCalls();
    }

    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
};

} // namespace

TEST_F(RenderBufferTest, ArgumentsAreCheckedInOrder)
{
    struct Case
    {
        bool device;
        SizePixels working;
        SizePixels allocation;
        KnownPixelFormat format;
        char const* message;
    };
    // Later rows are valid up to the argument under test, and the first two are wrong in several
    // ways to show the order. A size of 0 by 4 counts as empty although only one side is zero, and
    // 9 by 4 does not fit into 8 by 8 because of its width alone.
    Case const cases[] = {
        {false, SizePixels(), SizePixels(), KnownPixelFormat::None, "ip_device cannot be null"},
        {true, SizePixels(), SizePixels(), KnownPixelFormat::None, "i_external_format cannot be None"},
        {true, SizePixels(0, 4), SizePixels(8, 8), KnownPixelFormat::RGBA8, "i_working_size cannot be empty"},
        {true, SizePixels(9, 4), SizePixels(8, 8), KnownPixelFormat::RGBA8,
         "i_working_size does not fit within i_allocation_size"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] {
                      RenderBuffer::Create(c.device ? mp_device : nullptr, c.working, c.allocation, c.format, 0);
                  }),
                  c.message);
}

// The working size is the part in use and the allocation size is the storage behind it. A change
// of the working size alone is bookkeeping; a new allocation size needs new storage.
TEST_F(RenderBufferTest, ResizeReallocatesOnlyForANewAllocationSize)
{
    auto const p_buffer = RenderBuffer::Create(mp_device, SizePixels(200, 100), SizePixels(256, 128),
                                               KnownPixelFormat::Depth24Stencil8, 4);
    ASSERT_TRUE(p_buffer);
    EXPECT_EQ(p_buffer->GetNumberOfSamples(), 4u);
    m_gl.ClearCalls();
    EXPECT_TRUE(p_buffer->Resize(SizePixels(100, 50), SizePixels(256, 128)));
    // Going from 200 by 100 to 100 by 50 within the same 256 by 128 allocation must not reach GL
    // at all.
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(p_buffer->GetWorkingSize(), SizePixels(100, 50));

    EXPECT_TRUE(p_buffer->Resize(SizePixels(300, 50), SizePixels(320, 128)));
    // The buffer was created with 4 samples, so its storage comes from the multisample call. The
    // count is 1 because the calls of Create were cleared above.
    EXPECT_EQ(m_gl.CountCalls("glRenderbufferStorageMultisample"), 1u);
    EXPECT_EQ(p_buffer->GetAllocationSize(), SizePixels(320, 128));

    m_gl.FailNextCall("glRenderbufferStorageMultisample", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(p_buffer->Resize(SizePixels(400, 50), SizePixels(512, 128)));
    // A failed resize must leave both sizes at their last good values, here 300 by 50 in 320 by
    // 128, and not at the 400 by 50 that was asked for.
    EXPECT_EQ(p_buffer->GetWorkingSize(), SizePixels(300, 50));
    EXPECT_EQ(p_buffer->GetAllocationSize(), SizePixels(320, 128));
}

TEST_F(RenderBufferTest, FailedAllocationGivesNoBuffer)
{
    // The capture has to exist before Create runs, since the error is logged during the call.
    TestSupport::DefaultLogCapture log;
    // With 0 samples the storage comes from the plain call, so that is the one made to fail.
    m_gl.FailNextCall("glRenderbufferStorage", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(RenderBuffer::Create(mp_device, SizePixels(200, 100), SizePixels(256, 128),
                                      KnownPixelFormat::Depth24Stencil8, 0));
    // The message reports the allocation size of 256 by 128, not the working size of 200 by 100.
    EXPECT_TRUE(log.Contains(
        "ERROR: RenderBuffer allocation failed (Dim=SizePixels(256;128); InternalFormat=35056; Samples=0\n"))
        << log.GetText();
    // Equal counts mean that a name generated before the failure was deleted again, although the
    // caller never received a buffer.
    EXPECT_EQ(m_gl.CountCalls("glGenRenderbuffers"), m_gl.CountCalls("glDeleteRenderbuffers"));
}

TEST_F(RenderBufferTest, AttachmentsNameTheirPoint)
{
    auto const p_buffer =
        RenderBuffer::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::Depth24Stencil8, 0);
    m_gl.ClearCalls();
    p_buffer->AttachToCurrentFrameBufferDepth();
    p_buffer->DetachFromCurrentFrameBufferStencil();
    auto const calls = m_gl.GetCalls();
    // Exactly two calls also means that neither method binds a frame buffer: they act on whichever
    // one is current, and the caller has to bind it first.
    ASSERT_EQ(calls.size(), 2u);
    // The fake names its first render buffer 1.
    EXPECT_EQ(calls[0],
              FakeGL::Call("glFramebufferRenderbuffer", GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 1u));
    // Detaching is the same GL call with render buffer name 0. Although the format holds both
    // depth and stencil, each method touches only its own attachment point.
    EXPECT_EQ(calls[1],
              FakeGL::Call("glFramebufferRenderbuffer", GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0u));
}

TEST_F(RenderBufferTest, SettingTheSameAttachmentAgainMakesNoCall)
{
    auto const p_frameBuffer = FrameBuffer::Create(mp_device);
    auto const p_colour =
        RenderBuffer::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::RGBA8, 0);
    p_frameBuffer->SetColorAttachment(p_colour);
    // The first attachment may call GL, so the record is cleared between the two identical
    // requests.
    m_gl.ClearCalls();
    p_frameBuffer->SetColorAttachment(p_colour);
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(p_frameBuffer->GetColorAttachment(), p_colour);
}

TEST(FrameBufferDiscard, OnlyAnESDeviceDiscardsTheChosenAttachments)
{
    FakeGL gl;
    for (bool const es : {true, false}) {
        SCOPED_TRACE(es ? "ES 3.0" : "desktop 3.2");
        auto const p_device = Device::Create(std::make_unique<FakeDeviceContext>(gl, GLVersion(3, es ? 0 : 2, es)));
        ScopedContextUser const user(p_device->GetContext());
        auto const p_frameBuffer = FrameBuffer::Create(p_device);
        auto const p_window =
            DefaultFrameBuffer::Create(p_device, KnownPixelFormat::RGBA8, KnownPixelFormat::Depth24Stencil8,
                                       KnownPixelFormat::Depth24Stencil8, SizePixels(8, 8), 0);
        gl.ClearCalls();
        // Both passes share one fake, and its list of discards keeps growing. Results are
        // therefore looked up relative to this count.
        std::size_t const before = gl.GetDiscardedAttachments().size();

        // The flags select colour, depth and stencil in that order.
        p_frameBuffer->DiscardContents(true, false, true);
        p_frameBuffer->DiscardContents(false, false, false);
        p_window->DiscardContents(false, true, true);

        auto const discarded = gl.GetDiscardedAttachments();
        if (!es) {
            EXPECT_EQ(discarded.size(), before);
            EXPECT_TRUE(gl.GetCalls().empty());
            continue;
        }
        // Three requests give two discards. This is an ASSERT because the lines below index into
        // the list.
        ASSERT_EQ(discarded.size(), before + 2) << "an empty selection discards nothing";
        EXPECT_EQ(discarded[before], (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_STENCIL_ATTACHMENT}));
        // The window's frame buffer takes the names GL_DEPTH and GL_STENCIL, where a frame buffer
        // object takes the attachment point names.
        EXPECT_EQ(discarded[before + 1], (std::vector<GLenum>{GL_DEPTH, GL_STENCIL}));
        // Each discard names the frame buffer it is about: its own object, then the window's 0.
        auto const calls = gl.GetCalls();
        std::vector<std::string> const expected{
            FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, p_frameBuffer->GetName()),
            FakeGL::Call("esDiscardFramebuffer", GL_FRAMEBUFFER, 2, &discarded[0][0]),
            FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 0u),
            FakeGL::Call("esDiscardFramebuffer", GL_FRAMEBUFFER, 2, &discarded[0][0]),
        };
        EXPECT_EQ(calls, expected);
    }
}

// Binding a second context on a thread replaces the thread's current context and releasing it leaves none (the
// device makes its context current while it is created), so each device is used in a scope of its own here.
TEST(FrameBufferAttachments, AnotherDevicesBufferIsRefusedAtEveryPoint)
{
    FakeGL gl;
    auto const p_other = Device::Create(std::make_unique<FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    auto const p_device = Device::Create(std::make_unique<FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    // These are declared outside the scopes because the buffers must outlive the first context
    // user and be offered to the other device's frame buffer in the second scope.
    std::shared_ptr<RenderBuffer> p_colour;
    std::shared_ptr<RenderBuffer> p_depth;
    {
        ScopedContextUser const user(p_other->GetContext());
        p_colour = RenderBuffer::Create(p_other, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::RGBA8, 0);
        p_depth =
            RenderBuffer::Create(p_other, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::Depth24Stencil8, 0);
    }
    {
        ScopedContextUser const user(p_device->GetContext());
        auto const p_frameBuffer = FrameBuffer::Create(p_device);
        gl.ClearCalls();
        // The device is checked before the format: a colour buffer at the depth point names the device.
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetColorAttachment(p_colour); }),
                  "ip_render_buffer is tied to a different device");
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetDepthAttachment(p_colour); }),
                  "ip_depth_buffer is tied to a different device");
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_frameBuffer->SetStencilAttachment(p_depth); }),
                  "ip_stencil_attachment is tied to a different device");
        // A refusal must come before any GL call and must leave all three points empty.
        EXPECT_TRUE(gl.GetCalls().empty());
        EXPECT_FALSE(p_frameBuffer->GetColorAttachment());
        EXPECT_FALSE(p_frameBuffer->GetDepthAttachment());
        EXPECT_FALSE(p_frameBuffer->GetStencilAttachment());
    }
    // The buffers belong to the other device, so its context is made current again for their
    // deletion.
    ScopedContextUser const user(p_other->GetContext());
    // The resets are explicit because this user, declared after the pointers, would be destroyed
    // before them, and the buffers would then be released without a current context.
    p_colour.reset();
    p_depth.reset();
    EXPECT_EQ(gl.CountCalls("glDeleteRenderbuffers"), 2u);
}
