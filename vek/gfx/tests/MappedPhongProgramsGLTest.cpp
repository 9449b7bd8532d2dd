/*
 * Renders quads offscreen with the scalar-mapped and the textured Phong programs and compares
 * every pixel with colours worked out by hand. Geometry is loaded into a buffer, a material
 * receives its texture and factors, and a program run draws the buffer with a light setup of the
 * matching count. The pixels read back are then checked as a left and a right half. The fixture
 * creates the resource library after the device and releases it before the base class tears down.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScalarPhongDrawingProgram.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDrawingProgram.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"
#include "TestLights.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Lights;
using VekGfxTests::Rgba;

using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

// Two quads side by side filling the viewport at z 0 with normal +z; every vertex of the left quad carries one
// scalar, every vertex of the right quad another.
class TwoScalarsSource : public IGeometrySource
{
public:
    // The values are stored as given; mapping them into the ramp's 0 to 1 range is left to the
    // material's offset and scale.
    TwoScalarsSource(float i_left, float i_right) : m_left(i_left), m_right(i_right) {}

    GeometryType GetGeometryType() const override { return GeometryType::Triangles; }
    // No vertex is shared between triangles, so the counts below follow directly: two quads of two
    // triangles make 4 primitives and 12 vertices.
    bool HasSharedVertices() const override { return false; }
    std::size_t GetUniqueVertexCount() const override { return 12; }
    std::size_t GetPrimitiveCount() const override { return 4; }
    Flags<VertexAttribute> GetAvailableVertexData() const override { return P | N | S; }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }

    // Delivers everything in a single call and leaves the progress object unused. The returned
    // counts must agree with GetUniqueVertexCount and GetPrimitiveCount.
    GeometryLoadingProgress GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>&,
                                        GeometrySink const& i_sink) const override
    {
        // Two triangles, both counter-clockwise seen from +z, covering x from 0 to 1 and y from -1
        // to 1.
        float const corners[6][2] = {{0, -1}, {1, -1}, {1, 1}, {0, -1}, {1, 1}, {0, 1}};
        auto positions = i_sink.GetPosition3D().begin();
        auto normals = i_sink.GetNormal().begin();
        auto scalars = i_sink.GetScalar().begin();
        for (int quad = 0; quad < 2; ++quad)
            for (auto const& corner : corners) {
                // Quad 0 is moved to x from -1 to 0 and quad 1 stays at 0 to 1, so they meet in
                // the middle of the viewport, exactly where ExpectHalves changes its expected
                // colour.
                positions.Write({float(quad - 1) + corner[0], corner[1], 0.0f});
                normals.Write({0.0f, 0.0f, 1.0f});
                // The scalar sink can be empty, and writing is skipped then. Positions and normals
                // have no such check, so this source relies on each load asking for both.
                if (!i_sink.GetScalar().IsEmpty())
                    scalars.Write(quad == 0 ? m_left : m_right);
            }
        return GeometryLoadingProgress(12, 4);
    }

private:
    float m_left;
    float m_right;
};

// Channel values 0 to 255, with the alpha.
using Expected = std::array<float, 4>;

// Expects i_size rows of i_size pixels. A fatal assertion leaves only this function, so the first
// wrong pixel ends the comparison while the calling test goes on with its next case.
void ExpectHalves(std::vector<Rgba> const& i_pixels, unsigned long i_size, Expected const& i_left,
                  Expected const& i_right)
{
    for (unsigned long row = 0; row < i_size; ++row)
        for (unsigned long column = 0; column < i_size; ++column) {
            // For a size of 8, columns 0 to 3 belong to the left half and 4 to 7 to the right. An
            // image of one colour is checked by passing the same value twice.
            Expected const& expected = column < i_size / 2 ? i_left : i_right;
            // The tolerance of 1 absorbs rounding to whole bytes, which expected values such as
            // 191.5 could not match exactly.
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_LE(std::abs(float(i_pixels[row * i_size + column][channel]) - expected[channel]), 1.0f)
                    << "column " << column << " channel " << channel;
        }
}

// Adds to the offscreen fixture a resource library, small in-memory textures and the clipping
// plane that the tests share.
class MappedPhongProgramsGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the library is created from mp_device.
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
    }
    // Cached textures go while the context is still current.
    void TearDown() override
    {
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    // Copies the bytes into an array that the image source then owns. The row length is derived
    // from the total, so the byte count must be a multiple of a nonzero height: a 2 by 2 RGBA8
    // image has 16 bytes and therefore 8 per row.
    static Texture2DReferenceBase<true> Image(KnownPixelFormat i_format, unsigned long i_width, unsigned long i_height,
                                              std::vector<unsigned char> const& i_pixel_bytes)
    {
        std::size_t const bytes = i_pixel_bytes.size();
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        std::copy(i_pixel_bytes.begin(), i_pixel_bytes.end(), pixels.get());
        return Texture2DReferenceBase<true>(
            std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(i_width, i_height), false, i_format,
                                                                 std::move(pixels), bytes, bytes / i_height),
            false);
    }

    // Texel i is (i, 255 - i, 128, 255): at s the ramp reads (255 s, 255 (1 - s), 128) within a texel.
    static Texture2DReferenceBase<true> Ramp()
    {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < 256; ++i)
            bytes.insert(bytes.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 128, 255});
        return Image(KnownPixelFormat::RGBA8, 256, 1, bytes);
    }

    // Computes the expected pixel for ramp position i_s. The added light is in units of 0 to 255
    // and joins before the output scale, and the sum is capped at 255; alpha depends on opacity
    // alone. For s 0.25 with 63.75 added, red is 127.5, green reaches 255 and blue is 191.75.
    static Expected RampAt(float i_s, float i_added, float i_output_scale, float i_opacity)
    {
        auto const channel = [&](float i_value) { return std::min(255.0f, (i_value + i_added) * i_output_scale); };
        return {channel(255.0f * i_s), channel(255.0f * (1.0f - i_s)), channel(128.0f), 255.0f * i_opacity};
    }

    // A viewport-filling quad facing the viewer, with normals and texture coordinates.
    std::shared_ptr<IGeometryBuffer> TexturedQuad()
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        // Texture coordinates run from (0, 0) at the lower left to (1, 1) at the upper right. The
        // images drawn on this quad have four equal texels, so filtering and orientation do not
        // affect the result.
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(-1, -1, 0), 0, 0}, {Point<float, 3>(1, -1, 0), 1, 0},
                                                 {Point<float, 3>(1, 1, 0), 1, 1}, {Point<float, 3>(-1, 1, 0), 0, 1}),
                     P | N | T);
        return buffer;
    }

    // Passed to each run. It depends on the device and the current context, which sets its place
    // in SetUp and TearDown.
    std::shared_ptr<ResourceLibrary> mp_resources;
    // The plane x = 0 with its normal along +x, so the positive side is the right half of the
    // viewport.
    Plane<float> const m_rightHalf{1.0f, 0.0f, 0.0f, 0.0f};
};

// Chooses offsets and scales that expose the order of the two steps. With offset 0.25 and scale
// 0.5, scalar 0.25 maps to (0.25 + 0.25) * 0.5 = 0.25 and 0.75 maps to 0.5; scaling first would
// give 0.375 and 0.625 instead.
TEST_F(MappedPhongProgramsGLTest, ScalarsLookUpTheRampAtOffsetThenScale)
{
    auto const quad = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    quad->Load(TwoScalarsSource(0.25f, 0.75f), P | N | S);
    struct Case
    {
        char const* name;
        // Used for both the program and the light setup, since a program is built for a fixed
        // number of lights.
        std::size_t lights;
        float offset;
        float scale;
        float opacity;
        // Multiplies the colour channels but not alpha, while opacity does the reverse. The faded
        // case sets both to 0.5: its left half expects red 31.875 and alpha 127.5.
        float outputScale;
        Expected left;
        Expected right;
    };
    // The one light shines along the normal onto a diffuse colour of 0.25 and no specular colour.
    Case const cases[] = {
        {"new material", 0, 0.0f, 1.0f, 1.0f, 1.0f, RampAt(0.25f, 0, 1, 1), RampAt(0.75f, 0, 1, 1)},
        {"offset 0.25 then scale 0.5", 0, 0.25f, 0.5f, 1.0f, 1.0f, RampAt(0.25f, 0, 1, 1), RampAt(0.5f, 0, 1, 1)},
        {"offset 0.5 then scale 0.5", 0, 0.5f, 0.5f, 1.0f, 1.0f, RampAt(0.375f, 0, 1, 1), RampAt(0.625f, 0, 1, 1)},
        {"faded and scaled", 0, 0.0f, 1.0f, 0.5f, 0.5f, RampAt(0.25f, 0, 0.5f, 0.5f), RampAt(0.75f, 0, 0.5f, 0.5f)},
        {"one light", 1, 0.0f, 1.0f, 1.0f, 1.0f, RampAt(0.25f, 63.75f, 1, 1), RampAt(0.75f, 63.75f, 1, 1)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const program = ScalarPhongDrawingProgram::Create(mp_device, c.lights);
        auto const material = ScalarPhongMaterialDescription::Create();
        material->SetTexture1D(Ramp());
        material->SetScalarOffset(c.offset);
        material->SetScalarScale(c.scale);
        material->SetOpacity(c.opacity);
        material->SetOutputScale(c.outputScale);
        // Matters only in the case with a light, where 0.25 * 255 = 63.75 is added to every
        // channel on top of the ramp colour.
        material->SetDiffuseColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
        material->SetSpecularColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        auto const lights = Lights(c.lights);
        ExpectHalves(Render([&] { program->Run(quad, mp_resources, *material, *lights); }), c_size, c.left, c.right);
    }
}

// The left quad is cut away completely, so its pixels keep the cleared value of zero, alpha
// included. The right half must look as it does in an unclipped run, with scalar 0.75 giving
// (191.25, 63.75, 128).
TEST_F(MappedPhongProgramsGLTest, ClippedScalarRunKeepsThePositiveSide)
{
    auto const quad = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    quad->Load(TwoScalarsSource(0.25f, 0.75f), P | N | S);
    auto const program = ScalarPhongDrawingProgram::Create(mp_device, 0);
    auto const material = ScalarPhongMaterialDescription::Create();
    material->SetTexture1D(Ramp());
    auto const pixels = Render([&] { program->Run(quad, m_rightHalf, mp_resources, *material, *Lights(0)); });
    ExpectHalves(pixels, c_size, {0, 0, 0, 0}, RampAt(0.75f, 0, 1, 1));
}

// Here the texture replaces the diffuse colour, whereas the scalar program's ramp replaces the
// ambient one. That is why a texture has no effect without lights in these cases, though the ramp
// still shows.
TEST_F(MappedPhongProgramsGLTest, TextureTakesThePlaceOfTheDiffuseColour)
{
    auto const grey = Image(KnownPixelFormat::Grayscale8, 2, 2, {64, 64, 64, 64});
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {51, 102, 153, 255});
    auto const colour = Image(KnownPixelFormat::RGBA8, 2, 2, rgba);
    struct Case
    {
        char const* name;
        std::size_t lights;
        Texture2DReferenceBase<true> texture;
        Color diffuse;
        float opacity;
        float outputScale;
        Expected expected;
    };
    // The default material: ambient 0.25 (63.75), specular 0.25 under a head-on light; the red channel of the
    // grey texture, 64, stands for all three.
    Color const defaultDiffuse = TexturedPhongMaterialDescription::Create()->GetDiffuseColor();
    // With one light the grey sum is 63.75 + 64 + 63.75 = 191.5, and a red diffuse colour leaves
    // it unchanged. For the coloured texture, blue would be 63.75 + 153 + 63.75 = 280.5 and is
    // capped at 255. Without lights only the ambient 63.75 remains, which an output scale of 0.8
    // turns into 51.
    Case const cases[] = {
        {"grey, one light", 1, grey, defaultDiffuse, 1.0f, 1.0f, {191.5f, 191.5f, 191.5f, 255.0f}},
        {"grey, one light, red diffuse colour",
         1,
         grey,
         Color(1, 0, 0, 1),
         1.0f,
         1.0f,
         {191.5f, 191.5f, 191.5f, 255.0f}},
        {"colour, one light", 1, colour, defaultDiffuse, 1.0f, 1.0f, {178.5f, 229.5f, 255.0f, 255.0f}},
        {"grey, no lights", 0, grey, defaultDiffuse, 1.0f, 1.0f, {63.75f, 63.75f, 63.75f, 255.0f}},
        {"colour, no lights, faded and scaled", 0, colour, defaultDiffuse, 0.5f, 0.8f, {51.0f, 51.0f, 51.0f, 127.5f}},
    };
    auto const quad = TexturedQuad();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const program = TexturedPhongMaterialDrawingProgram::Create(mp_device, c.lights);
        auto const material = TexturedPhongMaterialDescription::Create();
        material->SetTexture(c.texture);
        material->SetDiffuseColor(c.diffuse);
        material->SetOpacity(c.opacity);
        material->SetOutputScale(c.outputScale);
        auto const lights = Lights(c.lights);
        ExpectHalves(Render([&] { program->Run(quad, mp_resources, *material, *lights); }), c_size, c.expected,
                     c.expected);
    }
}

// Repeats the grey, one-light case with the clipping plane, leaving the material's other values at
// their defaults. The right half must keep the lit 191.5 and the left half stays at zero.
TEST_F(MappedPhongProgramsGLTest, ClippedTexturedRunKeepsThePositiveSide)
{
    auto const program = TexturedPhongMaterialDrawingProgram::Create(mp_device, 1);
    auto const material = TexturedPhongMaterialDescription::Create();
    material->SetTexture(Image(KnownPixelFormat::Grayscale8, 2, 2, {64, 64, 64, 64}));
    auto const quad = TexturedQuad();
    auto const pixels = Render([&] { program->Run(quad, m_rightHalf, mp_resources, *material, *Lights(1)); });
    ExpectHalves(pixels, c_size, {0, 0, 0, 0}, {191.5f, 191.5f, 191.5f, 255.0f});
}

} // namespace
