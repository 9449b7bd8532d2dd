/*
 * Draws quads under object ids through IdDrawingProgram, reads the pixels back and decodes them
 * into ids and depths. Pick clears, draws and reads in one step, and Ids drops the depth where a
 * test compares ids only. Every pixel carries both values, so a single read-back tells which
 * object won and at what depth.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/IdDrawingProgram.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using RgbaPixel = Pixel<KnownPixelFormat::RGBA8>;

// Draws into an 8 x 8 RGBA8 buffer with a 24-bit depth buffer, cleared to the colour of id 0 and depth 1.0.
class IdDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    template <class Draw> std::vector<RgbaPixel> Pick(Draw&& i_draw)
    {
        std::vector<RgbaPixel> pixels(c_size * c_size);
        RenderWithDepth(IdDrawingProgram::GetColorForId(0), i_draw, [&] {
            // Rows arrive bottom first, so rows 4 to 7 are the top half of the picture and pixel 0
            // is its bottom left corner.
            GetCurrentGLFunctions().glReadPixels(0, 0, GLsizei(c_size), GLsizei(c_size), GL_RGBA, GL_UNSIGNED_BYTE,
                                                 pixels.data());
        });
        return pixels;
    }

    static std::vector<int> Ids(std::vector<RgbaPixel> const& i_pixels)
    {
        std::vector<int> ids;
        for (RgbaPixel const& pixel : i_pixels)
            ids.push_back(IdDrawingProgram::GetId(pixel));
        return ids;
    }
};

TEST_F(IdDrawingProgramGLTest, ClearedBufferDecodesToIdZeroAtFullDepth)
{
    for (RgbaPixel const& pixel : Pick([] {})) {
        EXPECT_EQ(0, IdDrawingProgram::GetId(pixel));
        // All three depth bytes are 255 here, and 16777215 / 16777215 is exactly 1, so no
        // tolerance is needed.
        EXPECT_EQ(1.0f, IdDrawingProgram::GetDepth(pixel));
    }
}

TEST_F(IdDrawingProgramGLTest, NearerObjectKeepsItsIdAndDepth)
{
    auto const program = IdDrawingProgram::Create(mp_device);
    // Window depths 0.25 and 0.75; the far quad covers the right half, the near one the top half.
    auto const nearQuad = Quad(-1.0f, 0.0f, 1.0f, 1.0f, -0.5f);
    // Window depth is (z + 1) / 2, so z = 0.5 gives 0.75 and z = -0.5 gives 0.25.
    auto const farQuad = Quad(0.0f, -1.0f, 1.0f, 1.0f, 0.5f);
    auto const pixels = Pick([&] {
        program->Run(farQuad, 7);
        program->Run(nearQuad, 3);
    });
    for (unsigned long row = 0; row < c_size; ++row)
        for (unsigned long column = 0; column < c_size; ++column) {
            RgbaPixel const& pixel = pixels[row * c_size + column];
            int const expected = row >= 4 ? 3 : column >= 4 ? 7 : 0;
            float const depth = row >= 4 ? 0.25f : column >= 4 ? 0.75f : 1.0f;
            EXPECT_EQ(expected, IdDrawingProgram::GetId(pixel)) << column << ' ' << row;
            // Depth is kept in 24 bits; the tolerance is two of its steps.
            EXPECT_NEAR(depth, IdDrawingProgram::GetDepth(pixel), 2.0 / 16777215.0) << column << ' ' << row;
        }
}

TEST_F(IdDrawingProgramGLTest, ClippedRunsKeepThePositiveSideOnly)
{
    auto const program = IdDrawingProgram::Create(mp_device);
    auto const quad = Quad(-1.0f, -1.0f, 0.0f, 0.0f);
    auto const unclipped = Ids(Pick([&] { program->Run(quad, 5); }));
    // Without this check an empty picture would satisfy the comparisons with unclipped below.
    EXPECT_EQ(5, unclipped[0]);
    // The quad lies at x <= 0: the plane x = 0.5 keeps nothing of it, the reversed plane all of it.
    Plane<float> const right(1.0f, 0.0f, 0.0f, -0.5f);
    // At the quad's edges x = -1 and x = 0 this plane gives 1.5 and 0.5, both positive, while the
    // other one gives -1.5 and -0.5.
    Plane<float> const left(-1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(std::vector<int>(c_size * c_size, 0), Ids(Pick([&] { program->Run(quad, right, 5); })));
    EXPECT_EQ(unclipped, Ids(Pick([&] { program->Run(quad, left, 5); })));
    EXPECT_EQ(std::vector<int>(c_size * c_size, 0), Ids(Pick([&] { program->Run(quad, right, Matrix<float>(), 5); })));
    EXPECT_EQ(unclipped, Ids(Pick([&] { program->Run(quad, left, Matrix<float>(), 5); })));
}

} // namespace
