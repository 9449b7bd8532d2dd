#include "vek/gfx/EdgeHighlightedPhongDrawingProgram.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/EdgeHighlightedPhongMaterialDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Matrix.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::DeviceGeometry;
using VekGfxTests::Lights;
using VekGfxTests::MessageOf;

int const c_powerLocation = 21;
int const c_termLocation = 22;

class DerivedEdgeMaterial : public EdgeHighlightedPhongMaterialDescription
{
};

class EdgeHighlightedPhongDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    EdgeHighlightedPhongDrawingProgramTest()
        : mp_resources(ResourceLibrary::Create(mp_device)), mp_buffer(std::make_shared<DeviceGeometry>(mp_device))
    {
        m_gl.SetUniformLocation("EdgeHighlightFactorPower", c_powerLocation);
        m_gl.SetUniformLocation("EdgeHighlightTerm", c_termLocation);
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<DeviceGeometry> mp_buffer;
    std::shared_ptr<EdgeHighlightedPhongMaterialDescription> mp_material =
        EdgeHighlightedPhongMaterialDescription::Create();
};

// Counts the raises of a material's properties-changed event.
class EdgeHighlightedPhongDrawingProgramRaiseCounter
{
public:
    explicit EdgeHighlightedPhongDrawingProgramRaiseCounter(Event<MaterialDescription>& io_event) : m_listener(this)
    {
        m_listener.StartListening(io_event, &EdgeHighlightedPhongDrawingProgramRaiseCounter::OnRaised);
    }
    void OnRaised(MaterialDescription const&) { ++count; }
    int count = 0;

private:
    EventListener<EdgeHighlightedPhongDrawingProgramRaiseCounter> m_listener;
};

TEST(EdgeHighlightedPhongMaterial, DefaultsAndName)
{
    auto const material = EdgeHighlightedPhongMaterialDescription::Create();
    EXPECT_EQ("EdgeHighlightedPhong", material->GetMaterialName());
    EXPECT_EQ(0.5f, material->GetEdgeHighlightTermRed());
    EXPECT_EQ(0.5f, material->GetEdgeHighlightTermGreen());
    EXPECT_EQ(0.5f, material->GetEdgeHighlightTermBlue());
    EXPECT_EQ(0.0f, material->GetEdgeHighlightTermAlpha());
    EXPECT_EQ(0.5f, material->GetEdgeHighlightTerm()[0]);
    EXPECT_EQ(0.0f, material->GetEdgeHighlightTerm()[3]);
    EXPECT_EQ(2.0f, material->GetEdgeHighlightFactorPower());
    EXPECT_EQ(Color(0.25f, 0.25f, 0.25f, 1.0f), material->GetAmbientColor());
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f), material->GetDiffuseColor());
    EXPECT_EQ(0.5f, material->GetSmoothness());
    EXPECT_EQ(1.0f, material->GetOpacity());
}

TEST(EdgeHighlightedPhongMaterial, SettersRaiseOnlyOnABytewiseOrFloatChange)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    using Material = EdgeHighlightedPhongMaterialDescription;
    struct Case
    {
        char const* name;
        std::function<void(Material&)> set;
        int raises;
    };
    Case const cases[] = {
        {"the stored term again", [](Material& io_m) { io_m.SetEdgeHighlightTerm(0.5f, 0.5f, 0.5f, 0.0f); }, 0},
        {"0.0 replaced by -0.0", [](Material& io_m) { io_m.SetEdgeHighlightTerm(0.5f, 0.5f, 0.5f, -0.0f); }, 1},
        {"a new term, then the same",
         [](Material& io_m) {
             io_m.SetEdgeHighlightTerm(1.0f, 0.0f, 0.0f, 1.0f);
             io_m.SetEdgeHighlightTerm(1.0f, 0.0f, 0.0f, 1.0f);
         },
         1},
        {"power 2.0 on a new description", [](Material& io_m) { io_m.SetEdgeHighlightFactorPower(2.0f); }, 0},
        {"power 3.0 twice",
         [](Material& io_m) {
             io_m.SetEdgeHighlightFactorPower(3.0f);
             io_m.SetEdgeHighlightFactorPower(3.0f);
         },
         1},
        {"power NaN at every call",
         [&](Material& io_m) {
             io_m.SetEdgeHighlightFactorPower(nan);
             io_m.SetEdgeHighlightFactorPower(nan);
             io_m.SetEdgeHighlightFactorPower(nan);
         },
         3},
    };
    for (Case const& c : cases) {
        auto const material = Material::Create();
        EdgeHighlightedPhongDrawingProgramRaiseCounter counter(material->GetPropertiesChangedEvent());
        c.set(*material);
        EXPECT_EQ(c.raises, counter.count) << c.name;
    }
    auto const material = Material::Create();
    material->SetEdgeHighlightTerm(0.1f, 0.2f, 0.3f, -0.0f);
    EXPECT_TRUE(std::signbit(material->GetEdgeHighlightTermAlpha()));
    EXPECT_EQ(0.3f, material->GetEdgeHighlightTermBlue());
    material->SetEdgeHighlightFactorPower(nan);
    EXPECT_TRUE(std::isnan(material->GetEdgeHighlightFactorPower()));
}

TEST_F(EdgeHighlightedPhongDrawingProgramTest, SignatureAndWhatItHandles)
{
    EXPECT_EQ("EdgeHighlightedPhong,NumLights=0", EdgeHighlightedPhongDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("EdgeHighlightedPhong,NumLights=12", EdgeHighlightedPhongDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { EdgeHighlightedPhongDrawingProgram::Create(nullptr, 1); }));

    auto const program = EdgeHighlightedPhongDrawingProgram::Create(mp_device, 3);
    EXPECT_EQ("EdgeHighlightedPhong,NumLights=3", program->GetSignature());
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";
    EXPECT_TRUE(program->HandlesMaterial(*mp_material));
    EXPECT_TRUE(program->HandlesMaterial(DerivedEdgeMaterial()));
    EXPECT_FALSE(program->HandlesMaterial(*PhongMaterialDescription::Create()));
    EXPECT_FALSE(program->HandlesMaterial(*MetalMaterialDescription::Create()));
    EXPECT_TRUE(program->HandlesLightingSetup(*Lights(3)));
    EXPECT_FALSE(program->HandlesLightingSetup(*Lights(2)));
    EXPECT_TRUE(EdgeHighlightedPhongDrawingProgram::Create(mp_device, 0)->HandlesLightingSetup(*Lights(0)));
}

TEST_F(EdgeHighlightedPhongDrawingProgramTest, DefaultLibraryPrefersItOverThePhongProgram)
{
    DrawingProgramLibrary library(mp_device);
    auto const program = library.GetDrawingProgram(*mp_material, *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<EdgeHighlightedPhongDrawingProgram>(program));
    EXPECT_EQ("EdgeHighlightedPhong,NumLights=2", program->GetSignature());
    EXPECT_EQ(program, library.GetDrawingProgram(DerivedEdgeMaterial(), *Lights(2)));
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<PhongDrawingProgram>(
                           library.GetDrawingProgram(*PhongMaterialDescription::Create(), *Lights(2))));
}

TEST_F(EdgeHighlightedPhongDrawingProgramTest, RunRefusesInOrderBeforeAnyGLWork)
{
    auto const program = EdgeHighlightedPhongDrawingProgram::Create(mp_device, 3);
    auto const phong = PhongMaterialDescription::Create();
    auto const two = Lights(2);
    auto const three = Lights(3);
    Plane<float> const plane(1.0f, 0.0f, 0.0f, 0.0f);
    struct Case
    {
        char const* message;
        std::function<void()> run;
    };
    Case const cases[] = {
        {"ip_geometry cannot be null", [&] { program->Run(nullptr, nullptr, *phong, *two); }},
        {"ip_resources cannot be null", [&] { program->Run(mp_buffer, nullptr, *phong, *two); }},
        {"ip_resources cannot be null", [&] { program->Run(mp_buffer, plane, nullptr, *mp_material, *three); }},
        {"program does not handle the specified material",
         [&] { program->Run(mp_buffer, mp_resources, *phong, *two); }},
        {"program does not handle the specified lighting setup",
         [&] { program->Run(mp_buffer, mp_resources, *mp_material, *two); }},
        {"program does not handle the specified lighting setup",
         [&] { program->Run(mp_buffer, plane, mp_resources, *mp_material, *two); }},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.message, MessageOf<std::logic_error>(c.run));
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_TRUE(mp_buffer->sent.empty());
}

TEST(EdgeHighlightedPhongDrawingProgramDevices, MatricesComeFromTheGeometrysDevice)
{
    // The resource library of another device, whose world is invertible, is not read.
    FakeGL gl;
    auto const otherDevice = Device::Create(std::make_unique<TestGL::FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    auto const otherResources = ResourceLibrary::Create(otherDevice);
    auto const device = Device::Create(std::make_unique<TestGL::FakeDeviceContext>(gl, GLVersion(3, 2, false)));
    ScopedContextUser const user(device->GetContext());
    auto const geometry = std::make_shared<DeviceGeometry>(device);
    auto const program = EdgeHighlightedPhongDrawingProgram::Create(device, 0);
    auto const material = EdgeHighlightedPhongMaterialDescription::Create();
    auto const none = Lights(0);
    gl.ClearCalls();
    device->SetWorld(Matrix<float>::Scale(1.0f, 0.0f, 1.0f));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix",
              MessageOf<std::domain_error>([&] { program->Run(geometry, otherResources, *material, *none); }));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->Run(geometry, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), otherResources, *material, *none);
              }));
    EXPECT_EQ(0u, gl.CountCalls("glUseProgram"));
    EXPECT_TRUE(geometry->sent.empty());

    device->SetWorld(Matrix<float>());
    program->Run(geometry, otherResources, *material, *none);
    ASSERT_EQ(1u, geometry->sent.size());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, geometry->sent[0]);
}

TEST_F(EdgeHighlightedPhongDrawingProgramTest, VariantsCompileAtTheirFirstDrawAndLoadTheTermOnChange)
{
    auto const program = EdgeHighlightedPhongDrawingProgram::Create(mp_device, 1);
    auto const lights = Lights(1);
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);
    program->Run(mp_buffer, plane, mp_resources, *mp_material, *lights);
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram")) << "only the clipped variant";
    program->Run(mp_buffer, plane, mp_resources, *mp_material, *lights);
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    EXPECT_EQ(1u, LoadsAt("glUniform1f", c_powerLocation)) << "an unchanged power is loaded once";
    EXPECT_EQ(1u, LoadsAt("glUniform4f", c_termLocation));
    program->Run(mp_buffer, mp_resources, *mp_material, *lights);
    EXPECT_EQ(2u, m_gl.CountCalls("glLinkProgram")) << "the unclipped variant at its own first draw";

    m_gl.ClearCalls();
    mp_material->SetEdgeHighlightFactorPower(4.0f);
    mp_material->SetEdgeHighlightTerm(1.0f, 0.25f, 0.0f, 1.0f);
    program->Run(mp_buffer, mp_resources, *mp_material, *lights);
    EXPECT_EQ((std::vector<std::string>{FakeGL::Call("glUniform1f", c_powerLocation, 4.0f)}),
              m_gl.GetCallsOf("glUniform1f"));
    EXPECT_EQ((std::vector<std::string>{FakeGL::Call("glUniform4f", c_termLocation, 1.0f, 0.25f, 0.0f, 1.0f)}),
              m_gl.GetCallsOf("glUniform4f"));
    EXPECT_EQ(4u, mp_buffer->sent.size());
}

} // namespace
