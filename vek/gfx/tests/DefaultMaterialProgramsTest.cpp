/*
 * Checks how a drawing program is found for a material and a set of lights, on a fake GL that
 * records calls. A factory answers for one material type and relies on two functions, one that
 * creates a program and one that gives its signature; the library picks the program for a request
 * and hands the same one out again when the signature matches. The tests go from the factory's own
 * checks to lookups through the library.
 */
#include "vek/gfx/ColoredPhongDrawingProgram.h"
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/DefaultMaterialDrawingPrograms.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/SimpleDrawingProgramFactory.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using ColoredFactory = SimpleDrawingProgramFactory<ColoredPhongMaterialDescription, ColoredPhongDrawingProgram>;

using VekGfxTests::Lights;

// A material of none of the known kinds.
class OtherMaterial : public MaterialDescription
{
public:
    std::string GetMaterialName() const override { return "Other"; }
};

// The members depend on each other in the order of declaration: the device's context uses the fake
// GL, the context user needs the device, and the library is built on the device. Destruction runs
// the other way, so the library goes while the context is still in use.
class DefaultMaterialProgramsTest : public ::testing::Test
{
protected:
    DefaultMaterialProgramsTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext()), m_library(mp_device)
    {
    }

    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    DrawingProgramLibrary m_library;
};

TEST_F(DefaultMaterialProgramsTest, FactoryChecksItsArgumentsInOrder)
{
    ColoredFactory::CreateFunction const create =
        [](std::shared_ptr<Device> ip_device, ColoredPhongMaterialDescription const&, LightingSetupDescription const&) {
            // Takes a fixed light count of 1, whatever lights are passed.
            return ColoredPhongDrawingProgram::Create(std::move(ip_device), 1);
        };
    // Returns a text unlike the program's own signature, so the last check of this test can tell
    // that the factory asks this function.
    ColoredFactory::SignatureFunction const signature = [](ColoredPhongMaterialDescription const&,
                                                           LightingSetupDescription const&) { return "S"; };
    struct Case
    {
        std::shared_ptr<Device> device;
        ColoredFactory::CreateFunction create;
        ColoredFactory::SignatureFunction signature;
        char const* message;
    };
    // Each row makes one more argument valid, so the message shows which check comes first.
    Case const cases[] = {{nullptr, nullptr, nullptr, "ip_device cannot be null"},
                          {mp_device, nullptr, nullptr, "i_create_program cannot be empty"},
                          {mp_device, create, nullptr, "i_get_program_signature cannot be empty"}};
    for (Case const& c : cases)
        EXPECT_EQ(c.message,
                  MessageOf<std::invalid_argument>([&] { ColoredFactory(c.device, c.create, c.signature); }));

    ColoredFactory factory(mp_device, create, signature);
    OtherMaterial const other;
    // A material of another type is turned away without an exception: the factory does not handle
    // it and creates no program for it.
    EXPECT_FALSE(factory.Handles(other));
    EXPECT_EQ("", factory.GetProgramSignature(other, *Lights(1)));
    EXPECT_EQ(nullptr, factory.CreateDrawingProgram(other, *Lights(1)));
    EXPECT_EQ("S", factory.GetProgramSignature(*ColoredPhongMaterialDescription::Create(), *Lights(1)));
}

// The library passed here is valid, so the missing device is the one thing to refuse. The
// library's own constructor makes the same demand.
TEST_F(DefaultMaterialProgramsTest, RegistrationNeedsADevice)
{
    EXPECT_EQ("ip_device cannot be null", MessageOf<std::invalid_argument>([&] {
                  DefaultMaterialDrawingPrograms::RegisterFactories(nullptr, m_library);
              }));
    EXPECT_EQ("ip_device cannot be null", MessageOf<std::invalid_argument>([] { DrawingProgramLibrary(nullptr); }));
}

TEST_F(DefaultMaterialProgramsTest, MaterialsFindTheirProgramsByKindAndLightCount)
{
    // Drops the calls made while the fixture was set up, so that the check below sees those of the
    // lookup alone.
    m_gl.ClearCalls();
    auto const coloredOne = m_library.GetDrawingProgram(*ColoredPhongMaterialDescription::Create(), *Lights(1));
    ASSERT_NE(nullptr, coloredOne);
    // The lookup returns a general program type; the cast confirms which kind was created.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<ColoredPhongDrawingProgram>(coloredOne));
    EXPECT_EQ("ColoredPhong,Lights=1", coloredOne->GetSignature());
    // Creating a program compiles nothing.
    EXPECT_TRUE(m_gl.TakeCalls().empty());

    auto const otherColour = ColoredPhongMaterialDescription::Create();
    otherColour->SetAmbientColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
    // Another ambient colour gives the very same object: colours are not part of the signature, so
    // materials that differ in colour share a program.
    EXPECT_EQ(coloredOne, m_library.GetDrawingProgram(*otherColour, *Lights(1)));
    // The light count is part of the signature, so two lights need a second program.
    auto const coloredTwo = m_library.GetDrawingProgram(*otherColour, *Lights(2));
    ASSERT_NE(nullptr, coloredTwo);
    EXPECT_NE(coloredOne, coloredTwo);
    EXPECT_EQ("ColoredPhong,Lights=2", coloredTwo->GetSignature());

    // A material that no factory handles gives null, which callers have to expect.
    EXPECT_EQ(nullptr, m_library.GetDrawingProgram(OtherMaterial(), *Lights(1)));
}

} // namespace
