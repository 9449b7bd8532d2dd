/*
 * Repeats the context and device checks on a GL context made through EGL, where calls have real
 * effects. The tests confirm that the entry points load, that a context can move to another
 * thread, that a counting table passes calls on, that the device reads its limits and that a clear
 * writes the expected pixels. A context user must be alive before GL is called, because the
 * functions come from the current context.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/GLCallCounter.h"
#include "testsupport/gl/NamedFrameBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <memory>

namespace {

using TestGL::NamedFrameBuffer;

using TestGL::EglDeviceTest;
using TestGL::EglTestContext;

TEST(EglTestContextGL, LoadsEveryDesktopEntryOfAtLeastVersion32)
{
    EglTestContext context;
    // A lower bound and not an equality, since a driver may give a newer version than the one
    // asked for.
    EXPECT_TRUE(context.GetVersion() >= vek::GLVersion(3, 2, false));
    EXPECT_FALSE(context.GetVersion().IsGLES());

    vek::ScopedContextUser user(context);
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    EXPECT_EQ(nullptr, gl.esDiscardFramebuffer);
    EXPECT_EQ(nullptr, gl.esResolveMultisampleFramebuffer);
    EXPECT_NE(nullptr, gl.glActiveTexture);
    EXPECT_NE(nullptr, gl.glViewport);
    GLint major = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_EQ(context.GetVersion().GetMajorVersion(), major);
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST(EglTestContextGL, ContextReleasedOnOneThreadIsUsedOnAnother)
{
    EglTestContext context;
    GLint first = 0;
    {
        // The inner scope releases the context before the other thread starts; otherwise that
        // thread would be refused.
        vek::ScopedContextUser user(context);
        vek::GetCurrentGLFunctions().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &first);
    }
    GLint second = std::async(std::launch::async, [&] {
                       vek::ScopedContextUser user(context);
                       GLint value = 0;
                       vek::GetCurrentGLFunctions().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
                       // A GL error becomes -1, which cannot match the positive limit read on the
                       // first thread.
                       return vek::GetCurrentGLFunctions().glGetError() == GL_NO_ERROR ? value : -1;
                   }).get();
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, second);
}

TEST(EglTestContextGL, CountingTablePassesCallsOnAndCountsThem)
{
    // Declared before the context that receives its address, so it outlives that context.
    TestGL::GLCallCounter counter;
    EglTestContext context(&counter);
    vek::ScopedContextUser user(context);
    GLint value = 0;
    vek::GetCurrentGLFunctions().glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    vek::GetCurrentGLFunctions().glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &value);
    EXPECT_GT(value, 0);
    EXPECT_EQ(2u, counter.GetCount("glGetIntegerv"));
    // The total equals the count for glGetIntegerv, so no other call went through the counted
    // table.
    EXPECT_EQ(2u, counter.GetTotal());
    // Entries that are null stay null under counting, so tests for null still work.
    EXPECT_EQ(nullptr, vek::GetCurrentGLFunctions().esDiscardFramebuffer);
}

TEST_F(EglDeviceTest, CreationReadsNonZeroTextureLimits)
{
    EXPECT_GT(mp_device->GetMaximum2DTextureSize().GetWidth(), 0u);
    EXPECT_TRUE(mp_device->GetMaximum2DTextureSize().IsSquare());
    EXPECT_GT(mp_device->GetMaximumCubeMapTextureSize().GetWidth(), 0u);
    EXPECT_GT(mp_device->GetMaximum3DTextureSize().GetColumns(), 0u);
    // Creating the device leaves the context released, so each later use has to bind it.
    EXPECT_FALSE(mp_device->GetContext().IsCurrent());
}

TEST_F(EglDeviceTest, ClearIntoAFrameBufferObjectReadsBackItsColour)
{
    vek::ScopedContextUser user(mp_device->GetContext());
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    GLuint texture = 0;
    GLuint frameBuffer = 0;
    gl.glGenTextures(1, &texture);
    // Binding goes through the tracked state, which keeps the device's record of unit 0 in step
    // with GL.
    auto const bound = vek::state::CreateScopedState(mp_device->GetContextState()->TextureBindings[0],
                                                     vek::TextureBindingParameters{texture, GL_TEXTURE_2D});
    // Null data only allocates the storage, so the colours read back can only come from the clear.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &frameBuffer);
    {
        // Bound just long enough to attach the texture. The scope then restores the earlier
        // binding, so the clear depends on the device binding its pushed frame buffer.
        auto const target =
            vek::state::CreateScopedState(mp_device->GetContextState()->FrameBufferBinding, frameBuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    }

    mp_device->FrameBuffers.Push(std::make_shared<NamedFrameBuffer>(frameBuffer, vek::SizePixels(4, 4)));
    mp_device->Clear(vek::Color(1.0f, 0.5f, 0.0f, 1.0f));
    std::array<unsigned char, 4 * 4 * 4> pixels{};
    // Must come before the pop, while the frame buffer is still the one being read.
    gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    mp_device->FrameBuffers.Pop();

    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
    for (std::size_t pixel = 0; pixel < 16; ++pixel) {
        EXPECT_EQ(255, pixels[pixel * 4 + 0]);
        // Half of 255 is 127.5, which may be stored as 127 or 128, so green needs a tolerance of
        // 1.
        EXPECT_NEAR(128, pixels[pixel * 4 + 1], 1);
        EXPECT_EQ(0, pixels[pixel * 4 + 2]);
        EXPECT_EQ(255, pixels[pixel * 4 + 3]);
    }
    // The tracked state has to forget the name before GL deletes it, since GL may hand out the
    // same name again.
    mp_device->GetContextState()->FrameBufferBinding.ReleaseObject(frameBuffer);
    gl.glDeleteFramebuffers(1, &frameBuffer);
}

} // namespace
