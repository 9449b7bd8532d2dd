/*
 * Draws quads through the program's Run overloads on a real device and compares every pixel that
 * is read back. Each test makes a program, renders one or more draws off screen and gives
 * ExpectCoverage a predicate for the pixels that should be filled. Positions from -1 to 1 span the
 * 8 columns and rows, so the centre of column c lies at (c + 0.5) / 4 - 1. The tests cover the
 * plain, transformed and clipped variants.
 */
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "CapturedLog.h"
#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::CapturedLog;
using VekGfxTests::Rgba;

// Draws into an 8 x 8 render buffer cleared to zero.
class ConstantDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // The pixels the predicate of column and row (bottom up) selects hold the colour, the others nothing.
    template <class Inside> void ExpectCoverage(std::vector<Rgba> const& i_pixels, Rgba i_color, Inside&& i_inside)
    {
        // Pixels outside the shape are checked as well, so a draw that covers too much fails just
        // like one that covers too little.
        Rgba const background{0, 0, 0, 0};
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column)
                EXPECT_EQ(i_inside(column, row) ? i_color : background, i_pixels[row * c_size + column])
                    << "column " << column << " row " << row;
    }
};

// The channels are chosen to convert without rounding: 0.2 * 255 = 51 and 0.6 * 255 = 153. Red
// stays 255 next to an alpha of 0.6, so the test also fails if the colour is blended or multiplied
// by alpha.
Color const c_color(1.0f, 0.2f, 0.0f, 0.6f);
Rgba const c_bytes{255, 51, 0, 153};

TEST_F(ConstantDrawingProgramGLTest, ScreenSpaceQuadCoversTheViewportInTheExactColour)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f);
    // Must exist before the draw, so that messages logged while running the program are caught.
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
    // The scale acts first: x from -1 to 1 becomes -0.5 to 0.5, then 0 to 1 after the move. In the
    // other order it would span -0.25 to 0.75, which is columns 3 to 6. Column 7 is the last one,
    // so the predicate needs no upper limit.
    ExpectCoverage(
        Render([&] { program->Run(quad, matrix, c_color); }), c_bytes,
        [](unsigned long i_column, unsigned long i_row) { return i_column >= 4 && i_row >= 2 && i_row <= 5; });
}

TEST_F(ConstantDrawingProgramGLTest, ClippedVariantsKeepThePositiveSideAndThePlaneItself)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    // The distance to this plane is x. The centres of columns 3 and 4 lie at -0.125 and 0.125, so
    // no pixel centre falls on the plane and the result does not hang on rounding.
    Plane<float> const rightHalf(1.0f, 0.0f, 0.0f, 0.0f);
    auto const rightOnly = [](unsigned long i_column, unsigned long) { return i_column >= 4; };
    ExpectCoverage(Render([&] { program->Run(quad, rightHalf, c_color); }), c_bytes, rightOnly);
    ExpectCoverage(Render([&] { program->Run(quad, rightHalf, Matrix<float>(), c_color); }), c_bytes, rightOnly);

    // Every fragment of a quad in its clip plane lies at distance 0.
    Plane<float> const zPlane(0.0f, 0.0f, 1.0f, 0.0f);
    ExpectCoverage(Render([&] { program->Run(quad, zPlane, Matrix<float>(), c_color); }), c_bytes,
                   [](unsigned long, unsigned long) { return true; });
}

TEST_F(ConstantDrawingProgramGLTest, PositionOnlyGeometryDrawsWithEveryVariant)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const positions = PositionOnlyQuad();
    // Geometry at z = 0 lies in this plane and is kept in full, so the clipped variants must fill
    // the same pixels as the others.
    Plane<float> const keepAll(0.0f, 0.0f, 1.0f, 0.0f);
    auto const everywhere = [](unsigned long, unsigned long) { return true; };
    ExpectCoverage(Render([&] { program->Run(positions, c_color); }), c_bytes, everywhere);
    ExpectCoverage(Render([&] { program->Run(positions, keepAll, c_color); }), c_bytes, everywhere);
    ExpectCoverage(Render([&] { program->Run(positions, Matrix<float>(), c_color); }), c_bytes, everywhere);
    ExpectCoverage(Render([&] { program->Run(positions, keepAll, Matrix<float>(), c_color); }), c_bytes, everywhere);
}

TEST_F(ConstantDrawingProgramGLTest, ScreenSpaceVariantsIgnoreTheDeviceMatrices)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 0.0f, 0.0f);
    // If these matrices were applied, the quad's range of -1 to 0 would become 0 to 1, then 0 to
    // 0.5, then 0 to 0.125, well away from the lower left quarter.
    mp_device->SetWorld(Matrix<float>::Translate(1.0f, 1.0f, 0.0f));
    mp_device->SetView(Matrix<float>::Scale(0.5f, 0.5f, 1.0f));
    mp_device->SetProjection(Matrix<float>::Scale(0.25f, 0.25f, 1.0f));
    auto const lowerLeft = [](unsigned long i_column, unsigned long i_row) { return i_column < 4 && i_row < 4; };
    ExpectCoverage(Render([&] { program->Run(quad, c_color); }), c_bytes, lowerLeft);
    // Even the corner at (-1, -1) has the distance -1 - 1 + 10 = 8, so the plane clips nothing and
    // only the position is under test.
    ExpectCoverage(Render([&] { program->Run(quad, Plane<float>(1.0f, 1.0f, 0.0f, 10.0f), c_color); }), c_bytes,
                   lowerLeft);
}

} // namespace
