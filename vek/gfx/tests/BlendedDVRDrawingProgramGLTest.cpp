/*
 * Renders a full-screen blended raycast for each of two blend values and compares every pixel with
 * one expected colour. The volumes and depth textures are constant, so the whole image should be
 * uniform. A blend value of 0 must show the first transfer colour alone, 255 the second alone.
 */
#include "vek/gfx/BlendedDVRDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include "RaycastRenderTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

using BlendedDVRDrawingProgramGLTest = VekGfxTests::RaycastRenderTest;

TEST_F(BlendedDVRDrawingProgramGLTest, BlendVolumeZeroSelectsTheFirstTransferFunctionAndFullTheSecond)
{
    auto const program = BlendedDVRDrawingProgram::Create(mp_device, 0);
    Rgba const first{200, 100, 50, 60};
    Rgba const second{0, 0, 255, 255};
    auto const transfer0 = Transfer(first);
    auto const transfer1 = Transfer(second);
    auto const volume = ConstantVolume(100);
    // Entry at 0.25 and exit at 0.75 limit the ray to the middle half of the depth range;
    // Composite gets the same two limits for the expected colour.
    auto const entry = ClearedDepthTexture(0.25f);
    auto const exit = ClearedDepthTexture(0.75f);
    auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    auto const lighting = LightingSetupDescription::Create();
    struct Case
    {
        unsigned char blend;
        std::array<float, 4> expected;
    };
    // An opaque second colour ends the march at its first sample.
    Case const cases[] = {{0, Composite(first, 1.0f, 0.25f, 0.75f, 1.0)}, {255, {0.0f, 0.0f, 255.0f, 255.0f}}};
    for (Case const& c : cases) {
        // The cast makes the trace print a number instead of a character.
        SCOPED_TRACE(int(c.blend));
        auto const blend = ConstantVolume(c.blend);
        auto const pixels = Render([&] {
            program->Run(quad, volume, transfer0, transfer1, blend, entry, exit, ModelToTexture(), Box(), false, 1.0,
                         *lighting);
        });
        for (Rgba const& pixel : pixels)
            ExpectNear(c.expected, pixel, 2.0f);
    }
}

} // namespace
