/*
 * Draws one-texel textures with TextureDrawingProgram on a real device and compares the pixels
 * read back. A one-texel texture gives the same colour wherever it is sampled, so the results
 * depend on the pixel format and on the area the quad covers, not on filtering or texture
 * coordinates. The last test covers the failure path and looks at the binding stacks instead of
 * pixels.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/math3d/Matrix.h"

#include "MessageOf.h"
#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;
using VekGfxTests::Rgba;

class TextureDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // A 1 x 1 texture holding the bytes.
    std::shared_ptr<Texture2D> Texel(KnownPixelFormat i_format, std::vector<unsigned char> const& i_bytes)
    {
        auto pixels = std::make_unique<unsigned char[]>(i_bytes.size());
        std::memcpy(pixels.get(), i_bytes.data(), i_bytes.size());
        // With a single row, the row stride equals the total byte count.
        MemoryImageSource<unsigned char[]> const source(SizePixels(1, 1), false, i_format, std::move(pixels),
                                                        i_bytes.size(), i_bytes.size());
        return Texture2D::Create(mp_device, source, false);
    }
};

TEST_F(TextureDrawingProgramGLTest, FormatsReadBackAsTheirTable)
{
    struct Case
    {
        KnownPixelFormat format;
        std::vector<unsigned char> texel;
        Rgba expected;
    };
    // 102 is 0.4 of 255.
    std::vector<Case> const cases = {
        {KnownPixelFormat::Grayscale8, {102}, {102, 102, 102, 255}},
        {KnownPixelFormat::R8, {102}, {102, 0, 0, 255}},
        {KnownPixelFormat::RGBA8, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    ProgramCache cache(mp_device);
    // One program serves all cases in turn, so the grey expansion used for the first must be off
    // again for the R8 texel, which holds the same byte.
    auto const program = cache.GetProgram<TextureDrawingProgram>();
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    for (Case const& item : cases) {
        auto const texture = Texel(item.format, item.texel);
        for (Rgba const& pixel : Render([&] { program->Run(quad, texture); }))
            EXPECT_EQ(item.expected, pixel) << static_cast<int>(item.format);
    }
}

TEST_F(TextureDrawingProgramGLTest, DeviceMatricesChangeNothing)
{
    auto const program = TextureDrawingProgram::Create(mp_device);
    auto const texture = Texel(KnownPixelFormat::RGBA8, {200, 100, 50, 255});
    // Covers only the lower left quarter of clip space, leaving the rest of the target at its
    // clear value.
    auto const quad = Quad(-1.0f, -1.0f, 0.0f, 0.0f);
    auto const plain = Render([&] { program->Run(quad, texture); });
    // Applied to the quad, either matrix would shrink or shift it and change the image.
    mp_device->SetWorld(Matrix<float>::Scale(0.1f, 0.1f, 0.1f));
    mp_device->SetProjection(Matrix<float>::Translate(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(plain, Render([&] { program->Run(quad, texture); }));
    // Two blank images would be equal as well, so one pixel inside the quad and the opposite
    // corner outside it are checked by value.
    EXPECT_EQ((Rgba{200, 100, 50, 255}), plain[0]);
    EXPECT_EQ((Rgba{0, 0, 0, 0}), plain[c_size * c_size - 1]);
}

TEST_F(TextureDrawingProgramGLTest, GeometryWithoutTextureCoordinatesFailsAndRestoresBindings)
{
    auto const program = TextureDrawingProgram::Create(mp_device);
    auto const texture = Texel(KnownPixelFormat::RGBA8, {1, 2, 3, 4});
    auto const positions = PositionOnlyQuad();
    // The tops are taken before the run because the exception has to unwind to exactly these
    // values, whatever they are.
    TextureBindingParameters const unit0 = mp_state->TextureBindings[0].Top();
    unsigned int const current = mp_state->Program.Top();
    EXPECT_EQ("i_required_attributes is not a subset of the available vertex attributes",
              MessageOf<std::invalid_argument>([&] { program->Run(positions, texture); }));
    EXPECT_EQ(unit0, mp_state->TextureBindings[0].Top());
    EXPECT_EQ(current, mp_state->Program.Top());
}

} // namespace
