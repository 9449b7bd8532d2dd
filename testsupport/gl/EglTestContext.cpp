/*
 * Puts a real EGL context under the vek device layer for GL tests. The version is read from the
 * live context and handed to the DeviceContext base, whose overridden hooks supply the function
 * table and make the context current or release it. EglDeviceTest builds a Device on top of it for
 * each test.
 */
#include "testsupport/gl/EglTestContext.h"

#include "testsupport/gl/GLCallCounter.h"

#include <vek/gfx/Device.h>

#include <stdexcept>
#include <string>

namespace TestGL {

EglTestContext::EglTestContext(GLCallCounter* ip_counter)
    : EglTestContext(std::make_unique<EglSurfacelessContext>(), ip_counter)
{
}

// The base is initialised before the members, so ip_egl is still filled when ReadVersion runs and
// is moved into mp_egl only afterwards.
EglTestContext::EglTestContext(std::unique_ptr<EglSurfacelessContext> ip_egl, GLCallCounter* ip_counter)
    : vek::DeviceContext(ip_egl->ReadVersion()), mp_egl(std::move(ip_egl)), mp_counter(ip_counter)
{
}

EglTestContext::~EglTestContext() = default;

vek::GLFunctions EglTestContext::LoadGLFunctions()
{
    vek::GLFunctions table;
// The included list expands one of these two macros for each slot: a desktop entry is looked up by
// its member name and checked, an ES entry expands to nothing.
#define VEK_GL_ENTRY(member, type)                                                                                     \
    table.member = reinterpret_cast<type>(EglSurfacelessContext::GetProcAddress(#member));                             \
    if (!table.member)                                                                                                 \
        throw std::runtime_error("eglGetProcAddress found no " #member);
#define VEK_GL_ES_ENTRY(member, entry, type)
#include <vek/gfx/GetGLFunctionAddresses.h>
    return table;
}

vek::GLFunctions EglTestContext::CreateGLFunctions_() const
{
    // The counter is not owned; null hands out the real table unwrapped.
    vek::GLFunctions const real = LoadGLFunctions();
    return mp_counter ? mp_counter->Wrap(real) : real;
}

void EglTestContext::BindContext_()
{
    mp_egl->MakeCurrent();
}

void EglTestContext::ReleaseContext_()
{
    mp_egl->Release();
}

void EglDeviceTest::SetUp()
{
    mp_device = vek::Device::Create(std::make_unique<EglTestContext>());
}

void EglDeviceTest::TearDown()
{
    mp_device.reset();
}

} // namespace TestGL
