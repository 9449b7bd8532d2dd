/*
 * Casts rays through small volumes with the DVR program and compares the resulting pixels with a
 * composited colour calculated by the base fixture. Cast supplies constant entry and exit depths,
 * so the rays of one image all cross the same part of the box and one expected colour serves for
 * many pixels. The tests vary the step factor, the ray length and the reflection switch.
 */
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include "RaycastRenderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

class DVRDrawingProgramGLTest : public VekGfxTests::RaycastRenderTest
{
protected:
    // Builds a program for 0 lights and draws one quad over the whole target. The drawing happens
    // inside the callback given to Render, which returns the pixels.
    std::vector<Rgba> Cast(std::shared_ptr<Texture3D> const& i_volume, Rgba const& i_color, float i_entry, float i_exit,
                           bool i_reflection, double i_factor)
    {
        auto const program = DVRDrawingProgram::Create(mp_device, 0);
        auto const transfer = Transfer(i_color);
        auto const entry = ClearedDepthTexture(i_entry);
        auto const exit = ClearedDepthTexture(i_exit);
        auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
        auto const lighting = LightingSetupDescription::Create();
        return Render([&] {
            program->Run(quad, i_volume, transfer, entry, exit, ModelToTexture(), Box(), i_reflection, i_factor,
                         *lighting);
        });
    }
};

TEST_F(DVRDrawingProgramGLTest, ConstantVolumeGivesTheClosedFormOfFrontToBackCompositing)
{
    Rgba const color{200, 100, 50, 60};
    auto const volume = ConstantVolume(100);
    // Entry and exit window depths 0.25 and 0.75: half the cube.
    for (double const factor : {1.0, 0.5}) {
        SCOPED_TRACE(factor);
        // The expected colour is worked out anew for each factor, because the step size takes part
        // in the compositing.
        auto const expected = Composite(color, 1.0f, 0.25f, 0.75f, factor);
        for (Rgba const& pixel : Cast(volume, color, 0.25f, 0.75f, false, factor))
            ExpectNear(expected, pixel, 2.0f);
    }
}

TEST_F(DVRDrawingProgramGLTest, EqualEntryAndExitDepthsGiveNothing)
{
    // The transfer colour is fully opaque, so even a single sample taken on a ray of no length
    // would show up in the pixel.
    for (Rgba const& pixel : Cast(ConstantVolume(100), Rgba{200, 100, 50, 255}, 0.5f, 0.5f, false, 1.0))
        EXPECT_EQ((Rgba{0, 0, 0, 0}), pixel);
}

TEST_F(DVRDrawingProgramGLTest, ReflectionWithoutLightsDarkensByTheGradientWeight)
{
    Rgba const color{200, 100, 50, 60};
    auto const volume = RampVolume();
    struct Case
    {
        char const* name;
        bool reflection;
        // The factor on the transfer colour handed to Composite: 1 leaves it as it is, and with
        // reflection but no lights it falls to 1 minus the gradient weight.
        float shading;
        // The rasteriser's 8-bit filter weights make the gradient, taken over 0.04 of a voxel, coarse.
        float tolerance;
    };
    Case const cases[] = {{"reflection off keeps the transfer colour", false, 1.0f, 2.0f},
                          {"reflection on, no lights", true, 1.0f - RampShadingWeight(), 4.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const expected = Composite(color, c.shading, 0.25f, 0.75f, 0.5);
        auto const pixels = Cast(volume, color, 0.25f, 0.75f, c.reflection, 0.5);
        // The columns whose gradient samples stay clear of the clamped border.
        for (unsigned long row = 0; row < c_size; ++row)
            for (unsigned long column = 1; column + 1 < c_size; ++column)
                ExpectNear(expected, pixels[row * c_size + column], c.tolerance);
    }
}

} // namespace
