/*
 * Renders metal materials on a real offscreen context and compares the centre pixel with colours
 * worked out by hand. A test builds a material with an environment map, draws a viewport-filling
 * quad through CentreOf and checks the pixel that comes back. The tilt and winding of the quad
 * decide where the view ray is reflected, and therefore which part of the environment is seen. The
 * fixture starts with a program for LongLat maps without lights; a test that uses another map type
 * has to replace it first.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/MetalMaterialDrawingProgram.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ResourceLibrary.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

class MetalMaterialDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // The base runs first because the library and the program are both created from its mp_device.
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
        mp_program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 0);
    }
    // Releases the program and the library, in reverse order of creation, before the base takes
    // down what they were built on.
    void TearDown() override
    {
        mp_program.reset();
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    // A 2 x 8 image whose lower four rows have one colour and upper four another.
    static std::shared_ptr<IImageSource> Halves(Rgba const& i_lower, Rgba const& i_upper)
    {
        std::size_t const bytes = 2 * 8 * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        // Pixels are stored row by row, two to a row, so indices 0 to 7 fill rows 0 to 3 and index
        // 8 starts row 4. Pixel 8 begins at byte 32 of 64.
        for (std::size_t i = 0; i < 16; ++i)
            for (int channel = 0; channel < 4; ++channel)
                pixels[4 * i + channel] = static_cast<unsigned char>((i < 8 ? i_lower : i_upper)[channel]);
        return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(2, 8), false, KnownPixelFormat::RGBA8,
                                                                    std::move(pixels), bytes, 8);
    }

    // A viewport-filling quad tilted about the x axis: z = i_slope y; its corners run counter-clockwise (normal
    // towards +z) or clockwise.
    std::shared_ptr<IGeometryBuffer> TiltedQuad(float i_slope, bool i_counter_clockwise)
    {
        // Negating x keeps the same surface but swaps left and right in the corner order. With 1
        // the corners run from bottom left to bottom right to top right; with -1 they start at
        // bottom right and run the other way round.
        float const x = i_counter_clockwise ? 1.0f : -1.0f;
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(-x, -1.0f, -i_slope), 0.0f, 0.0f},
                                                 {Point<float, 3>(x, -1.0f, -i_slope), 1.0f, 0.0f},
                                                 {Point<float, 3>(x, 1.0f, i_slope), 1.0f, 1.0f},
                                                 {Point<float, 3>(-x, 1.0f, i_slope), 0.0f, 1.0f}),
                     VertexAttribute::Position3D | VertexAttribute::Normal);
        return buffer;
    }

    // Draws the quad once and returns the pixel at row c_size / 2, column c_size / 2. The
    // inverted-normals flag is device state, so it is set just for this draw and then put back to
    // false for the next call in the same test.
    Rgba CentreOf(std::shared_ptr<IGeometryBuffer> const& i_quad, MaterialDescription const& i_material,
                  bool i_inverted)
    {
        mp_device->SetInvertedNormals(i_inverted);
        auto const pixels = Render([&] { mp_program->Run(i_quad, mp_resources, i_material, *mp_lights); });
        mp_device->SetInvertedNormals(false);
        return pixels[(c_size / 2) * c_size + c_size / 2];
    }

    // Allows a difference of 2 in each channel, which absorbs rounding when a colour is stored in
    // 8 bits. For example, 0.55 * 255 is 140.25 and is expected as 140.
    static void ExpectNear(Rgba const& i_expected, Rgba const& i_pixel, char const* ip_what)
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(i_pixel[channel] - i_expected[channel]), 2) << ip_what << " channel " << channel;
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<MetalMaterialDrawingProgram> mp_program;
    std::shared_ptr<LightingSetupDescription> mp_lights = LightingSetupDescription::Create();
};

// A white environment looks the same in every direction, so the result depends on the colour sum
// alone and not on how the map is oriented.
TEST_F(MetalMaterialDrawingProgramGLTest, WhiteEnvironmentAddsTheReflectionToTheAmbient)
{
    auto const material = MetalMaterialDescription::Create();
    material->SetEnvironmentMap(EnvironmentMap(Halves({255, 255, 255, 255}, {255, 255, 255, 255})));
    // Ambient 0.25 plus reflection 0.3 of the default material.
    ExpectNear({140, 140, 140, 255}, CentreOf(TiltedQuad(0.0f, true), *material, false), "white");
}

// With black ambient and full white reflection the pixel is the environment colour itself, so the
// test can compare exactly. It does not fix which half lies upwards: it requires two different
// pure colours for the two tilts, then the same colour when the first quad is seen from behind.
TEST_F(MetalMaterialDrawingProgramGLTest, BackFacesReflectLikeTheFrontFacesTheyMirror)
{
    auto const material = MetalMaterialDescription::Create();
    material->SetAmbientColor(Color(0, 0, 0, 1));
    material->SetReflectionColor(Color(1, 1, 1, 1));
    material->SetEnvironmentMap(EnvironmentMap(Halves({255, 0, 0, 255}, {0, 0, 255, 255})));
    // Normals (0, +-0.6, 0.8): the view ray reflects upwards from the first quad, downwards from the second.
    Rgba const upward = CentreOf(TiltedQuad(-0.75f, true), *material, false);
    // The slope gives the normal: z = s * y has the direction (0, -s, 1), and for s = 0.75 its
    // length is 1.25, which gives (0, -0.6, 0.8).
    Rgba const downward = CentreOf(TiltedQuad(0.75f, true), *material, false);
    EXPECT_NE(upward, downward);
    for (Rgba const& pixel : {upward, downward})
        EXPECT_TRUE(pixel == (Rgba{255, 0, 0, 255}) || pixel == (Rgba{0, 0, 255, 255}))
            << pixel[0] << " " << pixel[1] << " " << pixel[2];
    // The upward quad turned round: its normal (0, -0.6, -0.8) is flipped back for the back face.
    EXPECT_EQ(upward, CentreOf(TiltedQuad(-0.75f, false), *material, true));
}

// The untilted quad has the normal (0, 0, 1), so a view ray running along -z is reflected straight
// back to +z. Because the side colours all differ, a swapped or mirrored side would change the
// pixel.
TEST_F(MetalMaterialDrawingProgramGLTest, CubeMapSeenFaceOnReflectsItsPositiveZSide)
{
    // +X, -X, +Y, -Y, +Z, -Z: six colours no two of which agree in every channel.
    Rgba const colours[6] = {{255, 0, 0, 255},   {0, 255, 255, 255}, {0, 255, 0, 255},
                             {255, 0, 255, 255}, {0, 0, 255, 255},   {255, 255, 0, 255}};
    std::shared_ptr<IImageSource> sides[6];
    for (int i = 0; i < 6; ++i) {
        // Three bytes suffice because the sides are RGB8; the alpha in the colour table is not
        // copied.
        auto pixel = std::make_unique<unsigned char[]>(3);
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<unsigned char>(colours[i][channel]);
        sides[i] = std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGB8,
                                                                        std::move(pixel), 3, 3);
    }
    auto const material = MetalMaterialDescription::Create();
    material->SetEnvironmentMap(
        EnvironmentMap(CubeMapSourceBase<true>(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5])));
    // Replaces the LongLat program from SetUp, since a program is created for one environment map
    // type. The expected channels are 0.25 * 255 = 63.75, about 64, for red and green, and 0.55 *
    // 255 = 140.25, about 140, for blue.
    mp_program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::CubeMap, 0);
    // Ambient 0.25 plus reflection 0.3 times the +Z side (0, 0, 1).
    ExpectNear({64, 64, 140, 255}, CentreOf(TiltedQuad(0.0f, true), *material, false), "+Z side");
}

} // namespace
