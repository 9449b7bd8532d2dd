/*
 * Renders a quad with the tooth program and compares the pixels with lighting sums worked out by
 * hand, first plain and then with a thickness texture that darkens the result. The fixture
 * supplies a grey tooth, a white light of a chosen direction and textures split into two colours
 * at a column. A wrapper that reports a smaller working size shows that the screen is spread over
 * the used part of a texture, not over its whole allocation. A program is created for a fixed
 * number of lights and is run with a setup of that number.
 */
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/ToothMaterialDrawingProgram.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

// A texture that reports a smaller working size than the one it wraps, as render targets kept larger than the
// view do.
class WorkingPart : public ITexture2D
{
public:
    WorkingPart(std::shared_ptr<Texture2D> ip_texture, SizePixels const& i_working)
        : mp_texture(std::move(ip_texture)), m_working(i_working)
    {
    }
    std::shared_ptr<Device> GetDevice() const override { return mp_texture->GetDevice(); }
    KnownPixelFormat GetFormat() const override { return mp_texture->GetFormat(); }
    TextureType GetTextureType() const override { return TextureType::Texture2D; }
    // GL texture, name and allocation size come from the wrapped texture, so a program binds the
    // very same texture and can set the smaller working size against the true allocation.
    GLTexture& GetInternalTexture() const override { return mp_texture->GetInternalTexture(); }
    // Returned as given to the constructor, which does not compare it with the allocation; the
    // caller has to keep it within those bounds.
    SizePixels GetWorkingSize() const override { return m_working; }
    SizePixels GetAllocationSize() const override { return mp_texture->GetAllocationSize(); }
    std::uint32_t GetName() const override { return mp_texture->GetName(); }

private:
    std::shared_ptr<Texture2D> mp_texture;
    SizePixels m_working;
};

class ToothMaterialDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
        // The tooth needs no device and so is made along with the fixture, while the library has
        // to wait for the base SetUp.
        mp_grey->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    void TearDown() override
    {
        // The library goes before the base takes down the device that it was created with.
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    static std::shared_ptr<LightingSetupDescription> WhiteLight(Vector<float, 3> const& i_direction)
    {
        // i_direction points from the surface towards the light: (0, 0, 1) lights the quad fully,
        // while (0, 0, -1) leaves only the ambient part.
        auto setup = LightingSetupDescription::Create();
        setup->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), i_direction));
        return setup;
    }

    // An RGBA8 texture whose left i_left_columns columns hold one colour and the others another.
    std::shared_ptr<Texture2D> Thickness(SizePixels const& i_size, unsigned long i_left_columns, Rgba const& i_left,
                                         Rgba const& i_right)
    {
        std::size_t const width = i_size.GetWidth();
        std::size_t const bytes = width * i_size.GetHeight() * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        // Pixels run row by row, so i % width is the column. At width 16 with 8 left columns,
        // pixel 17 is in column 1 and takes i_left, pixel 25 is in column 9 and takes i_right. If
        // i_left_columns equals the width, the whole texture has the left colour.
        for (std::size_t i = 0; i < bytes / 4; ++i)
            for (int channel = 0; channel < 4; ++channel)
                pixels[4 * i + channel] =
                    static_cast<unsigned char>((i % width < i_left_columns ? i_left : i_right)[channel]);
        MemoryImageSource<unsigned char[]> const image(i_size, false, KnownPixelFormat::RGBA8, std::move(pixels), bytes,
                                                       width * 4);
        return Texture2D::Create(mp_device, image, false);
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<ToothMaterialDescription> mp_grey = ToothMaterialDescription::Create();
};

// Tooth colour 0.5 keeps the sums below 1: ambient 0.175, diffuse 0.3, specular 0.1.
TEST_F(ToothMaterialDrawingProgramGLTest, PlainRunsMatchTheToothLighting)
{
    auto const black = ToothMaterialDescription::Create();
    black->SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    struct Case
    {
        char const* name;
        std::size_t lights;
        Vector<float, 3> direction;
        // Refers to the material held by mp_grey or black, so those owners must outlive the cases.
        ToothMaterialDescription const& tooth;
        int expected;
    };
    // Full light gives 0.575 * 255 = 146.6, hence 147, and ambient alone 0.175 * 255 = 44.6, hence
    // 45. The black tooth still shows 0.1 * 255 = 25.5, rounded to 26, because the highlight is
    // not multiplied by the tooth colour.
    Case const cases[] = {
        {"light from the viewer: ambient, diffuse and specular", 1, Vector<float, 3>(0.0f, 0.0f, 1.0f), *mp_grey, 147},
        {"grazing light: ambient and highlight", 1, Vector<float, 3>(1.0f, 0.0f, 0.0f), *mp_grey, 75},
        {"light from behind: ambient alone", 1, Vector<float, 3>(0.0f, 0.0f, -1.0f), *mp_grey, 45},
        {"black tooth keeps its specular highlight", 1, Vector<float, 3>(0.0f, 0.0f, 1.0f), *black, 26},
        {"no lights: ambient alone", 0, Vector<float, 3>(0.0f, 0.0f, 1.0f), *mp_grey, 45},
    };
    auto const quad = FacingQuad(true);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const program = ToothMaterialDrawingProgram::Create(mp_device, c.lights);
        // The setup must hold as many lights as the program was created for. With none, the
        // direction in the case has no effect.
        auto const lights = c.lights == 0 ? LightingSetupDescription::Create() : WhiteLight(c.direction);
        ExpectEveryPixel(Render([&] { program->Run(quad, mp_resources, c.tooth, *lights); }),
                         {c.expected, c.expected, c.expected, 255});
        // The clipped overload must give the same picture: the plane z = 0 may not discard a
        // single fragment of the quad.
        ExpectEveryPixel(
            Render([&] { program->Run(quad, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), mp_resources, c.tooth, *lights); }),
            {c.expected, c.expected, c.expected, 255});
    }
}

// 0.575 less the bias (0.025, 0.05, 0.1) where the thickness texture's red is 1.
TEST_F(ToothMaterialDrawingProgramGLTest, ThicknessRedDarkensBlueMostAndNothingElseCounts)
{
    Rgba const lit{147, 147, 147, 255};
    // Red is 0.55 * 255 = 140.25, green 0.525 * 255 = 133.9 and blue 0.475 * 255 = 121.1. Alpha
    // stays 255, as the bias leaves it alone.
    Rgba const scattered{140, 134, 121, 255};
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 1);
    auto const light = WhiteLight(Vector<float, 3>(0.0f, 0.0f, 1.0f));
    auto const quad = FacingQuad(true);
    struct Case
    {
        char const* name;
        Rgba texel;
        bool clipped;
        Rgba expected;
    };
    // The first two cases are complements: red alone brings the whole bias, and the other three
    // channels together bring none. The third shows that they add nothing on top of red either.
    Case const cases[] = {
        {"red 1", {255, 0, 0, 0}, false, scattered},
        {"red 0 with green, blue and alpha 1", {0, 255, 255, 255}, false, lit},
        {"every channel 1", {255, 255, 255, 255}, false, scattered},
        {"red 1, clipped by a plane through the quad", {255, 0, 0, 0}, true, scattered},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // All 4 columns count as left ones and both colours are equal, so the result cannot depend
        // on where a fragment samples.
        auto const thickness = Thickness(SizePixels(4, 4), 4, c.texel, c.texel);
        ExpectEveryPixel(Render([&] {
                             if (c.clipped)
                                 program->RunWithSubsurfaceScattering(quad, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f),
                                                                      mp_resources, *mp_grey, *light, thickness);
                             else
                                 program->RunWithSubsurfaceScattering(quad, mp_resources, *mp_grey, *light, thickness);
                         }),
                         c.expected);
    }
}

TEST_F(ToothMaterialDrawingProgramGLTest, FragmentsReadTheThicknessAtTheirScreenPosition)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 1);
    auto const light = WhiteLight(Vector<float, 3>(0.0f, 0.0f, 1.0f));
    auto const quad = FacingQuad(true);
    // Red 1 in the left half of a 16 x 8 texture.
    auto const texture = Thickness(SizePixels(16, 8), 8, {255, 0, 0, 255}, {0, 0, 0, 255});
    Rgba const lit{147, 147, 147, 255};
    Rgba const scattered{140, 134, 121, 255};

    // The whole texture in use: the screen's left half is darkened.
    auto const whole =
        Render([&] { program->RunWithSubsurfaceScattering(quad, mp_resources, *mp_grey, *light, texture); });
    // The colour changes at column 8 of 16, halfway across the texture, so each row of the picture
    // must change at c_size / 2. The pixels right beside the edge are checked too and may not show
    // a mixture.
    for (unsigned long row = 0; row < c_size; ++row) {
        std::vector<Rgba> const left(whole.begin() + row * c_size, whole.begin() + row * c_size + c_size / 2);
        std::vector<Rgba> const right(whole.begin() + row * c_size + c_size / 2, whole.begin() + (row + 1) * c_size);
        ExpectEveryPixel(left, scattered);
        ExpectEveryPixel(right, lit);
    }

    // Only the left 8 x 8 in use: it covers the whole screen.
    auto const part = std::make_shared<WorkingPart>(texture, SizePixels(8, 8));
    // The working width is 8 of 16, so the right edge of the screen must map to 0.5 of the texture
    // and not to 1. Mapping by the full allocation would leave the right half of the picture lit.
    ExpectEveryPixel(Render([&] { program->RunWithSubsurfaceScattering(quad, mp_resources, *mp_grey, *light, part); }),
                     scattered);
}

} // namespace
