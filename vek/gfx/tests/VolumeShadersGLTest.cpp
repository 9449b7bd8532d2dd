/*
 * Renders the ray casting and thickness fragment shaders offscreen and compares the pixels with
 * values computed on the CPU. Inputs are synthetic: volumes and textures vary along the columns at
 * most, so a pixel's expected colour follows from its column. Entry and exit depths come from
 * uniform textures, which gives all rays of a frame the same length. Composite repeats the
 * shader's march for a single sample colour, and the tests scale its result by 255 before
 * comparing. Textures are bound in the order of the unit numbers passed to the shader
 * configuration, and the binding has to outlive the draw.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/shaders/CalculateThicknessFragmentShader.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/SingleDrawingProgram.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include "ColumnVolumeSource.h"
#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::Rgba;

unsigned long const c_n = 8;

// Columns 0 to 7 give 20 to 230. A column 8 would give 260 and wrap in the cast, so c_n cannot
// grow without a flatter ramp. The tests evaluate this by pixel column, which requires one voxel
// column per pixel column.
unsigned char Ramp(unsigned long i_column)
{
    return static_cast<unsigned char>(20 + 30 * i_column);
}

// The transfer function's red rises linearly with the value, green falls, blue is 0; alpha is fixed.
struct Transfer
{
    unsigned char alpha;
    float Red(float i_value) const { return i_value; }
    float Green(float i_value) const { return 1.0f - i_value; }
};

class VolumeShadersGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    // Fills a square RGBA8 image in which all rows are alike, with tightly packed rows of c_size *
    // 4 bytes. Channel values are cast to bytes without clamping, so the callback must stay within
    // 0 to 255.
    std::shared_ptr<Texture2D> Texture(std::function<Rgba(unsigned long)> const& i_column)
    {
        std::size_t const bytes = c_size * c_size * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 0; column < c_size; ++column)
                for (int channel = 0; channel < 4; ++channel)
                    pixels[(row * c_size + column) * 4 + channel] =
                        static_cast<unsigned char>(i_column(column)[channel]);
        MemoryImageSource<unsigned char[]> const source(SizePixels(c_size, c_size), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, c_size * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    std::shared_ptr<Texture2D> TransferTexture(Transfer const& i_transfer)
    {
        return Texture([&](unsigned long i_column) {
            // Evaluates the functions at texel centres. Since they are linear, interpolating
            // between two texels gives the same result as Red and Green at the sampled value, up
            // to rounding to 8 bits.
            float const s = (float(i_column) + 0.5f) / float(c_size);
            return Rgba{int(std::lround(255 * i_transfer.Red(s))), int(std::lround(255 * i_transfer.Green(s))), 0,
                        i_transfer.alpha};
        });
    }

    // Depth travels in the red channel, so 64 stands for 64 / 255, about 0.25, along the whole
    // image.
    std::shared_ptr<Texture2D> Depth(int i_red)
    {
        return Texture([&](unsigned long) { return Rgba{i_red, 0, 0, 255}; });
    }

    std::shared_ptr<Texture3D> Volume(std::function<unsigned char(unsigned long)> i_value)
    {
        return Texture3D::Create(mp_device,
                                 VekGfxTests::ColumnVolumeSource(SizeVoxels(c_n, c_n, c_n), std::move(i_value)), false);
    }
};

// From normalized device coordinates to texture coordinates of the volume filling the view.
Matrix<float> const c_canViewToTexture = Matrix<float>::Translate(0.5f, 0.5f, 0.5f) * Matrix<float>::Scale(0.5f);
// Step length in texture coordinates. The ray from 64 to 191 is 127 / 255 = 0.498 long, which
// makes ten steps after rounding up.
float const c_volumeShadersGLStep = 0.05f;
// The same step as a physical length, used as the exponent that adapts the opacity to the sampling
// distance.
float const c_stepMm = 0.5f;
int const c_entry = 64;
int const c_exit = 191;

// Colour premultiplied by alpha, in the range 0 to 1.
struct VolumeShadersGLExpected
{
    float red, green, alpha;
};

// Front-to-back compositing of the same sample along the whole ray, as the shader does it.
VolumeShadersGLExpected Composite(float i_red, float i_green, float i_alpha, int i_entry = c_entry, int i_exit = c_exit)
{
    // The difference in depth equals the length in texture coordinates because the rays run
    // straight along z through a volume that fills the view. Equal entry and exit give zero steps
    // and a fully transparent result.
    float const maxT = std::abs(float(i_exit - i_entry)) / 255.0f;
    int const steps = int(std::ceil(maxT / c_volumeShadersGLStep));
    // Alpha 60 / 255 becomes 1 - sqrt(0.765), about 0.126 per step; ten steps accumulate to 0.74,
    // or 188 of 255. An alpha of 1 stays 1.
    float const a = 1.0f - std::pow(1.0f - i_alpha, c_stepMm);
    VolumeShadersGLExpected dst{0, 0, 0};
    for (int i = 0; i < steps; ++i) {
        // Red and green weigh the sample by what is still transparent, so alpha has to be updated
        // after them.
        dst.red += (1 - dst.alpha) * a * i_red;
        dst.green += (1 - dst.alpha) * a * i_green;
        dst.alpha += (1 - dst.alpha) * a;
        // Early ray termination. An opaque first sample stops here after one step, while alpha 60
        // does not reach the limit within ten.
        if (dst.alpha > 0.95f)
            break;
    }
    return dst;
}

TEST_F(VolumeShadersGLTest, RayCastingMatchesFrontToBackCompositing)
{
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    // The light count is an argument of the shader itself, not of its configuration, so each count
    // needs its own program.
    auto const dvr = [&](int i_lights) {
        return SingleDrawingProgram<PassThroughVertexShader, DVRFragmentShader, NoModifier>::Create(
            mp_device,
            CreateProgramBlueprint(PassThroughVertexShader(VertexAttribute::Position3D), DVRFragmentShader(i_lights)));
    };
    auto const dvr0 = dvr(0);
    auto const dvr1 = dvr(1);
    auto const noLights = LightingSetupDescription::Create();
    auto const oneLight = LightingSetupDescription::Create();
    // The direction has unit length (0.36 + 0.64 = 1), so its x component is directly the cosine
    // used below.
    oneLight->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.6f, 0.0f, 0.8f)));
    auto const constant = Volume([](unsigned long) { return static_cast<unsigned char>(128); });
    auto const ramp = Volume(Ramp);
    Transfer const translucent{60};
    Transfer const opaque{255};
    // The ramp rises by 30 per voxel, 240 / 255 per texture-coordinate unit: the shading weight is
    // 0.5 * 0.25 * |grad|, and the one light meets the normal (-1, 0, 0) at |cos| 0.6.
    float const weight = 0.5f * 0.25f * 240.0f / 255.0f;

    struct Case
    {
        char const* name;
        std::shared_ptr<Texture3D> volume;
        Transfer transfer;
        int entry;
        // Switches the gradient shading on. With it on and no lights, the weighted share of the
        // colour is lost rather than left unshaded.
        bool reflection;
        int lights;
        float shading; // factor on the transfer colour
        // Shaded cases allow more: the rasteriser's 8-bit filter weights make the gradient, taken over 0.04 of a
        // voxel, coarse.
        float tolerance;
    };
    Case const cases[] = {
        {"constant", constant, translucent, c_entry, false, 0, 1.0f, 1.5f},
        {"ramp", ramp, translucent, c_entry, false, 0, 1.0f, 1.5f},
        {"ramp, shaded by one light", ramp, translucent, c_entry, true, 1, 1.0f - weight + weight * 0.6f, 4.0f},
        {"ramp, shaded without lights", ramp, translucent, c_entry, true, 0, 1.0f - weight, 4.0f},
        {"entry at the exit", ramp, translucent, c_exit, false, 0, 1.0f, 0.5f},
        {"opaque stops at the first sample", ramp, opaque, c_entry, false, 0, 1.0f, 1.5f},
    };
    // Shared by all cases, which vary the ray length through the entry depth alone.
    auto const exit = Depth(c_exit);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const transfer = TransferTexture(c.transfer);
        auto const entry = Depth(c.entry);
        auto const pixels = Render([&] {
            // The list order has to match the units 0 to 3 given to the configuration: volume,
            // transfer function, entry, exit. The binding is a local of the callback, so it lasts
            // until the draw below has been issued.
            ScopedTextureBinding const binding(*mp_state, {{&c.volume->GetInternalTexture(), {}},
                                                           {&transfer->GetInternalTexture(), {}},
                                                           {&entry->GetInternalTexture(), {}},
                                                           {&exit->GetInternalTexture(), {}}});
            DVRFragmentShader::ConfigurationType const configuration(0, 1, 2, 3, c_canViewToTexture, Matrix<float>(),
                                                                     c_volumeShadersGLStep, c_stepMm, c.reflection,
                                                                     c.lights == 0 ? *noLights : *oneLight);
            (c.lights == 0 ? dvr0 : dvr1)->Run(quad, NoConfiguration(), configuration, NoConfiguration());
        });
        // The columns whose gradient samples stay clear of the clamped border.
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 1; column + 1 < c_size; ++column) {
                // The value the ray meets at all its samples: neither volume changes along z, so a
                // single value describes the whole ray.
                float const value = (c.volume == constant ? 128.0f : float(Ramp(column))) / 255.0f;
                VolumeShadersGLExpected const e =
                    Composite(c.shading * c.transfer.Red(value), c.shading * c.transfer.Green(value),
                              c.transfer.alpha / 255.0f, c.entry);
                Rgba const& pixel = pixels[row * c_size + column];
                // Tolerances are in 8-bit steps, since the expected value is scaled to 255 first.
                EXPECT_LE(std::abs(pixel[0] - 255 * e.red), c.tolerance) << "column " << column << " row " << row;
                EXPECT_LE(std::abs(pixel[1] - 255 * e.green), c.tolerance) << "column " << column << " row " << row;
                EXPECT_EQ(0, pixel[2]);
                // Shading scales the colour but not the opacity, so alpha keeps the tight
                // tolerance in the shaded cases too.
                EXPECT_LE(std::abs(pixel[3] - 255 * e.alpha), 1.0f) << "column " << column << " row " << row;
            }
    }
}

TEST_F(VolumeShadersGLTest, BlendedRayCastingPicksTheTransferFunctionByTheBlendVolume)
{
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const program = SingleDrawingProgram<PassThroughVertexShader, BlendedDVRFragmentShader, NoModifier>::Create(
        mp_device,
        CreateProgramBlueprint(PassThroughVertexShader(VertexAttribute::Position3D), BlendedDVRFragmentShader(0)));
    auto const noLights = LightingSetupDescription::Create();
    auto const ramp = Volume(Ramp);
    Transfer const first{60};
    auto const transfer0 = TransferTexture(first);
    // Opaque blue contrasts with the first transfer function, whose blue is 0, so a pixel shows
    // which of the two was used.
    auto const transfer1 = Texture([](unsigned long) { return Rgba{0, 0, 255, 255}; });
    auto const entry = Depth(c_entry);
    auto const exit = Depth(c_exit);
    // The two ends of the blend range: 0 must select the first transfer function alone, 255 the
    // second alone.
    for (int blend : {0, 255}) {
        SCOPED_TRACE(blend);
        auto const blendVolume = Volume([&](unsigned long) { return static_cast<unsigned char>(blend); });
        auto const pixels = Render([&] {
            // Two more textures than in the plain shader sit between volume and depths, so entry
            // and exit move to units 4 and 5.
            ScopedTextureBinding const binding(*mp_state, {{&ramp->GetInternalTexture(), {}},
                                                           {&transfer0->GetInternalTexture(), {}},
                                                           {&transfer1->GetInternalTexture(), {}},
                                                           {&blendVolume->GetInternalTexture(), {}},
                                                           {&entry->GetInternalTexture(), {}},
                                                           {&exit->GetInternalTexture(), {}}});
            BlendedDVRFragmentShader::ConfigurationType const configuration(0, 1, 2, 3, 4, 5, c_canViewToTexture,
                                                                            Matrix<float>(), c_volumeShadersGLStep,
                                                                            c_stepMm, false, *noLights);
            program->Run(quad, NoConfiguration(), configuration, NoConfiguration());
        });
        // Border columns are included, unlike in the test above, because shading is off and no
        // gradient is taken. One row is enough, as the inputs are the same in all rows.
        for (unsigned long column = 0; column < c_size; ++column) {
            Rgba const& pixel = pixels[3 * c_size + column];
            float const value = float(Ramp(column)) / 255.0f;
            if (blend == 0) {
                VolumeShadersGLExpected const e = Composite(first.Red(value), first.Green(value), 60 / 255.0f);
                EXPECT_LE(std::abs(pixel[0] - 255 * e.red), 1.5f) << column;
                EXPECT_LE(std::abs(pixel[1] - 255 * e.green), 1.5f) << column;
                EXPECT_LE(std::abs(pixel[3] - 255 * e.alpha), 1.0f) << column;
            } else {
                // An opaque blue sample ends the march at once.
                EXPECT_EQ((Rgba{0, 0, 255, 255}), pixel) << column;
            }
        }
    }
}

TEST_F(VolumeShadersGLTest, ThicknessIsTheDepthDifferenceOverTheFalloff)
{
    // The quad passes texture coordinates along, with which the shader looks up the back face
    // depth.
    auto const program =
        SingleDrawingProgram<PassThroughVertexShader, CalculateThicknessFragmentShader, NoModifier>::Create(
            mp_device, CreateProgramBlueprint(PassThroughVertexShader(VertexAttribute::TextureCoords2D),
                                              CalculateThicknessFragmentShader()));
    // With the identity as inverse projection the view depth is the normalized device depth: the front face
    // lies at 0.5.
    auto const front = Quad(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f);
    // The back face depth comes from the texture's red channel, the front face depth from the quad
    // drawn.
    struct Case
    {
        char const* name;
        int backRed;
        float falloff;
        float expected;
    };
    // Red 64 maps from 0..1 to the device range as 64 / 255 * 2 - 1 = -0.498, which puts the back
    // face 0.998 behind the front face at 0.5.
    float const slab = 0.5f - (64.0f / 255.0f * 2.0f - 1.0f);
    // Red 255 lies at 1.0, nearer than 0.5, so the negative difference is clamped to 0. Falloff
    // 0.5 gives 0.998 / 0.5, about 2, clamped to 1. Falloff 2 gives 0.499, a pixel value near 127.
    Case const cases[] = {{"back face nearer", 255, 1.0f, 0.0f},
                          {"beyond the falloff", 64, 0.5f, 1.0f},
                          {"within the falloff", 64, 2.0f, slab / 2.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const back = Depth(c.backRed);
        auto const pixels = Render([&] {
            ScopedTextureBinding const binding(*mp_state, back->GetInternalTexture());
            program->Run(front, NoConfiguration(), {c.falloff, Matrix<float>(), 0}, NoConfiguration());
        });
        // Thickness is written to all four channels alike, so alpha is checked against the same
        // value as the colour.
        for (Rgba const& pixel : pixels)
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_LE(std::abs(pixel[channel] - 255 * c.expected), 1.0f);
    }
}

} // namespace
