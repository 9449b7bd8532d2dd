#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"

#include "CurrentEglDeviceTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace VekGfxTests {

using Rgba = std::array<int, 4>;

// A render context and a square RGBA8 target with a depth-stencil texture, pushed on the device for the test,
// for the render passes that draw onto the frame buffer their caller pushed.
class PassTargetGLTest : public CurrentEglDeviceTest
{
protected:
    explicit PassTargetGLTest(unsigned long i_size) : m_size(i_size) {}

    void SetUp() override
    {
        using namespace vek;
        CurrentEglDeviceTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        SizePixels const size(m_size, m_size);
        mp_target = FrameBuffer::Create(mp_device);
        mp_target->SetColorAttachment(Texture2D::Create(mp_device, size, size, KnownPixelFormat::RGBA8));
        auto const depth = Texture2D::Create(mp_device, size, size, KnownPixelFormat::Depth24Stencil8);
        mp_target->SetDepthAttachment(depth);
        mp_target->SetStencilAttachment(depth);
        mp_device->FrameBuffers.Push(mp_target);
    }
    // Derived fixtures drop what holds GL objects before this runs.
    void TearDown() override
    {
        mp_device->FrameBuffers.Pop();
        mp_target.reset();
        mp_context.reset();
        CurrentEglDeviceTest::TearDown();
    }

    // The bound frame buffer as RGBA, bottom row first; a red-only buffer reads as red, 0, 0, 255.
    std::vector<Rgba> Read() const
    {
        vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
        std::vector<unsigned char> bytes(m_size * m_size * 4);
        gl.glReadPixels(0, 0, GLsizei(m_size), GLsizei(m_size), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
        std::vector<Rgba> pixels;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }

    Rgba At(std::vector<Rgba> const& i_pixels, unsigned long i_x, unsigned long i_y) const
    {
        return i_pixels[i_y * m_size + i_x];
    }

    unsigned long m_size;
    std::shared_ptr<vek::RenderContext> mp_context;
    std::shared_ptr<vek::FrameBuffer> mp_target;
};

} // namespace VekGfxTests
