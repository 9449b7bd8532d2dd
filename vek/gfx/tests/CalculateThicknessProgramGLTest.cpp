/*
 * Draws quads off screen through CalculateThicknessProgram and checks the thickness read back from
 * the pixels. A pixel holds (front depth - back depth) / falloff, clamped to 0..1 and scaled to
 * 0..255. The back depth comes from a texture cleared to one value, so a full quad has a single
 * expected result unless a clip plane cuts it.
 */
#include "vek/gfx/CalculateThicknessProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/Texture2D.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"
#include "testsupport/gl/NamedFrameBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

// Renders thickness into an 8 x 8 target with a device frame buffer of the same size pushed, against a
// back-face depth texture cleared to one value.
class CalculateThicknessProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    template <class Draw> std::vector<Rgba> Thickness(Draw&& i_draw)
    {
        // Run compares the working size of the back-face texture with the frame buffer on this
        // stack, so the push has to come before the draw and the pop after it.
        mp_device->FrameBuffers.Push(std::make_shared<TestGL::NamedFrameBuffer>(0, SizePixels(c_size, c_size)));
        std::vector<Rgba> pixels = Render(i_draw);
        mp_device->FrameBuffers.Pop();
        return pixels;
    }

    void ExpectAll(std::vector<Rgba> const& i_pixels, int i_value)
    {
        // The tolerance of one step is needed because half thickness is 127.5, which may round to
        // 127 or 128.
        for (Rgba const& pixel : i_pixels)
            for (int const channel : pixel)
                EXPECT_NEAR(i_value, channel, 1);
    }
};

TEST_F(CalculateThicknessProgramGLTest, ViewSpaceDifferenceOverFalloffIsClamped)
{
    auto const program = CalculateThicknessProgram::Create(mp_device);
    // View depth = 5 * (2 * window depth - 1).
    Matrix<float> const projectionInverse = Matrix<float>::Scale(1.0f, 1.0f, 5.0f);
    struct Case
    {
        float frontZ;
        float backDepth;
        int expected;
    };
    // Differences 2.5, 7 and -2.5.
    for (Case const item : {Case{0.5f, 0.5f, 128}, Case{0.9f, 0.25f, 255}, Case{-0.5f, 0.5f, 0}}) {
        SCOPED_TRACE(item.frontZ);
        auto const backface = ClearedDepthTexture(item.backDepth);
        // In the first case the front lies at 5 * 0.5 = 2.5 and the back at 5 * (2 * 0.5 - 1) = 0,
        // so 2.5 / 5 = 0.5 gives 128. The second case reaches 7 / 5 and is cut to 1, the third is
        // negative and is cut to 0.
        auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, item.frontZ);
        ExpectAll(Thickness([&] { program->Run(quad, Matrix<float>(), projectionInverse, backface, 5.0f); }),
                  item.expected);
    }
}

TEST_F(CalculateThicknessProgramGLTest, ScreenSpaceComparesWindowDepthsThroughTheIdentity)
{
    auto const program = CalculateThicknessProgram::Create(mp_device);
    auto const backface = ClearedDepthTexture(0.25f);
    // (2 * 0.75 - 1) - (2 * 0.25 - 1) = 1, over 5.
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f);
    ExpectAll(Thickness([&] { program->Run(quad, backface, 5.0f); }), 51);

    // The clipped run keeps the right half only.
    std::vector<Rgba> const clipped =
        Thickness([&] { program->Run(quad, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), backface, 5.0f); });
    // The plane keeps x >= 0, which is columns 4 to 7 of the 8. Columns 0 to 3 must read 0.
    for (unsigned long y = 0; y < c_size; ++y)
        for (unsigned long x = 0; x < c_size; ++x)
            EXPECT_EQ(x < c_size / 2 ? 0 : 51, clipped[y * c_size + x][0]) << x << "," << y;
}

} // namespace
