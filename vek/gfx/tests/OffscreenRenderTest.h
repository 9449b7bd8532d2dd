#pragma once

#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/gl/ContextState.h"

#include "CurrentEglDeviceTest.h"

#include <VekUtility/SizePixels.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace VekGfxTests {

using Rgba = std::array<int, 4>;

// Draws into a small RGBA8 render buffer cleared to zero and reads it back, bottom row first.
class OffscreenRenderTest : public CurrentEglDeviceTest
{
protected:
    static constexpr unsigned long c_size = 8;

    std::shared_ptr<vek::IGeometryBuffer> Quad(float i_left, float i_bottom, float i_right, float i_top,
                                               float i_z = 0.0f)
    {
        using vek::Point;
        auto const buffer = vek::GeometryBuffer::Create(mp_device, vek::GeometryType::Triangles);
        buffer->Load(*vek::QuadTriangleSource::Create({Point<float, 3>(i_left, i_bottom, i_z), 0.0f, 0.0f},
                                                      {Point<float, 3>(i_right, i_bottom, i_z), 1.0f, 0.0f},
                                                      {Point<float, 3>(i_right, i_top, i_z), 1.0f, 1.0f},
                                                      {Point<float, 3>(i_left, i_top, i_z), 0.0f, 1.0f}),
                     vek::VertexAttribute::Position3D | vek::VertexAttribute::TextureCoords2D);
        return buffer;
    }

    template <class Draw> std::vector<Rgba> Render(Draw&& i_draw, unsigned long i_size = c_size)
    {
        vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
        vek::GLFrameBuffer target;
        vek::GLRenderBuffer color;
        EXPECT_TRUE(color.Allocate(*mp_state, vek::SizePixels(i_size, i_size), GL_RGBA8, 0));
        mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
        mp_state->Viewport.Push(vek::SizePixels(i_size, i_size));
        mp_state->Commit();
        gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        i_draw();
        std::vector<unsigned char> bytes(i_size * i_size * 4);
        gl.glReadPixels(0, 0, GLsizei(i_size), GLsizei(i_size), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        mp_state->Viewport.Pop();
        mp_state->FrameBufferBinding.Pop();
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
        std::vector<Rgba> pixels;
        for (std::size_t i = 0; i < i_size * i_size; ++i)
            pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
        return pixels;
    }
};

} // namespace VekGfxTests
