/*
 * Renders viewport-filling quads with the Phong program and compares the pixels with colours
 * worked out from the material's terms. Each case creates or reuses a program for a given number
 * of lights, passes it a quad, a material and a matching light set-up inside Render, and expects a
 * uniform image. One test covers lighting, opacity, output scale and inverted normals, the other
 * covers clipping against a plane.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

class PhongDrawingProgramGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        // The base SetUp has to run first, as the library is built on its device.
        mp_resources = ResourceLibrary::Create(mp_device);
    }

    // The lights are identical and their direction equals the +z normal of a quad facing the
    // viewer. A count of 0 gives an empty set-up, not a null one.
    static std::shared_ptr<LightingSetupDescription> WhiteLightsFromViewer(std::size_t i_count)
    {
        auto setup = LightingSetupDescription::Create();
        for (std::size_t i = 0; i < i_count; ++i)
            setup->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 0.0f, 1.0f)));
        return setup;
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
};

TEST_F(PhongDrawingProgramGLTest, DefaultMaterialUnderAWhiteLightFromTheViewer)
{
    auto const plain = PhongMaterialDescription::Create();
    auto const faded = PhongMaterialDescription::Create();
    faded->SetOpacity(0.5f);
    // The scale acts on colour alone: 0.8 * 255 = 204, while alpha follows the opacity, 0.5 * 255
    // = 127.5, stored as about 128.
    faded->SetOutputScale(0.8f);
    struct Case
    {
        char const* name;
        std::size_t lights;
        // A reference, so the materials have to outlive the case table.
        MaterialDescription const& material;
        bool frontFace;
        // Without lights just the ambient term remains: 0.25 * 255 = 63.75, about 64.
        Rgba expected;
    };
    // Ambient 0.25, diffuse 0.5 and specular 0.25 of the default material add up to 1 under a head-on light.
    Case const cases[] = {{"one light", 1, *plain, true, {255, 255, 255, 255}},
                          {"faded and scaled", 1, *faded, true, {204, 204, 204, 128}},
                          {"no lights", 0, *plain, true, {64, 64, 64, 255}},
                          {"back face with inverted normals", 1, *plain, false, {255, 255, 255, 255}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The program is created for the same number of lights as the set-up given to Run.
        auto const program = PhongDrawingProgram::Create(mp_device, c.lights);
        auto const quad = FacingQuad(c.frontFace);
        auto const lights = WhiteLightsFromViewer(c.lights);
        // The back-facing quad has its normal at -z; inverting it turns it towards the light, so
        // the result equals the front face.
        mp_device->SetInvertedNormals(!c.frontFace);
        auto const pixels = Render([&] { program->Run(quad, mp_resources, c.material, *lights); });
        // The flag lives on the device and would otherwise carry over into the next case.
        mp_device->SetInvertedNormals(false);
        ExpectEveryPixel(pixels, c.expected);
    }
}

TEST_F(PhongDrawingProgramGLTest, ClippedRunKeepsDistanceZeroAndDropsNegativeDistances)
{
    // With no lights a kept fragment shows the ambient 64 and alpha 255, clearly apart from the
    // cleared zeros.
    auto const program = PhongDrawingProgram::Create(mp_device, 0);
    auto const material = PhongMaterialDescription::Create();
    auto const lights = WhiteLightsFromViewer(0);
    auto const quad = FacingQuad(true);
    struct Case
    {
        char const* name;
        // The fourth number is the offset: for normal +z the distance of a point is z plus the
        // offset, so z = 0 gives 0 and -0.5 in the two cases.
        Plane<float> plane;
        Rgba expected;
    };
    // The quad lies in z = 0: every fragment is at distance 0 from the plane z = 0 and -0.5 from z = 0.5.
    Case const cases[] = {{"on the plane", Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), {64, 64, 64, 255}},
                          {"behind the plane", Plane<float>(0.0f, 0.0f, 1.0f, -0.5f), {0, 0, 0, 0}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A dropped fragment writes nothing, so the clear value shows through, alpha included.
        ExpectEveryPixel(Render([&] { program->Run(quad, c.plane, mp_resources, *material, *lights); }), c.expected);
    }
}

} // namespace
