/*
 * Draws into an offscreen target and compares the pixels read back with colours worked out by
 * hand. The fixture turns raw bytes into a two-row image and a material, and each test passes
 * quad, resource library, material and lights to Run inside a Render callback, which yields the
 * picture row by row from the bottom. One test checks which texel each corner of a quad shows, the
 * other checks output scale, opacity and the half kept by a clipping plane.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDrawingProgram.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

// Texels of the 2 x 2 image, bottom row first.
Rgba const c_texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

class TexturedMaterialDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        // The base runs first so that mp_device is ready for the two Create calls below.
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
        mp_program = TexturedMaterialDrawingProgram::Create(mp_device);
    }
    // Cached textures go while the context is still current.
    void TearDown() override
    {
        mp_program.reset();
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    static std::shared_ptr<TexturedMaterialDescription>
    MaterialOf(KnownPixelFormat i_format, std::vector<unsigned char> const& i_bytes, unsigned long i_width)
    {
        auto pixels = std::make_unique<unsigned char[]>(i_bytes.size());
        std::copy(i_bytes.begin(), i_bytes.end(), pixels.get());
        // The image is taken to be two rows high, so half of the bytes make one row: 16 bytes of
        // RGBA8 give 8 per row for 2 pixels, 4 bytes of greyscale give 2. The bytes passed in must
        // fit i_width accordingly.
        std::size_t const rowBytes = i_bytes.size() / 2;
        auto const image = std::make_shared<MemoryImageSource<unsigned char[]>>(
            SizePixels(i_width, 2), false, i_format, std::move(pixels), i_bytes.size(), rowBytes);
        auto material = TexturedMaterialDescription::Create();
        material->SetTexture(Texture2DReferenceBase<true>(image, false));
        return material;
    }

    static std::shared_ptr<TexturedMaterialDescription> FourColours()
    {
        std::vector<unsigned char> bytes;
        for (Rgba const& texel : c_texels)
            for (int channel : texel)
                bytes.push_back(static_cast<unsigned char>(channel));
        return MaterialOf(KnownPixelFormat::RGBA8, bytes, 2);
    }

    // A quad over model x and y in [0, 1] carrying texture coordinates that run the other way.
    std::shared_ptr<IGeometryBuffer> UpperRightQuad()
    {
        // The vertex at model (0, 0) carries (1, 1). A program that sampled by these coordinates
        // would show c_texels[3] at the bottom left, where the test expects c_texels[0], so the
        // position and the vertex coordinates cannot be mistaken for each other.
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(0.0f, 0.0f, 0.0f), 1.0f, 1.0f},
                                                 {Point<float, 3>(1.0f, 0.0f, 0.0f), 0.0f, 1.0f},
                                                 {Point<float, 3>(1.0f, 1.0f, 0.0f), 0.0f, 0.0f},
                                                 {Point<float, 3>(0.0f, 1.0f, 0.0f), 1.0f, 0.0f}),
                     VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        return buffer;
    }

    static void ExpectNear(Rgba const& i_expected, Rgba const& i_pixel, std::string const& i_where)
    {
        // One step out of 255 either way is allowed on each channel for rounding.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(i_pixel[channel] - i_expected[channel]), 1) << i_where << " channel " << channel;
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<TexturedMaterialDrawingProgram> mp_program;
    std::shared_ptr<LightingSetupDescription> mp_lights = LightingSetupDescription::Create();
};

TEST_F(TexturedMaterialDrawingProgramGLTest, ModelPositionSamplesTheTextureWithoutDivisionByW)
{
    // The final 2 turns (x, y, 0, 1) into (x, y, 0, 2). Dividing by w would halve the coordinates
    // and put the quad's corner (1, 1) in the middle of the image, so both transforms must give
    // the same picture.
    float const projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    Matrix<float> const transforms[] = {Matrix<float>(), Matrix<float>(projective)};
    auto const quad = UpperRightQuad();
    for (Matrix<float> const& transform : transforms) {
        auto const material = FourColours();
        material->SetModelToTextureTransform(transform);
        auto const pixels = Render([&] { mp_program->Run(quad, mp_resources, *material, *mp_lights); });
        // The outer pixels of each quarter of the quad see one texel alone, whatever the filtering.
        unsigned long const low = c_size / 2, high = c_size - 1;
        ExpectNear(c_texels[0], pixels[low * c_size + low], "bottom left");
        ExpectNear(c_texels[1], pixels[low * c_size + high], "bottom right");
        ExpectNear(c_texels[2], pixels[high * c_size + low], "top left");
        ExpectNear(c_texels[3], pixels[high * c_size + high], "top right");
        // The pixel at low - 1 lies diagonally just outside the quad's lower left corner, so it
        // must still hold the background's zeros.
        ExpectNear({0, 0, 0, 0}, pixels[(low - 1) * c_size + low - 1], "outside");
    }
}

TEST_F(TexturedMaterialDrawingProgramGLTest, GreyTextureIsScaledAndClippedRunKeepsThePositiveSide)
{
    auto const material = MaterialOf(KnownPixelFormat::Grayscale8, {100, 100, 100, 100}, 2);
    material->SetOutputScale(0.5f);
    material->SetOpacity(0.25f);
    auto const quad = PositionOnlyQuad();
    // 100 * 0.5 = 50 in red, green and blue, and 0.25 * 255 = 63.75 gives alpha 64. The opacity is
    // not multiplied into the colour, which would leave about 13.
    Rgba const grey{50, 50, 50, 64};
    for (Rgba const& pixel : Render([&] { mp_program->Run(quad, mp_resources, *material, *mp_lights); }))
        ExpectNear(grey, pixel, "unclipped");

    Plane<float> const rightHalf(1.0f, 0.0f, 0.0f, 0.0f);
    auto const pixels = Render([&] { mp_program->Run(quad, rightHalf, mp_resources, *material, *mp_lights); });
    // The plane x = 0 keeps the side of positive x, so columns from c_size / 2 upwards stay grey
    // and the ones before them show the background.
    for (unsigned long row = 0; row < c_size; ++row)
        for (unsigned long column = 0; column < c_size; ++column)
            ExpectNear(column < c_size / 2 ? Rgba{0, 0, 0, 0} : grey, pixels[row * c_size + column],
                       "clipped column " + std::to_string(column));
}

} // namespace
