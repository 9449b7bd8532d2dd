/*
 * Tests how a library finds, creates and reuses material drawing programs, and how a queued run
 * drives one program over the front and back faces of a geometry. The test factories and programs
 * draw nothing; they append strings to a journal held by the fixture, and a test compares that
 * journal with the expected list. A lookup goes from the library to a factory, which names a
 * signature built from the light count and then creates a program for that count. Since the
 * journal is shared, a test clears it between phases so that old entries do not mix with new ones.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramFactory.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/math3d/Plane.h"

#include "MessageOf.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using Journal = std::vector<std::string>;

// The z component follows the index, so two lights get (0, 0, 1) and (0, 0, 2) and no direction is
// a zero vector. A count of 0 gives a setup without lights, which a program made for one light
// refuses.
std::shared_ptr<LightingSetupDescription> ProgramLibraryLights(int i_count)
{
    auto setup = LightingSetupDescription::Create();
    for (int i = 0; i < i_count; ++i)
        setup->AddLightsource(
            DirectionalLightsource(Color(1.0f, 1.0f, 1.0f, 0.0f), Vector<float, 3>(0.0f, 0.0f, float(i + 1))));
    return setup;
}

// Planes are compared as text, so two of them count as equal when their coefficients agree in the
// stream's default six significant digits.
std::string ProgramLibraryDescribe(Plane<float> const& i_plane)
{
    std::ostringstream text;
    text << i_plane.GetA() << ' ' << i_plane.GetB() << ' ' << i_plane.GetC() << ' ' << i_plane.GetD();
    return text.str();
}

// A material of a kind no default factory draws.
class ProgramLibraryUnknownMaterial : public MaterialDescription
{
public:
    std::string GetMaterialName() const override { return "Unknown"; }
};

// Draws Phong materials for a number of lights, journaling each run with the device state it met.
class TestProgram : public MaterialDrawingProgram
{
public:
    // The signature has the same form as the one TestFactory::GetProgramSignature returns, for
    // example "Test,Lights=2". Keep both in step, or a program would carry another name than the
    // one its factory announced.
    TestProgram(std::shared_ptr<Device> ip_device, std::size_t i_lights, Journal* ip_journal)
        : MaterialDrawingProgram(std::move(ip_device), "Test,Lights=" + std::to_string(i_lights)), m_lights(i_lights),
          mp_journal(ip_journal)
    {
    }

    // The cast is done on a pointer because a failed pointer cast gives null, while a failed
    // reference cast would throw.
    bool HandlesMaterial(MaterialDescription const& i_material) const override
    {
        return dynamic_cast<PhongMaterialDescription const*>(&i_material) != nullptr;
    }
    // The count must match exactly: a program made for 1 light refuses setups with 0 or 2.
    bool HandlesLightingSetup(LightingSetupDescription const& i_lighting) const override
    {
        return i_lighting.GetNumberOfLightsources() == m_lights;
    }

protected:
    // Reached through the base class's Run after its argument checks, so a journal entry proves
    // that the checks passed.
    void CheckedRun(std::shared_ptr<IGeometryBuffer>, std::shared_ptr<ResourceLibrary>, MaterialDescription const&,
                    LightingSetupDescription const&) override
    {
        mp_journal->push_back("run " + State());
    }
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer>, Plane<float> const& i_plane,
                           std::shared_ptr<ResourceLibrary>, MaterialDescription const&,
                           LightingSetupDescription const&) override
    {
        mp_journal->push_back("clipped " + State() + " " + ProgramLibraryDescribe(i_plane));
    }

private:
    // Reads the device while the run is in progress, so the text shows what the caller had set up
    // at that moment. The front pass reads "1" and the back pass "2 inverted".
    std::string State() const
    {
        Device const& device = *GetDevice();
        return std::to_string(static_cast<unsigned>(device.FaceOrientations.Top())) +
               (device.GetInvertedNormals() ? " inverted" : "");
    }

    std::size_t m_lights;
    // Not owned. The journal has to be alive whenever the program is run.
    Journal* mp_journal;
};

// A factory whose answers are fixed at construction. Claiming a material and delivering a program
// are separate flags, so a test can tell a factory that declines from one that accepts and then
// returns null.
class TestFactory : public MaterialDrawingProgramFactory
{
public:
    TestFactory(std::shared_ptr<Device> ip_device, std::string i_name, bool i_handles, bool i_creates,
                Journal* ip_journal)
        : MaterialDrawingProgramFactory(std::move(ip_device)), m_name(std::move(i_name)), m_handles(i_handles),
          m_creates(i_creates), mp_journal(ip_journal)
    {
    }

    bool Handles(MaterialDescription const&) const override { return m_handles; }
    // The material plays no part in the signature, so two Phong materials under equally many
    // lights lead to the same program.
    std::string GetProgramSignature(MaterialDescription const&,
                                    LightingSetupDescription const& i_lighting) const override
    {
        return "Test,Lights=" + std::to_string(i_lighting.GetNumberOfLightsources());
    }
    std::shared_ptr<MaterialDrawingProgram> CreateDrawingProgram(MaterialDescription const&,
                                                                 LightingSetupDescription const& i_lighting) override
    {
        // Journaled before the flag is tested, so a creation that ends in null leaves a trace as
        // well.
        mp_journal->push_back("create " + m_name);
        if (!m_creates)
            return nullptr;
        return std::make_shared<TestProgram>(GetDevice(), i_lighting.GetNumberOfLightsources(), mp_journal);
    }

private:
    std::string m_name;
    bool m_handles;
    bool m_creates;
    Journal* mp_journal;
};

class ProgramLibraryTest : public ::testing::Test
{
protected:
    ProgramLibraryTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext()), m_library(mp_device)
    {
    }

    // The order of these calls is the registration order, which the library searches from its
    // newest entry back.
    void Register(char const* ip_name, bool i_handles, bool i_creates)
    {
        m_library.RegisterDrawingProgramFactory(
            std::make_unique<TestFactory>(mp_device, ip_name, i_handles, i_creates, &m_journal));
    }

    // The order of these members matters. The device is built on the fake GL, and the context user
    // and the library are built from the device, so each must be declared after what it needs.
    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    DrawingProgramLibrary m_library;
    Journal m_journal;
    std::shared_ptr<PhongMaterialDescription> mp_phong = PhongMaterialDescription::Create();
};

TEST_F(ProgramLibraryTest, FactoriesAreAskedLastRegisteredFirst)
{
    ProgramLibraryUnknownMaterial const unknown;
    EXPECT_EQ(nullptr, m_library.GetDrawingProgram(unknown, *ProgramLibraryLights(1)));
    // This factory could create a program but does not claim the material. The empty journal below
    // shows that creation is not even tried then.
    Register("declining", false, true);
    EXPECT_EQ(nullptr, m_library.GetDrawingProgram(unknown, *ProgramLibraryLights(1)));
    EXPECT_EQ(Journal(), m_journal);

    // Searched from the end: "skipped" declines, "empty" claims the material but delivers null,
    // and "first" finally creates the program. A null result therefore moves the search on instead
    // of ending it.
    Register("first", true, true);
    Register("empty", true, false);
    Register("skipped", false, true);
    auto const one = m_library.GetDrawingProgram(*mp_phong, *ProgramLibraryLights(1));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ((Journal{"create empty", "create first"}), m_journal);

    m_journal.clear();
    // Both the material and the lighting are new objects here, yet the same program comes back
    // without a creation, so reuse does not depend on object identity.
    EXPECT_EQ(one, m_library.GetDrawingProgram(*PhongMaterialDescription::Create(), *ProgramLibraryLights(1)));
    EXPECT_EQ(Journal(), m_journal);
    // A second light changes the signature, so the search through the factories starts again.
    auto const two = m_library.GetDrawingProgram(*mp_phong, *ProgramLibraryLights(2));
    EXPECT_NE(one, two);
    EXPECT_EQ("Test,Lights=2", two->GetSignature());
    EXPECT_EQ((Journal{"create empty", "create first"}), m_journal);

    Register("latest", true, true);
    m_journal.clear();
    // Three lights make a signature not used so far. With one or two, a program that already
    // exists could be returned and the journal would not show which factory is asked first.
    m_library.GetDrawingProgram(*mp_phong, *ProgramLibraryLights(3));
    EXPECT_EQ((Journal{"create latest"}), m_journal);
}

// Calls break several rules at once, so the message shows which check comes first: geometry,
// resources, material, then lighting.
TEST_F(ProgramLibraryTest, RunChecksItsArgumentsInOrder)
{
    TestProgram program(mp_device, 1, &m_journal);
    auto const geometry = std::make_shared<VekGfxTests::StubGeometryBuffer>();
    auto const resources = ResourceLibrary::Create(mp_device);
    auto const tooth = ToothMaterialDescription::Create();
    auto const noLights = ProgramLibraryLights(0);
    EXPECT_EQ("ip_geometry cannot be null",
              MessageOf<std::invalid_argument>([&] { program.Run(nullptr, nullptr, *tooth, *noLights); }));
    EXPECT_EQ("ip_resources cannot be null",
              MessageOf<std::invalid_argument>([&] { program.Run(geometry, nullptr, *tooth, *noLights); }));
    EXPECT_EQ("program does not handle the specified material", MessageOf<std::domain_error>([&] {
                  // The overload taking a plane goes through the same checks as the plain one.
                  program.Run(geometry, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), resources, *tooth, *noLights);
              }));
    EXPECT_EQ("program does not handle the specified lighting setup",
              MessageOf<std::domain_error>([&] { program.Run(geometry, resources, *mp_phong, *noLights); }));
    EXPECT_EQ(Journal(), m_journal);
    EXPECT_EQ("ip_factory cannot be null",
              MessageOf<std::invalid_argument>([&] { m_library.RegisterDrawingProgramFactory(nullptr); }));
}

TEST_F(ProgramLibraryTest, QueuedRunDrawsFrontThenBackAndClipsByTheFirstPlane)
{
    auto const program = std::make_shared<TestProgram>(mp_device, 1, &m_journal);
    auto const resources = ResourceLibrary::Create(mp_device);
    auto const geometry = std::make_shared<VekGfxTests::StubGeometryBuffer>();
    // Set before the expected plane is computed below, since that takes the device's
    // view-projection as it stands.
    mp_device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -1.0f));
    Flags<FaceOrientation> const both = FaceOrientation::Front | FaceOrientation::Back;

    auto twoPlanes = UserClipPlanes::Create(Plane<float>(1.0f, 0.0f, 0.0f, -1.0f));
    twoPlanes->Add(Plane<float>(0.0f, 1.0f, 0.0f, -5.0f));
    // The world matrix is left out on purpose: clip planes are already in world space. Applying
    // its shift of 1 along x would move the plane x = 1 to x = 2 and change the journaled numbers.
    Plane<float> const expected = mp_device->GetViewProjection() * *twoPlanes->begin();
    Matrix<float> const world = Matrix<float>::Translate(1.0f, 2.0f, 3.0f);
    struct Case
    {
        std::shared_ptr<UserClipPlanes const> planes;
        Journal expected;
    };
    // A null plane set and an empty one both lead to plain runs. With two planes there is still
    // one clipped run per face side, using the plane that begin() yields.
    Case const cases[] = {
        {nullptr, {"run 1", "run 2 inverted"}},
        {UserClipPlanes::Create(), {"run 1", "run 2 inverted"}},
        {twoPlanes,
         {"clipped 1 " + ProgramLibraryDescribe(expected), "clipped 2 inverted " + ProgramLibraryDescribe(expected)}},
    };
    for (Case const& c : cases) {
        m_journal.clear();
        MaterialDrawingProgramRun const run(program,
                                            WorldSpaceFaces(WorldSpaceGeometry(geometry, world, c.planes), both),
                                            mp_phong, ProgramLibraryLights(1));
        run.Run(resources);
        EXPECT_EQ(c.expected, m_journal);
        // The inverted normals and the face orientation stack are back at rest after the run, but
        // the world matrix stays at the value the run set. Drawing that follows must set its own.
        EXPECT_FALSE(mp_device->GetInvertedNormals());
        EXPECT_EQ(0u, mp_device->FaceOrientations.GetDepth());
        EXPECT_EQ(world, mp_device->GetWorld());
    }
}

TEST_F(ProgramLibraryTest, QueuedRunRefusesNullPartsInOrder)
{
    auto const program = std::make_shared<TestProgram>(mp_device, 1, &m_journal);
    // A null plane set is accepted here, so the messages below come from the run's own parts.
    WorldSpaceFaces const faces(
        WorldSpaceGeometry(std::make_shared<VekGfxTests::StubGeometryBuffer>(), Matrix<float>(), nullptr),
        FaceOrientation::Front);
    // The constructor itself throws, so an incomplete run cannot be queued. One more valid part is
    // passed each time, which reveals the order program, material, lighting.
    EXPECT_EQ("mp_program cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { MaterialDrawingProgramRun(nullptr, faces, nullptr, nullptr); }));
    EXPECT_EQ("mp_material cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { MaterialDrawingProgramRun(program, faces, nullptr, nullptr); }));
    EXPECT_EQ("mp_lighting cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { MaterialDrawingProgramRun(program, faces, mp_phong, nullptr); }));
}

} // namespace
