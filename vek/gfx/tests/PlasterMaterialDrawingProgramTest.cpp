/*
 * Checks the plaster drawing program through the GL calls and draws it leaves on a fake device.
 * The tests cover how programs are named and shared, which uniforms are loaded again on a repeated
 * run, which device supplies the matrices, and whether the context state is restored after
 * successful and failing draws. The fixture's three uniform locations tie the recorded loads to
 * their uniforms, and its geometry keeps a list of the attribute sets sent to it.
 */
#include "vek/gfx/PlasterMaterialDrawingProgram.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::DeviceGeometry;
using VekGfxTests::Lights;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

// The values only need to differ from one another: ambient and diffuse are both loaded with
// glUniform3f, so the location is all that tells their calls apart.
constexpr int c_sigmaLocation = 31;
constexpr int c_ambientLocation = 32;
constexpr int c_diffuseLocation = 33;

// A geometry buffer whose draw fails once its program is bound.
class FailingGeometry : public DeviceGeometry
{
public:
    using DeviceGeometry::DeviceGeometry;

protected:
    // The exception travels out through Run, so the state test can see whether Run cleans up on
    // that path as well.
    void Send(Flags<VertexAttribute>) const override { throw std::runtime_error("draw failed"); }
};

class PlasterMaterialDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    PlasterMaterialDrawingProgramTest()
    {
        m_gl.SetUniformLocation("OrenNayarSquaredSigma", c_sigmaLocation);
        m_gl.SetUniformLocation("OrenNayarAmbientColor", c_ambientLocation);
        m_gl.SetUniformLocation("OrenNayarDiffuseColor", c_diffuseLocation);
    }

    // These initializers run after the base class is constructed, so mp_device can already be used
    // to make the geometry and the resources.
    std::shared_ptr<DeviceGeometry> mp_deviceGeometry = std::make_shared<DeviceGeometry>(mp_device);
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
    std::shared_ptr<PlasterMaterialDescription> mp_plaster = PlasterMaterialDescription::Create();
};

TEST_F(PlasterMaterialDrawingProgramTest, SignaturesAndOneLibraryEntryPerLightCount)
{
    EXPECT_EQ("Plaster,Lights=0", PlasterMaterialDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("Plaster,Lights=3", PlasterMaterialDrawingProgram::GetProgramSignature(3));
    EXPECT_EQ("Plaster,Lights=12", PlasterMaterialDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { PlasterMaterialDrawingProgram::Create(nullptr, 1); }));
    EXPECT_EQ("Plaster,Lights=3", PlasterMaterialDrawingProgram::Create(mp_device, 3)->GetSignature());
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";

    DrawingProgramLibrary library(mp_device);
    auto const three = library.GetDrawingProgram(*mp_plaster, *Lights(3));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<PlasterMaterialDrawingProgram>(three));
    EXPECT_EQ("Plaster,Lights=3", three->GetSignature());
    // A new material object with the same number of lights must find the existing entry; the next
    // line changes just the light count and must get another program.
    EXPECT_EQ(three, library.GetDrawingProgram(*PlasterMaterialDescription::Create(), *Lights(3)));
    EXPECT_NE(three, library.GetDrawingProgram(*mp_plaster, *Lights(12)));
}

TEST_F(PlasterMaterialDrawingProgramTest, OrenNayarValuesAreLoadedOnlyWhenTheyChange)
{
    auto const program = PlasterMaterialDrawingProgram::Create(mp_device, 1);
    auto const lights = Lights(1);
    // The first run has nothing loaded yet, so all three uniforms are sent, with the values of a
    // newly created description: 0.15, black ambient and white diffuse.
    program->Run(mp_deviceGeometry, mp_resources, *mp_plaster, *lights);
    EXPECT_EQ(Calls{FakeGL::Call("glUniform1f", GLint(c_sigmaLocation), 0.15f)},
              LoadsOf("glUniform1f", c_sigmaLocation));
    EXPECT_EQ(Calls{FakeGL::Call("glUniform3f", GLint(c_ambientLocation), 0.0f, 0.0f, 0.0f)},
              LoadsOf("glUniform3f", c_ambientLocation));
    EXPECT_EQ(Calls{FakeGL::Call("glUniform3f", GLint(c_diffuseLocation), 1.0f, 1.0f, 1.0f)},
              LoadsOf("glUniform3f", c_diffuseLocation));

    // Clearing empties the fake's record but not the values the program has already loaded. An
    // identical second run must therefore leave no loads of these uniforms.
    m_gl.ClearCalls();
    program->Run(mp_deviceGeometry, mp_resources, *mp_plaster, *lights);
    EXPECT_EQ(0u, LoadsAt("glUniform1f", c_sigmaLocation));
    EXPECT_EQ(0u, LoadsAt("glUniform3f", c_ambientLocation));
    EXPECT_EQ(0u, LoadsAt("glUniform3f", c_diffuseLocation));

    m_gl.ClearCalls();
    // Only the diffuse uniform depends on the colour, so it alone is loaded again. It has three
    // components: the alpha of 1.0 does not appear in the expected call.
    mp_plaster->SetColor(Color(0.5f, 0.25f, 0.75f, 1.0f));
    program->Run(mp_deviceGeometry, mp_resources, *mp_plaster, *lights);
    EXPECT_EQ(0u, LoadsAt("glUniform1f", c_sigmaLocation));
    EXPECT_EQ(0u, LoadsAt("glUniform3f", c_ambientLocation));
    EXPECT_EQ(Calls{FakeGL::Call("glUniform3f", GLint(c_diffuseLocation), 0.5f, 0.25f, 0.75f)},
              LoadsOf("glUniform3f", c_diffuseLocation));

    // Skipped uniform loads must not skip draws: all three runs sent their geometry. ClearCalls
    // leaves this list alone, so it still holds the entries from the start of the test.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(3, VertexAttribute::Position3D | VertexAttribute::Normal),
              mp_deviceGeometry->sent);
}

TEST_F(PlasterMaterialDrawingProgramTest, MatricesComeFromTheGeometrysDeviceNotTheResources)
{
    // A second device whose world has no inverse: reading its matrices would throw.
    auto const other = Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)));
    other->SetWorld(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    auto const otherResources = ResourceLibrary::Create(other);
    // Making a device binds and then releases its own context, which leaves the thread without one: take the
    // first device's context up again.
    DeviceContext& context = mp_device->GetContext();
    context.RemoveUser();
    context.AddUser();
    auto const program = PlasterMaterialDrawingProgram::Create(mp_device, 0);
    auto const lights = Lights(0);
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);

    // The resources belong to the device whose world can't be inverted. Both overloads still draw,
    // which shows that neither reads its matrices through the resource library.
    program->Run(mp_deviceGeometry, otherResources, *mp_plaster, *lights);
    program->Run(mp_deviceGeometry, plane, otherResources, *mp_plaster, *lights);
    EXPECT_EQ(2u, mp_deviceGeometry->sent.size());

    // The opposite pairing: the geometry now comes from the other device and the resources from
    // the first. The program was also made for the first device, yet the singular world is the one
    // used, so both overloads throw before anything is sent.
    auto const otherGeometry = std::make_shared<DeviceGeometry>(other);
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix",
              MessageOf<std::domain_error>([&] { program->Run(otherGeometry, mp_resources, *mp_plaster, *lights); }));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->Run(otherGeometry, plane, mp_resources, *mp_plaster, *lights);
              }));
    EXPECT_TRUE(otherGeometry->sent.empty());
}

TEST_F(PlasterMaterialDrawingProgramTest, ProgramIsAsBeforeAfterEveryRun)
{
    auto const program = PlasterMaterialDrawingProgram::Create(mp_device, 2);
    auto const failing = std::make_shared<FailingGeometry>(mp_device);
    ContextState const& state = *mp_device->GetContextState();
    // Both values are copied before the first run, since state is a reference and will show
    // whatever the runs leave behind.
    unsigned int const current = state.Program.Top();
    TextureBindingParameters const unit0 = state.TextureBindings[0].Top();
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);
    program->Run(mp_deviceGeometry, mp_resources, *mp_plaster, *Lights(2));
    program->Run(mp_deviceGeometry, plane, mp_resources, *mp_plaster, *Lights(2));
    // Here the draw throws, so whatever Run changed has to be undone while the exception unwinds.
    EXPECT_EQ("draw failed",
              MessageOf<std::runtime_error>([&] { program->Run(failing, mp_resources, *mp_plaster, *Lights(2)); }));
    EXPECT_EQ("draw failed", MessageOf<std::runtime_error>(
                                 [&] { program->Run(failing, plane, mp_resources, *mp_plaster, *Lights(2)); }));
    // Without this the comparisons below could pass simply because no program had been bound at
    // all.
    EXPECT_FALSE(m_gl.GetCallsOf("glUseProgram").empty());
    // One comparison after the four runs is enough, as nothing between them puts the state back
    // for Run.
    EXPECT_EQ(current, state.Program.Top());
    EXPECT_EQ(unit0, state.TextureBindings[0].Top());
    EXPECT_EQ(0u, m_gl.CountCalls("glBindTexture"));
}

} // namespace
