/*
 * Gives tests quads to draw and short-lived frame buffers to draw them into. A test builds a quad,
 * passes a callable that draws it to Render or RenderWithDepth, and checks the pixels. Both push
 * their target and viewport on the shared context-state trackers, commit, clear, draw, read while
 * the target is still bound, and then pop in reverse order. The callables therefore have to leave
 * the tracker stacks as deep as they found them.
 */
#pragma once

#include "vek/gfx/Color.h"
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
#include <cstdlib>
#include <memory>
#include <vector>

namespace VekGfxTests {

using Rgba = std::array<int, 4>;

// Draws into a small RGBA8 render buffer cleared to zero and reads it back, bottom row first.
class OffscreenRenderTest : public CurrentEglDeviceTest
{
protected:
    // Edge length in pixels of the square targets; RenderWithDepth is fixed to it, Render takes it
    // as the default.
    static constexpr unsigned long c_size = 8;

    // The corners run counter-clockwise from the bottom left. Texture coordinates go from 0 to 1
    // across the quad whatever its extent, so a smaller quad still shows the whole texture.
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

    // A quad over the whole viewport at z 0 without texture coordinates.
    std::shared_ptr<vek::IGeometryBuffer> PositionOnlyQuad()
    {
        using vek::Point;
        auto const buffer = vek::GeometryBuffer::Create(mp_device, vek::GeometryType::Triangles);
        // The corner type carries texture coordinates, but the attribute mask below names the
        // position alone.
        buffer->Load(*vek::QuadTriangleSource::Create({Point<float, 3>(-1.0f, -1.0f, 0.0f), 0.0f, 0.0f},
                                                      {Point<float, 3>(1.0f, -1.0f, 0.0f), 1.0f, 0.0f},
                                                      {Point<float, 3>(1.0f, 1.0f, 0.0f), 1.0f, 1.0f},
                                                      {Point<float, 3>(-1.0f, 1.0f, 0.0f), 0.0f, 1.0f}),
                     vek::VertexAttribute::Position3D);
        return buffer;
    }

    // A viewport-filling quad at z 0 whose normal is +z, or -z when its corners run the other way round.
    std::shared_ptr<vek::IGeometryBuffer> FacingQuad(bool i_towards_viewer)
    {
        using vek::Point;
        // Negating x mirrors the corner order. With -1 the first edge runs from (1, -1) to (-1,
        // -1) and the next goes up, so their cross product points to -z, yet the same area is
        // covered.
        float const x = i_towards_viewer ? 1.0f : -1.0f;
        auto const buffer = vek::GeometryBuffer::Create(mp_device, vek::GeometryType::Triangles);
        buffer->Load(*vek::QuadTriangleSource::Create(
                         {Point<float, 3>(-x, -1.0f, 0.0f), 0.0f, 0.0f}, {Point<float, 3>(x, -1.0f, 0.0f), 1.0f, 0.0f},
                         {Point<float, 3>(x, 1.0f, 0.0f), 1.0f, 1.0f}, {Point<float, 3>(-x, 1.0f, 0.0f), 0.0f, 1.0f}),
                     vek::VertexAttribute::Position3D | vek::VertexAttribute::Normal);
        return buffer;
    }

    // Every channel of every pixel within 1 of the expected one.
    static void ExpectEveryPixel(std::vector<Rgba> const& i_pixels, Rgba const& i_expected)
    {
        // The tolerance absorbs rounding: 0.5 * 255 = 127.5 may be stored as 127 or 128. The
        // assertion leaves this function at the first mismatch, so a wrong image gives one message
        // and the calling test goes on. An empty vector passes.
        for (Rgba const& pixel : i_pixels)
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_LE(std::abs(pixel[channel] - i_expected[channel]), 1)
                    << "channel " << channel << " is " << pixel[channel] << ", expected " << i_expected[channel];
    }

    // Draws into an RGBA8 buffer with a 24-bit depth buffer, cleared to the colour and depth 1.0, under depth
    // test less, and hands the bound frame buffer to the read.
    template <class Draw, class Read> void RenderWithDepth(vek::Color const& i_clear, Draw&& i_draw, Read&& i_read)
    {
        vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
        // These three own their GL objects until the function returns, after the bindings have
        // been popped.
        vek::GLFrameBuffer target;
        vek::GLRenderBuffer color;
        vek::GLRenderBuffer depth;
        EXPECT_TRUE(color.Allocate(*mp_state, vek::SizePixels(c_size, c_size), GL_RGBA8, 0));
        EXPECT_TRUE(depth.Allocate(*mp_state, vek::SizePixels(c_size, c_size), GL_DEPTH_COMPONENT24, 0));
        // The attachment calls below act on whatever is bound to GL_FRAMEBUFFER, so the target has
        // to be pushed first.
        mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.GetRenderBuffer());
        mp_state->Viewport.Push(vek::SizePixels(c_size, c_size));
        mp_state->DepthTest.Push(true);
        mp_state->DepthFunc.Push(GL_LESS);
        // Pushed values may still be pending in the trackers; this puts them in force for the
        // clear and the draw.
        mp_state->Commit();
        gl.glClearColor(i_clear.red, i_clear.green, i_clear.blue, i_clear.alpha);
        // Under GL_LESS a fragment at depth 1.0 exactly fails against this clear value, and a
        // second draw at the same depth leaves the first one visible.
        gl.glClearDepth(1.0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        i_draw();
        // Runs before the pops, since pixel reads come from the bound frame buffer. Nothing is
        // returned, so the callable has to keep what it reads.
        i_read();
        mp_state->DepthFunc.Pop();
        mp_state->DepthTest.Pop();
        mp_state->Viewport.Pop();
        mp_state->FrameBufferBinding.Pop();
        // Done after the pop, when the target is no longer on top, and before its destructor runs
        // at the end of the function.
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        // GL holds an error flag until it is queried, so one check covers the calls above,
        // including those made by the callables.
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
    }

    // Returns i_size * i_size pixels, with pixel (x, y) at index y * i_size + x. No depth buffer
    // is attached, so depth testing rejects nothing and later draws cover earlier ones.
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
        // Four bytes per pixel make each row a multiple of 4 bytes, so the default pack alignment
        // adds no padding.
        std::vector<unsigned char> bytes(i_size * i_size * 4);
        gl.glReadPixels(0, 0, GLsizei(i_size), GLsizei(i_size), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        mp_state->Viewport.Pop();
        mp_state->FrameBufferBinding.Pop();
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
        std::vector<Rgba> pixels;
        // The bytes become ints, which lets failure messages print them as numbers rather than
        // characters.
        for (std::size_t i = 0; i < i_size * i_size; ++i)
            pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
        return pixels;
    }
};

} // namespace VekGfxTests
