#pragma once

#include "testsupport/gl/EglSurfacelessContext.h"

#include <vek/gfx/DeviceContext.h>

#include <gtest/gtest.h>

#include <memory>

namespace vek {
class Device;
}

namespace TestGL {

class GLCallCounter;

// A device context over an EGL surfaceless desktop core context (llvmpipe here), its table filled from the
// one list of slots with eglGetProcAddress. The construction throws, with the EGL error, when no context can
// be made: GL tests fail then, they never skip. With a counter, the table counts every call it passes on.
class EglTestContext : public vek::DeviceContext
{
public:
    explicit EglTestContext(GLCallCounter* ip_counter = nullptr);
    ~EglTestContext() override;

    // The table of the real context, every desktop entry set (throws naming a missing one), ES entries null.
    static vek::GLFunctions LoadGLFunctions();

private:
    EglTestContext(std::unique_ptr<EglSurfacelessContext> ip_egl, GLCallCounter* ip_counter);

    vek::GLFunctions CreateGLFunctions_() const override;
    void BindContext_() override;
    void ReleaseContext_() override;

    std::unique_ptr<EglSurfacelessContext> mp_egl;
    GLCallCounter* mp_counter;
};

// A Device made on an EglTestContext for each test.
class EglDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<vek::Device> mp_device;
};

} // namespace TestGL
