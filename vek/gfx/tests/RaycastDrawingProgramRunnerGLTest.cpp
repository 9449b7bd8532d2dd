/*
 * Ray casts small cubes offscreen and compares the pixels read back with computed colours. Each
 * test builds a mode, and Accept hands it a runner made from a ramp volume, constant entry and
 * exit depths and a lighting setup. The mode then picks a program by light count from the resource
 * library, so the tests also look that program up in the library's cache afterwards. The library
 * is created after the base class has set up the device and dropped before the base class tears it
 * down.
 */
#include "vek/gfx/BlendedDVRDrawingProgram.h"
#include "vek/gfx/BlendedDVRMode.h"
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RaycastDrawingProgramRunner.h"
#include "vek/gfx/ResourceLibrary.h"

#include "RaycastRenderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

class RaycastDrawingProgramRunnerGLTest : public VekGfxTests::RaycastRenderTest
{
protected:
    void SetUp() override
    {
        RaycastRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
    }
    void TearDown() override
    {
        mp_resources.reset();
        RaycastRenderTest::TearDown();
    }

    // Dim grey lights along x, which the ramp's gradient faces head on.
    static std::shared_ptr<LightingSetupDescription> LightsAlongX(std::size_t i_count, float i_grey)
    {
        auto setup = LightingSetupDescription::Create();
        for (std::size_t i = 0; i < i_count; ++i)
            setup->AddLightsource(
                DirectionalLightsource(Color(i_grey, i_grey, i_grey, 1.0f), Vector<float, 3>(1.0f, 0.0f, 0.0f)));
        return setup;
    }

    // Entry depth 0.25 and exit depth 0.75 leave rays that cross the middle half of the cube, and
    // the quad from -1 to 1 covers the whole view.
    std::vector<Rgba> Accept(RaycastMode const& i_mode, std::shared_ptr<LightingSetupDescription> const& i_lighting)
    {
        auto const volume = RampVolume();
        auto const entry = ClearedDepthTexture(0.25f);
        auto const exit = ClearedDepthTexture(0.75f);
        auto const quad = Quad(-1.0f, -1.0f, 1.0f, 1.0f);
        return Render([&] {
            i_mode.Accept(RaycastDrawingProgramRunner(quad, volume, entry, exit, ModelToTexture(), Box(), mp_resources,
                                                      i_lighting));
        });
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
};

TEST_F(RaycastDrawingProgramRunnerGLTest, ShadedModeUnderTwelveLightsAddsTheirSummedLight)
{
    Rgba const color{200, 100, 50, 60};
    DVRMode const shaded(TransferImage(color), DVRMode::IlluminationMode::Shaded, 0.5);
    // Twelve lights of 0.05 meet the normal head on: 0.6 of the colour comes back in the shaded part.
    float const weight = RampShadingWeight();
    // The weight is 0.5 * 0.25 * 240 / 255, about 0.118, so the shading factor is about 0.953. A
    // step is 10 / 8 * 0.5 = 0.625 mm or 0.0625 of the cube, which makes 8 steps over the depth
    // range of 0.5.
    auto const expected = Composite(color, 1.0f - weight + weight * 0.6f, 0.25f, 0.75f, 0.5);
    auto const pixels = Accept(shaded, LightsAlongX(12, 0.05f));
    for (unsigned long column = 1; column + 1 < c_size; ++column)
        ExpectNear(expected, pixels[3 * c_size + column], 4.0f);
    auto const program = mp_resources->GetProgramCache().GetCachedProgramBySignature("DVR,Lights=12");
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<DVRDrawingProgram>(program));
}

// The blend volume is 255 throughout, so the second transfer function alone gives the colour. Its
// alpha of 255 makes the result opaque, which allows an exact comparison.
TEST_F(RaycastDrawingProgramRunnerGLTest, BlendedModeRunsTheProgramForItsLightCountFromTheCache)
{
    BlendedDVRMode const mode(
        TransferImage({200, 100, 50, 60}), TransferImage({0, 0, 255, 255}),
        std::make_shared<VekGfxTests::ConstantVolumeSource>(SizeVoxels(c_voxels, c_voxels, c_voxels), 255),
        DVRMode::IlluminationMode::Unshaded, 1.0);
    for (Rgba const& pixel : Accept(mode, LightsAlongX(2, 1.0f)))
        EXPECT_EQ((Rgba{0, 0, 255, 255}), pixel);
    auto const program = mp_resources->GetProgramCache().GetCachedProgramBySignature("BlendedDVR,Lights=2");
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<BlendedDVRDrawingProgram>(program));
    // Asking by type and light count must return the very object found by signature, not a second
    // program.
    EXPECT_EQ(program, mp_resources->GetProgramCache().GetProgram<BlendedDVRDrawingProgram>(2ul));
}

} // namespace
