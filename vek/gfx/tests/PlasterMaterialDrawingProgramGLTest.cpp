/*
 * Draws a quad facing the viewer with the plaster program on a real GL context and compares every
 * pixel with a colour worked out by hand. Each case is rendered through both overloads of Run,
 * with and without a plane, and both must give the same result.
 */
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDrawingProgram.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vek;

class PlasterMaterialDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the library was made from mp_device, so it is let go before the
        // base class tears down.
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
};

TEST_F(PlasterMaterialDrawingProgramGLTest, LightAndViewerAlongTheNormalGiveTheOrenNayarA)
{
    auto const white = PlasterMaterialDescription::Create();
    auto const faded = PlasterMaterialDescription::Create();
    faded->SetOpacity(0.5f);
    auto const headOn = LightingSetupDescription::Create();
    headOn->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
    auto const none = LightingSetupDescription::Create();
    struct Case
    {
        char const* name;
        std::size_t lights;
        // The references point to objects owned by the shared pointers above, which outlive the
        // table.
        LightingSetupDescription const& lighting;
        PlasterMaterialDescription const& plaster;
        // Expected values are in 8 bits per channel: 0.84375 * 255 = 215.2 is stored as 215, and
        // an opacity of 0.5 gives 127.5, stored as 128.
        VekGfxTests::Rgba expected;
    };
    // A = 1 - 0.5 * 0.15 / (0.15 + 0.33) = 0.84375; both projections on the surface's plane are empty.
    Case const cases[] = {{"white light along the normal", 1, *headOn, *white, {215, 215, 215, 255}},
                          {"no lights: black ambient, the opacity as alpha", 0, *none, *faded, {0, 0, 0, 128}}};
    auto const quad = FacingQuad(true);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A program is built for a fixed number of lights, so each case needs its own, matching
        // its setup.
        auto const program = PlasterMaterialDrawingProgram::Create(mp_device, c.lights);
        ExpectEveryPixel(Render([&] { program->Run(quad, mp_resources, c.plaster, c.lighting); }), c.expected);
        ExpectEveryPixel(Render([&] {
                             program->Run(quad, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), mp_resources, c.plaster,
                                          c.lighting);
                         }),
                         c.expected);
    }
}

} // namespace
