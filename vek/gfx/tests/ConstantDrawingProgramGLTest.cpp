#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Plane.h"

#include "CapturedLog.h"
#include "CurrentEglDeviceTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::CapturedLog;
using Rgba = std::array<int, 4>;

unsigned long const c_size = 8;

// Draws into an 8 x 8 RGBA8 render buffer cleared to zero, then reads it back bottom row first.
class ConstantDrawingProgramGLTest : public VekGfxTests::CurrentEglDeviceTest
{
protected:
    std::shared_ptr<IGeometryBuffer> Quad(float i_left, float i_bottom, float i_right, float i_top, float i_z = 0.0f)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(i_left, i_bottom, i_z), 0.0f, 0.0f},
                                                 {Point<float, 3>(i_right, i_bottom, i_z), 1.0f, 0.0f},
                                                 {Point<float, 3>(i_right, i_top, i_z), 1.0f, 1.0f},
                                                 {Point<float, 3>(i_left, i_top, i_z), 0.0f, 1.0f}),
                     VertexAttribute::Position3D);
        return buffer;
    }

    template <class Draw> std::vector<Rgba> Render(Draw&& i_draw)
    {
        GLFunctions const& gl = GetCurrentGLFunctions();
        GLFrameBuffer target;
        GLRenderBuffer color;
        EXPECT_TRUE(color.Allocate(*mp_state, SizePixels(c_size, c_size), GL_RGBA8, 0));
        mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
        mp_state->Viewport.Push(SizePixels(c_size, c_size));
        mp_state->Commit();
        gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        i_draw();
        std::vector<unsigned char> bytes(c_size * c_size * 4);
        gl.glReadPixels(0, 0, GLsizei(c_size), GLsizei(c_size), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        mp_state->Viewport.Pop();
        mp_state->FrameBufferBinding.Pop();
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
        std::vector<Rgba> pixels;
        for (std::size_t i = 0; i < c_size * c_size; ++i)
            pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
        return pixels;
    }

    // The pixels the predicate of column and row (bottom up) selects hold the colour, the others nothing.
    template <class Inside>
    void ExpectCoverage(std::vector<Rgba> const& i_pixels, Rgba i_color, Inside&& i_inside)
    {
        Rgba const background{0, 0, 0, 0};
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column)
                EXPECT_EQ(i_inside(column, row) ? i_color : background, i_pixels[row * c_size + column])
                    << "column " << column << " row " << row;
    }
};

Color const c_color(1.0f, 0.2f, 0.0f, 0.6f);
Rgba const c_bytes{255, 51, 0, 153};

TEST_F(ConstantDrawingProgramGLTest, ScreenSpaceQuadCoversTheViewportInTheExactColour)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f);
    CapturedLog log;
    ExpectCoverage(Render([&] { program->Run(quad, c_color); }), c_bytes,
                   [](unsigned long, unsigned long) { return true; });
    EXPECT_FALSE(log.Contains("failed")) << log.GetText();
}

TEST_F(ConstantDrawingProgramGLTest, TransformedQuadCoversWhatItsMatrixGives)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    // Half size, moved right by a quarter of the viewport: columns 4 to 7, rows 2 to 5.
    Matrix<float> const matrix = Matrix<float>::Translate(0.5f, 0.0f, 0.0f) * Matrix<float>::Scale(0.5f, 0.5f, 1.0f);
    ExpectCoverage(Render([&] { program->Run(quad, matrix, c_color); }), c_bytes,
                   [](unsigned long i_column, unsigned long i_row) {
                       return i_column >= 4 && i_row >= 2 && i_row <= 5;
                   });
}

TEST_F(ConstantDrawingProgramGLTest, ClippedVariantsKeepThePositiveSideAndThePlaneItself)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    Plane<float> const rightHalf(1.0f, 0.0f, 0.0f, 0.0f);
    auto const rightOnly = [](unsigned long i_column, unsigned long) { return i_column >= 4; };
    ExpectCoverage(Render([&] { program->Run(quad, rightHalf, c_color); }), c_bytes, rightOnly);
    ExpectCoverage(Render([&] { program->Run(quad, rightHalf, Matrix<float>(), c_color); }), c_bytes, rightOnly);

    // Every fragment of a quad in its clip plane lies at distance 0.
    Plane<float> const zPlane(0.0f, 0.0f, 1.0f, 0.0f);
    ExpectCoverage(Render([&] { program->Run(quad, zPlane, Matrix<float>(), c_color); }), c_bytes,
                   [](unsigned long, unsigned long) { return true; });
}

} // namespace
