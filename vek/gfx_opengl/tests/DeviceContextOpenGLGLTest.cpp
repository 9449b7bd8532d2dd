/*
 * Runs the back end against a real context: a device is made over a surfaceless EGL context, and
 * its function table clears a small off-screen frame buffer and reads one pixel back. The context
 * must be current before the table is used, which the scoped user sees to.
 */
#include "vek/gfx_opengl/DeviceContextOpenGL.h"

#include "testsupport/gl/EglSurfacelessContext.h"

#include <vek/gfx/Device.h>
#include <vek/gfx/ScopedContextUser.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// The back end over the test harness's surfaceless EGL context, as the views' context is over a Qt surface.
class EglOpenGLContext : public vek::DeviceContextOpenGL
{
public:
    EglOpenGLContext() : EglOpenGLContext(std::make_unique<TestGL::EglSurfacelessContext>()) {}

private:
    // The base is built before the member, so the version is read through the parameter while it
    // still owns the context; the move into mp_egl comes after.
    explicit EglOpenGLContext(std::unique_ptr<TestGL::EglSurfacelessContext> ip_egl)
        : vek::DeviceContextOpenGL(ip_egl->ReadVersion()), mp_egl(std::move(ip_egl))
    {
    }

    void BindContext_() override { mp_egl->MakeCurrent(); }
    void ReleaseContext_() override { mp_egl->Release(); }

    std::unique_ptr<TestGL::EglSurfacelessContext> mp_egl;
};

TEST(DeviceContextOpenGLGL, DeviceDrawsThroughTheLinkedEntryPoints)
{
    std::shared_ptr<vek::Device> const p_device = vek::Device::Create(std::make_unique<EglOpenGLContext>());
    ASSERT_NE(nullptr, p_device);
    vek::ScopedContextUser user(p_device->GetContext());
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    EXPECT_EQ(nullptr, gl.esDiscardFramebuffer);
    EXPECT_EQ(nullptr, gl.esResolveMultisampleFramebuffer);

    GLuint renderBuffer = 0;
    GLuint frameBuffer = 0;
    gl.glGenRenderbuffers(1, &renderBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    gl.glGenFramebuffers(1, &frameBuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderBuffer);
    // Fatal, since clearing or reading an incomplete frame buffer would only raise further GL
    // errors.
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));

    gl.glViewport(0, 0, 4, 4);
    gl.glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    gl.glReadPixels(2, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Each channel is scaled by 255 and rounded: 0.25 gives 63.75, so 64; 0.5 gives 127.5, here
    // 128; 0.75 gives 191.25, so 191.
    EXPECT_EQ((std::array<unsigned char, 4>{64, 128, 191, 255}), pixel);

    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &frameBuffer);
    gl.glDeleteRenderbuffers(1, &renderBuffer);
    // GL keeps an error flag until it is read, so this one query also covers the calls before it.
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

} // namespace
