/*
 * Checks the Phong drawing program against a recording GL double, without a real context. The
 * fixture builds on a shared fake device and geometry, adds a uniform location and a resource
 * library, and each test then reads back what was recorded: GL calls in m_gl, attribute sets in
 * mp_geometry->sent. The tests go from cheap questions about signatures, materials and light
 * counts, through caching in the library, to Run itself, first with arguments it must refuse and
 * then with real draws.
 */
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/ColoredPhongDrawingProgram.h"
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/math3d/Matrix.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

using VekGfxTests::Lights;

class PhongDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    // The base class is constructed first, so mp_device exists by the time the resource library is
    // made from it.
    PhongDrawingProgramTest() : mp_resources(ResourceLibrary::Create(mp_device))
    {
        // The fake reports location 7 for this uniform, which lets the drawing test pick its loads
        // out of the recorded glUniform1f calls.
        m_gl.SetUniformLocation("PhongSpecularPower", 7);
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
};

TEST_F(PhongDrawingProgramTest, SignaturesAndHandledMaterials)
{
    struct SignatureCase
    {
        std::size_t lights;
        char const* signature;
    };
    // Ten lights show that the count is written as a plain decimal number, with no padding and no
    // cut to one digit.
    SignatureCase const signatures[] = {{0, "Phong,Lights=0"}, {2, "Phong,Lights=2"}, {10, "Phong,Lights=10"}};
    for (SignatureCase const& c : signatures) {
        EXPECT_EQ(c.signature, PhongDrawingProgram::GetProgramSignature(c.lights));
        EXPECT_EQ(c.signature, PhongDrawingProgram::Create(mp_device, c.lights)->GetSignature());
    }
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { PhongDrawingProgram::Create(nullptr, 1); }));

    // Metal and the coloured Phong are drawn with their Phong values; the other materials have programs of their own.
    struct MaterialCase
    {
        std::shared_ptr<MaterialDescription> material;
        bool handled;
    };
    MaterialCase const materials[] = {
        {PhongMaterialDescription::Create(), true},     {ColoredPhongMaterialDescription::Create(), true},
        {MetalMaterialDescription::Create(), true},     {PlasterMaterialDescription::Create(), false},
        {TexturedMaterialDescription::Create(), false}, {ToothMaterialDescription::Create(), false}};
    auto const program = PhongDrawingProgram::Create(mp_device, 2);
    for (MaterialCase const& c : materials)
        EXPECT_EQ(c.handled, program->HandlesMaterial(*c.material)) << c.material->GetMaterialName();

    struct LightingCase
    {
        std::size_t programLights;
        std::size_t setupLights;
        bool handled;
    };
    // The counts have to match exactly: a program for two lights turns down an empty setup instead
    // of leaving its lights unused, while zero with zero is a valid pair.
    LightingCase const lightings[] = {{2, 2, true}, {2, 0, false}, {0, 0, true}};
    for (LightingCase const& c : lightings)
        EXPECT_EQ(c.handled,
                  PhongDrawingProgram::Create(mp_device, c.programLights)->HandlesLightingSetup(*Lights(c.setupLights)))
            << c.programLights << " lights, setup of " << c.setupLights;
}

TEST_F(PhongDrawingProgramTest, LibraryKeepsOneProgramPerLightCount)
{
    DrawingProgramLibrary library(mp_device);
    auto const material = PhongMaterialDescription::Create();
    auto const two = library.GetDrawingProgram(*material, *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<PhongDrawingProgram>(two));
    // Both descriptions are new objects here, so getting the same pointer shows that the library
    // looks programs up by what the descriptions say and not by their identity.
    EXPECT_EQ(two, library.GetDrawingProgram(*PhongMaterialDescription::Create(), *Lights(2)));
    auto const three = library.GetDrawingProgram(*material, *Lights(3));
    EXPECT_NE(two, three);
    EXPECT_EQ("Phong,Lights=3", three->GetSignature());
    // The coloured factory, registered later, still answers first for its own material.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<ColoredPhongDrawingProgram>(
                           library.GetDrawingProgram(*ColoredPhongMaterialDescription::Create(), *Lights(2))));
}

TEST_F(PhongDrawingProgramTest, RunRefusesInOrderBeforeAnyGLWork)
{
    // Each of the first four calls puts right just the first fault of the call before, so its
    // message tells which check comes next: geometry, resources, material, lighting. Swapping two
    // checks in Run would change a message here.
    auto const program = PhongDrawingProgram::Create(mp_device, 2);
    auto const phong = PhongMaterialDescription::Create();
    auto const plaster = PlasterMaterialDescription::Create();
    auto const two = Lights(2);
    auto const three = Lights(3);
    EXPECT_EQ("ip_geometry cannot be null",
              MessageOf<std::invalid_argument>([&] { program->Run(nullptr, nullptr, *plaster, *three); }));
    EXPECT_EQ("ip_resources cannot be null",
              MessageOf<std::invalid_argument>([&] { program->Run(mp_geometry, nullptr, *plaster, *three); }));
    EXPECT_EQ("program does not handle the specified material",
              MessageOf<std::domain_error>([&] { program->Run(mp_geometry, mp_resources, *plaster, *three); }));
    EXPECT_EQ("program does not handle the specified lighting setup",
              MessageOf<std::domain_error>([&] { program->Run(mp_geometry, mp_resources, *phong, *three); }));

    // A world without inverse has no normal transform.
    mp_device->SetWorld(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix",
              MessageOf<std::domain_error>([&] { program->Run(mp_geometry, mp_resources, *phong, *two); }));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  // The overload that takes a plane needs the normal transform too, so it must
                  // fail in the same way.
                  program->Run(mp_geometry, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), mp_resources, *phong, *two);
              }));
    // These two expectations cover all six refused runs above: a refusal must come before the
    // first GL call and before geometry is sent.
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_TRUE(mp_geometry->sent.empty());
}

TEST_F(PhongDrawingProgramTest, DrawsPositionAndNormalAndLoadsTheSpecularPower)
{
    auto const program = PhongDrawingProgram::Create(mp_device, 1);
    auto const lights = Lights(1);
    // A metal material is drawn with its Phong values.
    auto const metal = MetalMaterialDescription::Create();
    struct Case
    {
        float smoothness;
        float power;
    };
    // The pairs lie on the line power = 1 + 15 * smoothness, so 0.5 gives 1 + 7.5 = 8.5 and the
    // ends give 1 and 16.
    Case const cases[] = {{0.0f, 1.0f}, {0.5f, 8.5f}, {1.0f, 16.0f}};
    for (Case const& c : cases) {
        metal->SetSmoothness(c.smoothness);
        program->Run(mp_geometry, mp_resources, *metal, *lights);
        // The record is not cleared between cases, so this list also holds the loads of earlier
        // runs. The three powers differ, which keeps an old load from satisfying a later case.
        auto const loads = m_gl.GetCallsOf("glUniform1f");
        EXPECT_NE(loads.end(), std::find(loads.begin(), loads.end(), TestGL::FakeGL::Call("glUniform1f", 7, c.power)))
            << c.smoothness;
    }
    ASSERT_EQ(3u, mp_geometry->sent.size());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, mp_geometry->sent[0]);
    // Three runs share one link, so the program is built by the first Run and kept for the others.
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
}

} // namespace
