#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/Internal/MemoryImageSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include "ConstantVolumeSource.h"
#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

unsigned long const c_n = 8;

// A 10 mm cube of 8³ voxels filling the view (identity world, view and projection), entry and exit depths
// cleared to constants, a one-row transfer function of one colour.
class DVRDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    std::shared_ptr<Texture2D> Transfer(Rgba const& i_color)
    {
        std::size_t const bytes = 256 * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<unsigned char>(i_color[i % 4]);
        MemoryImageSource<unsigned char[]> const source(SizePixels(256, 1), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, 256 * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    std::shared_ptr<Texture2D> Depth(float i_depth)
    {
        auto const texture = Texture2D::Create(mp_device, SizePixels(c_size, c_size), SizePixels(c_size, c_size),
                                               KnownPixelFormat::Depth24Stencil8);
        GLFunctions const& gl = GetCurrentGLFunctions();
        GLFrameBuffer target;
        mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture->GetName(), 0);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gl.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        gl.glClearDepth(i_depth);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        mp_state->FrameBufferBinding.Pop();
        mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
        return texture;
    }

    std::vector<Rgba> Cast(Rgba const& i_color, float i_entry, float i_exit, double i_factor)
    {
        auto const program = DVRDrawingProgram::Create(mp_device, 0);
        auto const volume =
            Texture3D::Create(mp_device, VekGfxTests::ConstantVolumeSource(SizeVoxels(c_n, c_n, c_n), 100), false);
        auto const transfer = Transfer(i_color);
        auto const entry = Depth(i_entry);
        auto const exit = Depth(i_exit);
        auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
        auto const lighting = LightingSetupDescription::Create();
        Rect<float, 3> const box(Point<float, 3>(), Vector<float, 3>(10.0f, 10.0f, 10.0f));
        Matrix<float> const modelToTexture = Matrix<float>::Translate(0.5f, 0.5f, 0.5f) * Matrix<float>::Scale(0.5f);
        return Render([&] {
            program->Run(quad, volume, transfer, entry, exit, modelToTexture, box, false, i_factor, *lighting);
        });
    }
};

TEST_F(DVRDrawingProgramGLTest, ConstantVolumeGivesTheClosedFormOfFrontToBackCompositing)
{
    Rgba const color{200, 100, 50, 60};
    float const a = color[3] / 255.0f;
    // Entry and exit window depths 0.25 and 0.75: half the cube, 0.5 in texture coordinates.
    for (double const factor : {1.0, 0.5}) {
        SCOPED_TRACE(factor);
        float const stepMm = static_cast<float>(10.0 / c_n * factor);
        float const stepTex = static_cast<float>(stepMm / 10.0f);
        int const steps = static_cast<int>(std::ceil(0.5f / stepTex));
        float const sampleAlpha = 1.0f - std::pow(1.0f - a, stepMm);
        float expected[4] = {0, 0, 0, 0};
        for (int i = 0; i < steps && expected[3] <= 0.95f; ++i) {
            float const weight = (1.0f - expected[3]) * sampleAlpha;
            for (int channel = 0; channel < 3; ++channel)
                expected[channel] += weight * color[channel] / 255.0f;
            expected[3] += weight;
        }
        for (Rgba const& pixel : Cast(color, 0.25f, 0.75f, factor))
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(255.0f * expected[channel], pixel[channel], 2.0f) << "channel " << channel;
    }
}

TEST_F(DVRDrawingProgramGLTest, EqualEntryAndExitDepthsGiveNothing)
{
    for (Rgba const& pixel : Cast(Rgba{200, 100, 50, 255}, 0.5f, 0.5f, 1.0))
        EXPECT_EQ((Rgba{0, 0, 0, 0}), pixel);
}

} // namespace
