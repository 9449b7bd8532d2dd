#include "vek/gfx/Device.h"
#include "vek/gfx/EdgeFindingProgram.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/Texture2D.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

class EdgeFindingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_program = EdgeFindingProgram::Create(mp_device);
        mp_quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    }
    void TearDown() override
    {
        mp_quad.reset();
        mp_program.reset();
        OffscreenRenderTest::TearDown();
    }

    // A c_size square RGBA8 texture, one texel per target pixel, each texel the colour the function gives its
    // column and row.
    std::shared_ptr<Texture2D> Image(std::function<Rgba(unsigned long, unsigned long)> const& i_texel)
    {
        std::size_t const bytes = c_size * c_size * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column) {
                Rgba const texel = i_texel(column, row);
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(row * c_size + column) * 4 + channel] = static_cast<unsigned char>(texel[channel]);
            }
        MemoryImageSource<unsigned char[]> const source(SizePixels(c_size, c_size), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, c_size * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    // The red channel of one row (or column) of the result, after checking that all four channels agree.
    static std::vector<int> Line(std::vector<Rgba> const& i_pixels, bool i_row, unsigned long i_index)
    {
        std::vector<int> line;
        for (unsigned long k = 0; k < c_size; ++k) {
            Rgba const& pixel = i_pixels[i_row ? i_index * c_size + k : k * c_size + i_index];
            EXPECT_TRUE(pixel[1] == pixel[0] && pixel[2] == pixel[0] && pixel[3] == pixel[0])
                << pixel[0] << " " << pixel[1] << " " << pixel[2] << " " << pixel[3];
            line.push_back(pixel[0]);
        }
        return line;
    }

    static void ExpectNear(std::vector<int> const& i_expected, std::vector<int> const& i_actual)
    {
        ASSERT_EQ(i_expected.size(), i_actual.size());
        for (std::size_t k = 0; k < i_expected.size(); ++k)
            EXPECT_NEAR(i_expected[k], i_actual[k], 1) << "at " << k;
    }

    std::shared_ptr<EdgeFindingProgram> mp_program;
    std::shared_ptr<IGeometryBuffer> mp_quad;
};

TEST_F(EdgeFindingProgramGLTest, SecondDifferenceAlongTheStep)
{
    int const d = 60;
    auto const columnLine = Image([&](unsigned long i_column, unsigned long) {
        return i_column == 4 ? Rgba{d, d, d, 255} : Rgba{0, 0, 0, 255};
    });
    auto const rowLine = Image([&](unsigned long, unsigned long i_row) {
        return i_row == 4 ? Rgba{d, d, d, 255} : Rgba{0, 0, 0, 255};
    });
    // Only the largest colour channel counts; alpha does not.
    auto const colouredLine = Image([&](unsigned long i_column, unsigned long) {
        return i_column == 4 ? Rgba{d / 2, d, 10, 0} : Rgba{0, 0, 0, 255};
    });
    auto const ramp = Image([](unsigned long i_column, unsigned long) {
        int const value = static_cast<int>(20 * i_column);
        return Rgba{value, value, value, 255};
    });
    auto const uniform = Image([](unsigned long, unsigned long) { return Rgba{64, 128, 32, 255}; });
    struct Case
    {
        char const* name;
        std::shared_ptr<Texture2D> input;
        float stepX;
        float stepY;
        bool alongRow;
        std::vector<int> expected;
    };
    // Threshold 0 and maximum 1: the output is the edginess itself, 2d on the line and d beside it.
    Case const cases[] = {
        {"line across x", columnLine, 1, 0, true, {0, 0, 0, d, 2 * d, d, 0, 0}},
        {"line across y", rowLine, 0, 1, false, {0, 0, 0, d, 2 * d, d, 0, 0}},
        {"line along the step", columnLine, 0, 1, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"two texels away", columnLine, 2, 0, true, {0, 0, d, 0, 2 * d, 0, d, 0}},
        {"largest channel", colouredLine, 1, 0, true, {0, 0, 0, d, 2 * d, d, 0, 0}},
        {"uniform", uniform, 1, 0, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"uniform along y", uniform, 0, 1, false, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const pixels = Render([&] { mp_program->Run(mp_quad, c.input, c.stepX, c.stepY, 0.0f, 1.0f); });
        ExpectNear(c.expected, Line(pixels, c.alongRow, 3));
    }

    // A linear ramp has no second difference inside the image (its ends meet the clamped border).
    auto const ramped = Line(Render([&] { mp_program->Run(mp_quad, ramp, 1, 0, 0.0f, 1.0f); }), true, 3);
    ExpectNear({0, 0, 0, 0, 0, 0}, std::vector<int>(ramped.begin() + 1, ramped.end() - 1));
}

TEST_F(EdgeFindingProgramGLTest, ThresholdAndMaximumMapOntoZeroAndOne)
{
    // A step from 45 to 0 between columns 4 and 5: an edginess of 45/255, about 0.175, on both sides of it.
    auto const edge = Image([](unsigned long i_column, unsigned long) {
        return i_column <= 4 ? Rgba{45, 45, 45, 255} : Rgba{0, 0, 0, 255};
    });
    auto const pixels = Render([&] { mp_program->Run(mp_quad, edge, 1, 0, 0.1f, 0.25f); });
    // (45/255 - 0.1) / 0.15 = 0.51: half way; differences below the threshold clamp to 0.
    ExpectNear({0, 0, 0, 0, 130, 130, 0, 0}, Line(pixels, true, 5));
    auto const line = Image([](unsigned long i_column, unsigned long) {
        return i_column == 4 ? Rgba{200, 200, 200, 255} : Rgba{0, 0, 0, 255};
    });
    // 400 and 200 out of 255 lie above the maximum.
    ExpectNear({0, 0, 0, 255, 255, 255, 0, 0},
               Line(Render([&] { mp_program->Run(mp_quad, line, 1, 0, 0.1f, 0.25f); }), true, 5));
}

} // namespace
