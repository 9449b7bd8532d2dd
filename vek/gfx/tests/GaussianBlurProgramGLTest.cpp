/*
 * Draws through the blur program into an offscreen target and compares the pixels read back with
 * values worked out on the CPU. The fixture builds square textures from a function of the column,
 * and the tests draw a quad into a 32-pixel-wide target through Draw32 and check the result within
 * a small tolerance. Since rows of a source are identical, a horizontal step lays the kernel out
 * along a row and one row is enough to read it. The impulse tests take their expected kernel from
 * GaussianBlurHelper, so the drawn result must agree with the helper's weights.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/Texture2D.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

constexpr unsigned long c_width = 32;

class GaussianBlurProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // A square RGBA8 texture (c_width by default), each texel the colour the function gives its column.
    template <class Texel> std::shared_ptr<Texture2D> Image(Texel&& i_texel, unsigned long i_width = c_width)
    {
        // Rows are packed without padding: a width of 32 gives 32 * 32 * 4 = 4096 bytes and a row
        // stride of 128.
        std::size_t const bytes = i_width * i_width * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (unsigned long row = 0; row < i_width; ++row)
            for (unsigned long column = 0; column < i_width; ++column) {
                // The function sees the column but not the row, so a test can read back whichever
                // row it likes.
                Rgba const texel = i_texel(column);
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(row * i_width + column) * 4 + channel] = static_cast<unsigned char>(texel[channel]);
            }
        // Ownership of the pixels moves into the source here, so the buffer must be filled before
        // this point.
        MemoryImageSource<unsigned char[]> const source(SizePixels(i_width, i_width), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, i_width * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    std::shared_ptr<Texture2D> Uniform(Rgba i_color)
    {
        return Image([i_color](unsigned long) { return i_color; });
    }

    // A white column at the centre.
    std::shared_ptr<Texture2D> Impulse()
    {
        // With a width of 32 the impulse is column 16. The four channels are equal, so the tests
        // can read red alone.
        return Image([](unsigned long i_column) {
            int const value = i_column == c_width / 2 ? 255 : 0;
            return Rgba{value, value, value, value};
        });
    }

    // The pixels come back row by row, so pixel (row, column) is at row * c_width + column.
    template <class Draw> std::vector<Rgba> Draw32(Draw&& i_draw) { return Render(i_draw, c_width); }
};

// The index serves the failure message alone. Channels are compared one by one so that a failure
// names the one that differs.
void GaussianBlurProgramGLExpectNear(Rgba const& i_expected, Rgba const& i_actual, int i_tolerance,
                                     unsigned long i_index)
{
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(i_expected[channel], i_actual[channel], i_tolerance)
            << "pixel " << i_index << " channel " << channel;
}

TEST_F(GaussianBlurProgramGLTest, UniformSourceIsKeptAtScaleOneAndDoubledAtTwo)
{
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const source = Uniform({64, 64, 64, 64});
    // The tap count depends on the radius, so normalisation is checked for several of them:
    // weights that did not sum to one would move 64 away from itself.
    for (int radius = 1; radius <= 8; ++radius) {
        auto const program = GaussianBlurProgram::Create(mp_device, radius);
        SCOPED_TRACE(radius);
        // The two floats after the source are the horizontal and vertical step and the last is the
        // scale, so these two runs cover both directions.
        auto const kept = Draw32([&] { program->Run(quad, source, 1.0f, 0.0f, 1.0f); });
        auto const doubled = Draw32([&] { program->Run(quad, source, 0.0f, 1.0f, 2.0f); });
        // A stride of 37 shifts the column by 5 per row (0, 5, 10, ...), which spreads the samples
        // over the image. Index 0 is a corner, where taps fall outside the texture and must still
        // yield the source colour.
        for (unsigned long i = 0; i < kept.size(); i += 37) {
            GaussianBlurProgramGLExpectNear({64, 64, 64, 64}, kept[i], 1, i);
            GaussianBlurProgramGLExpectNear({128, 128, 128, 128}, doubled[i], 1, i);
        }
    }
}

TEST_F(GaussianBlurProgramGLTest, ImpulseSpreadsAsTheNormalisedKernel)
{
    int const radius = 5;
    auto const program = GaussianBlurProgram::Create(mp_device, radius);
    std::vector<float> const taps =
        GaussianBlurHelper::GetTapWeights(radius, GaussianBlurHelper::GetSigmaFromRadius(radius));
    // The weights cover half the kernel: taps[0] is the centre and taps[i] counts for both texels
    // at distance i, so radius 5 sums 11 taps. Dividing by this total normalises them.
    float total = taps[0];
    for (int i = 1; i <= radius; ++i)
        total += 2.0f * taps[i];

    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const source = Impulse();
    auto const blurred = Draw32([&] { program->Run(quad, source, 1.0f, 0.0f, 1.0f); });
    unsigned long const row = 10 * c_width;
    // Going two texels past the radius shows that the kernel ends there. The columns run from 9 to
    // 23, so the index stays inside the row.
    for (int offset = -radius - 2; offset <= radius + 2; ++offset) {
        int const distance = std::abs(offset);
        float const expected = distance <= radius ? taps[distance] / total * 255.0f : 0.0f;
        EXPECT_NEAR(expected, blurred[row + c_width / 2 + offset][0], 2.0f) << offset;
    }

    // A step of zero puts every tap on the centre.
    auto const centre = Draw32([&] { program->Run(quad, source, 0.0f, 0.0f, 1.0f); });
    // The normalised weights then all read the same texel and sum to one, so the impulse stays 255
    // and its neighbours stay 0.
    for (unsigned long column = 0; column < c_width; ++column)
        EXPECT_NEAR(column == c_width / 2 ? 255 : 0, centre[row + column][0], 1) << column;
}

TEST_F(GaussianBlurProgramGLTest, WeightedRunTakesAlphaFromTheWeights)
{
    auto const program = GaussianBlurProgram::Create(mp_device, 2);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const source = Uniform({64, 128, 192, 255});
    // Red differs from the other channels to show which one becomes alpha: 200 would mean a wrong
    // channel and 255 the source's own alpha. The weight 51/255 = 0.2 must also cancel out of the
    // colour, or 64 would come out near 13.
    auto const weights = Uniform({51, 200, 200, 200});
    auto const pixels = Draw32([&] { program->RunWeighted(quad, source, weights, 1.0f, 0.0f, 1.0f); });
    for (unsigned long i = 0; i < pixels.size(); i += 37)
        GaussianBlurProgramGLExpectNear({64, 128, 192, 51}, pixels[i], 1, i);
}

// Steps count in texels of the texture's storage: a source whose working area is a quarter of its allocation
// spreads an impulse over the same texels as a source without spare storage.
TEST_F(GaussianBlurProgramGLTest, StepsCountInTexelsOfTheAllocationNotOfTheWorkingArea)
{
    int const radius = 5;
    auto const program = GaussianBlurProgram::Create(mp_device, radius);
    std::vector<float> const taps =
        GaussianBlurHelper::GetTapWeights(radius, GaussianBlurHelper::GetSigmaFromRadius(radius));
    float total = taps[0];
    for (int i = 1; i <= radius; ++i)
        total += 2.0f * taps[i];

    // The impulse in the lower-left working area of a 64-wide allocation, drawn texel for pixel.
    unsigned long const impulse = c_width / 2;
    auto const source = Image(
        [impulse](unsigned long i_column) {
            int const value = i_column == impulse ? 255 : 0;
            return Rgba{value, value, value, value};
        },
        2 * c_width);
    // Only the working area shrinks to 32 x 32; the allocation stays 64 x 64. The impulse at
    // column 16 lies within the part that remains in use.
    ASSERT_TRUE(source->Resize(SizePixels(c_width, c_width), SizePixels(2 * c_width, 2 * c_width)));
    auto const quad = vek::GeometryBuffer::Create(mp_device, vek::GeometryType::Triangles);
    // Texture coordinates stop at 32 / 64 = 0.5, which maps one target pixel to one texel. A step
    // of 1/64 then moves one pixel, while a step of 1/32, taken from the working area, would put
    // the weight for distance 1 at distance 2.
    quad->Load(*vek::QuadTriangleSource::Create(
                   {Point<float, 3>(-1.0f, -1.0f, 0.0f), 0.0f, 0.0f}, {Point<float, 3>(1.0f, -1.0f, 0.0f), 0.5f, 0.0f},
                   {Point<float, 3>(1.0f, 1.0f, 0.0f), 0.5f, 0.5f}, {Point<float, 3>(-1.0f, 1.0f, 0.0f), 0.0f, 0.5f}),
               vek::VertexAttribute::Position3D | vek::VertexAttribute::TextureCoords2D);

    auto const blurred = Draw32([&] { program->Run(quad, source, 1.0f, 0.0f, 1.0f); });
    unsigned long const row = 10 * c_width;
    for (int offset = -radius - 2; offset <= radius + 2; ++offset) {
        int const distance = std::abs(offset);
        float const expected = distance <= radius ? taps[distance] / total * 255.0f : 0.0f;
        // The working area starts at column 0 and is drawn texel for pixel, so the source column
        // of the impulse is also its target column.
        EXPECT_NEAR(expected, blurred[row + impulse + offset][0], 2.0f) << offset;
    }
}

} // namespace
