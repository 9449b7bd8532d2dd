/*
 * Tests two Phong drawing programs, one fed by vertex scalars and a scalar map, the other by
 * texture coordinates and a texture, against a fake GL that records its calls as text. Small
 * helpers build one-pixel images and materials, the programs run unclipped and clipped by a plane,
 * and the tests then compare recorded calls, log text, requested vertex attributes or exception
 * messages. The fixture fixes the uniform locations beforehand, so expected calls can be spelled
 * out with known numbers. Recorded calls and sent attributes pile up from run to run, so several
 * tests clear the calls just before the run they judge.
 */
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScalarPhongDrawingProgram.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDrawingProgram.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Plane.h"

#include "CapturedLog.h"
#include "FakeProgramTest.h"
#include "MessageOf.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::CapturedLog;
using VekGfxTests::Lights;
using VekGfxTests::MessageOf;

// The five locations differ, so the location in a recorded glUniform call tells which of these
// uniforms was loaded. Those from 11 belong to the scalar program, those from 21 to the textured
// one.
GLint const c_mappingTexture = 11, c_scalarOffset = 12, c_scalarScale = 13;
GLint const c_sourceTexture = 21, c_isGrayScale = 22;

// Adds nothing to its base, so it shows whether a program accepts a material through its base type
// or only by the exact type.
class DerivedScalarPhong : public ScalarPhongMaterialDescription
{
};

// The same probe for the textured program, which must take it while the scalar program must refuse
// it.
class DerivedTexturedPhong : public TexturedPhongMaterialDescription
{
};

// A one-pixel image of the format.
Texture2DReferenceBase<true> ImageOf(KnownPixelFormat i_format)
{
    // With a single pixel, the buffer length and the two sizes passed after it are one and the
    // same number, 4 for RGBA8 for example.
    std::size_t const bytes = GetBytesPerPixel(i_format);
    // make_unique zeroes the array, so the pixel has a defined value although no test looks at it.
    auto const image = std::make_shared<MemoryImageSource<unsigned char[]>>(
        SizePixels(1, 1), false, i_format, std::make_unique<unsigned char[]>(bytes), bytes, bytes);
    return Texture2DReferenceBase<true>(image, false);
}

// Each call makes a new material around the given map. Two runs can therefore differ in their
// material and still share one texture.
std::shared_ptr<ScalarPhongMaterialDescription> ScalarWith(Texture2DReferenceBase<true> const& i_map)
{
    auto material = ScalarPhongMaterialDescription::Create();
    material->SetTexture1D(i_map);
    return material;
}

// The counterpart for textured materials, again with a new material for each call.
std::shared_ptr<TexturedPhongMaterialDescription> TexturedWith(Texture2DReferenceBase<true> const& i_texture)
{
    auto material = TexturedPhongMaterialDescription::Create();
    material->SetTexture(i_texture);
    return material;
}

// A texture on unit 0 and a program in use for its span, so that a run has something to give back.
class OccupiedState
{
public:
    // The state is held by reference and must outlive this object, because the destructor pops
    // from it.
    explicit OccupiedState(ContextState& io_state) : m_state(io_state)
    {
        m_state.TextureBindings[0].Push(c_texture);
        m_state.Program.Push(c_program);
    }
    // Each push of the constructor is matched by one pop here. This takes off the right entries
    // only if the runs in between left both stacks balanced.
    ~OccupiedState()
    {
        m_state.Program.Pop();
        m_state.TextureBindings[0].Pop();
    }

    // Checks depth as well as top: a run that pushed the same texture again and forgot to pop it
    // would leave the top unchanged but the depth at 2. A depth of 1 also means that the stacks
    // were empty before construction, so two of these objects must not be alive at once when this
    // is called.
    void ExpectAsBefore() const
    {
        EXPECT_EQ(c_texture, m_state.TextureBindings[0].Top());
        EXPECT_EQ(1u, m_state.TextureBindings[0].GetDepth());
        EXPECT_EQ(c_program, m_state.Program.Top());
        EXPECT_EQ(1u, m_state.Program.GetDepth());
    }

private:
    static constexpr TextureBindingParameters c_texture{900, GL_TEXTURE_2D};
    static constexpr unsigned int c_program = 901;
    // A reference and not a copy, since the checks must see the very stacks that the runs push to
    // and pop from.
    ContextState& m_state;
};

// GoogleTest builds a new fixture for each test, so the resource library, its textures and the
// list of sent attributes start out empty each time.
class MappedPhongProgramsTest : public VekGfxTests::FakeProgramTest
{
protected:
    // Runs before the test body, so the locations are in place before a program is created. The
    // expectations on loaded values hold only while the programs look their uniforms up under
    // these names.
    MappedPhongProgramsTest()
    {
        m_gl.SetUniformLocation("MappingTexture", c_mappingTexture);
        m_gl.SetUniformLocation("ScalarOffset", c_scalarOffset);
        m_gl.SetUniformLocation("ScalarScale", c_scalarScale);
        m_gl.SetUniformLocation("SourceTexture", c_sourceTexture);
        m_gl.SetUniformLocation("SourceTextureIsGrayScale", c_isGrayScale);
    }

    // Compares the whole text of a call, arguments included, so a load of the right uniform with
    // another value does not count. It says nothing about order or number of calls; CountCalls
    // serves for the latter.
    bool Called(std::string const& i_call) const
    {
        for (std::string const& call : m_gl.GetCalls())
            if (call == i_call)
                return true;
        return false;
    }

    // Positions and normals only: every run of these programs asks for one attribute more.
    std::shared_ptr<IGeometryBuffer> WithoutScalarsOrTextureCoordinates()
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        // The corners carry texture coordinates, but the flags at the end leave them out of the
        // load.
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(0, 0, 0), 0, 0}, {Point<float, 3>(1, 0, 0), 1, 0},
                                                 {Point<float, 3>(1, 1, 0), 1, 1}, {Point<float, 3>(0, 1, 0), 0, 1}),
                     VertexAttribute::Position3D | VertexAttribute::Normal);
        return buffer;
    }

    // Shared by the runs of a test, so a texture made for an image in one run is found again in
    // the next.
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
    std::shared_ptr<VekGfxTests::DeviceGeometry> mp_deviceGeometry =
        std::make_shared<VekGfxTests::DeviceGeometry>(mp_device);
    // No expectation depends on these coefficients; passing a plane at all is what selects the
    // clipped variant.
    Plane<float> const m_plane{1.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(MappedPhongProgramsTest, SignaturesMaterialsAndLightCounts)
{
    // The static signature needs no instance or device. The count of 12 shows that it is written
    // in full and not as one digit.
    EXPECT_EQ("ScalarPhong,Lights=0", ScalarPhongDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("ScalarPhong,Lights=12", ScalarPhongDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("TexturedPhong,Lights=0", TexturedPhongMaterialDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("TexturedPhong,Lights=12", TexturedPhongMaterialDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { ScalarPhongDrawingProgram::Create(nullptr, 1); }));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { TexturedPhongMaterialDrawingProgram::Create(nullptr, 1); }));

    auto const scalar = ScalarPhongDrawingProgram::Create(mp_device, 2);
    auto const textured = TexturedPhongMaterialDrawingProgram::Create(mp_device, 2);
    EXPECT_EQ("ScalarPhong,Lights=2", scalar->GetSignature());
    EXPECT_EQ("TexturedPhong,Lights=2", textured->GetSignature());
    // Holds at this point because no run has happened yet; compiling is left to the first run.
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";

    struct Case
    {
        char const* name;
        std::shared_ptr<MaterialDescription> material;
        bool scalarHandles;
        bool texturedHandles;
    };
    // The derived rows expect the same answers as their bases, and no row is true for both
    // programs. The last four are related materials that neither program may claim, or the choice
    // of a program would become ambiguous.
    Case const cases[] = {{"scalar Phong", ScalarPhongMaterialDescription::Create(), true, false},
                          {"derived from scalar Phong", std::make_shared<DerivedScalarPhong>(), true, false},
                          {"textured Phong", TexturedPhongMaterialDescription::Create(), false, true},
                          {"derived from textured Phong", std::make_shared<DerivedTexturedPhong>(), false, true},
                          {"Phong", PhongMaterialDescription::Create(), false, false},
                          {"coloured Phong", ColoredPhongMaterialDescription::Create(), false, false},
                          {"textured", TexturedMaterialDescription::Create(), false, false},
                          {"tooth", ToothMaterialDescription::Create(), false, false}};
    for (Case const& c : cases) {
        EXPECT_EQ(c.scalarHandles, scalar->HandlesMaterial(*c.material)) << c.name;
        EXPECT_EQ(c.texturedHandles, textured->HandlesMaterial(*c.material)) << c.name;
    }
    // Both programs were made for 2 lights. Trying 1 and 3 as well shows that the count must match
    // exactly, and that having room for more lights is not enough.
    for (std::size_t lights : {1, 2, 3}) {
        EXPECT_EQ(lights == 2, scalar->HandlesLightingSetup(*Lights(lights))) << lights;
        EXPECT_EQ(lights == 2, textured->HandlesLightingSetup(*Lights(lights))) << lights;
    }
    // Zero is a light count like the others and has to match a setup without lights.
    EXPECT_TRUE(ScalarPhongDrawingProgram::Create(mp_device, 0)->HandlesLightingSetup(*Lights(0)));
    EXPECT_TRUE(TexturedPhongMaterialDrawingProgram::Create(mp_device, 0)->HandlesLightingSetup(*Lights(0)));
    // Run checks the material itself, so a caller that skips HandlesMaterial gets an exception.
    // The setup has the right 2 lights, which leaves the material as the only cause.
    EXPECT_EQ("program does not handle the specified material", MessageOf<std::domain_error>([&] {
                  scalar->Run(mp_geometry, mp_resources, *TexturedPhongMaterialDescription::Create(), *Lights(2));
              }));
}

TEST_F(MappedPhongProgramsTest, DefaultFactoriesSendEachMaterialToItsOwnProgram)
{
    DrawingProgramLibrary library(mp_device);
    auto const scalar = library.GetDrawingProgram(*ScalarPhongMaterialDescription::Create(), *Lights(2));
    // Stops the test on a null or wrong program, before the next line dereferences it.
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<ScalarPhongDrawingProgram>(scalar));
    EXPECT_EQ("ScalarPhong,Lights=2", scalar->GetSignature());
    // Compares pointers: the derived material must get the very program made for its base, not a
    // second one with the same signature.
    EXPECT_EQ(scalar, library.GetDrawingProgram(*std::make_shared<DerivedScalarPhong>(), *Lights(2)));

    auto const textured = library.GetDrawingProgram(*TexturedPhongMaterialDescription::Create(), *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<TexturedPhongMaterialDrawingProgram>(textured));
    EXPECT_EQ("TexturedPhong,Lights=2", textured->GetSignature());
    EXPECT_EQ(textured, library.GetDrawingProgram(*TexturedPhongMaterialDescription::Create(), *Lights(2)));
    // Another light count needs another program, as "TexturedPhong,Lights=3" and
    // "TexturedPhong,Lights=2" are different signatures.
    EXPECT_NE(textured, library.GetDrawingProgram(*TexturedPhongMaterialDescription::Create(), *Lights(3)));

    // Plain Phong must still reach its own program and not be taken by one of the two mapped ones.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<PhongDrawingProgram>(
                           library.GetDrawingProgram(*PhongMaterialDescription::Create(), *Lights(2))));
}

TEST_F(MappedPhongProgramsTest, MaterialWithoutTextureWarnsAndDrawsNothing)
{
    struct Case
    {
        std::shared_ptr<MaterialDrawingProgram> program;
        std::shared_ptr<MaterialDescription> material;
        std::string warning;
    };
    // The materials come straight from Create and never get a texture, which is the condition
    // under test.
    Case const cases[] = {{ScalarPhongDrawingProgram::Create(mp_device, 1), ScalarPhongMaterialDescription::Create(),
                           "WARNING: Attempting to run ScalarPhongDrawingProgram without texture\n"},
                          {TexturedPhongMaterialDrawingProgram::Create(mp_device, 1),
                           TexturedPhongMaterialDescription::Create(),
                           "WARNING: Attempting to run TexturedPhongMaterialDrawingProgram without texture\n"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.program->GetSignature());
        // Made anew for each case, so the second case does not see the warnings of the first.
        CapturedLog log;
        c.program->Run(mp_deviceGeometry, mp_resources, *c.material, *Lights(1));
        c.program->Run(mp_deviceGeometry, m_plane, mp_resources, *c.material, *Lights(1));
        // The unclipped and the clipped run each warn once, hence the text twice over. A warning
        // given just the first time would fail here.
        EXPECT_EQ(c.warning + c.warning, log.GetText());
        // The geometry is shared by both cases and never cleared, which works because each case
        // must leave its list empty.
        EXPECT_TRUE(mp_deviceGeometry->sent.empty());
        EXPECT_TRUE(m_gl.GetCalls().empty());
        // An empty library shows that the run gave up before it asked for a texture.
        EXPECT_EQ(0u, mp_resources->Get2DTextures().GetSize());
    }
}

TEST_F(MappedPhongProgramsTest, NewScalarMaterialLoadsOffsetZeroAndScaleOneInBothRunsFromOneTexture)
{
    auto const program = ScalarPhongDrawingProgram::Create(mp_device, 1);
    auto const map = ImageOf(KnownPixelFormat::RGBA8);
    // These are the values expected of a material whose offset and scale were never set, with the
    // map's sampler reading from texture unit 0.
    std::string const loads[] = {FakeGL::Call("glUniform1i", c_mappingTexture, 0),
                                 FakeGL::Call("glUniform1f", c_scalarOffset, 0.0f),
                                 FakeGL::Call("glUniform1f", c_scalarScale, 1.0f)};

    program->Run(mp_geometry, mp_resources, *ScalarWith(map), *Lights(1));
    for (std::string const& load : loads)
        EXPECT_TRUE(Called(load)) << "unclipped " << load;
    EXPECT_EQ(1u, m_gl.CountCalls("glGenTextures"));
    // From here on the counts cover the clipped run alone.
    m_gl.ClearCalls();

    program->Run(mp_geometry, m_plane, mp_resources, *ScalarWith(map), *Lights(1));
    for (std::string const& load : loads)
        EXPECT_TRUE(Called(load)) << "clipped " << load;
    // The second material is new but refers to the same map, so the texture of the first run is
    // found in the library.
    EXPECT_EQ(0u, m_gl.CountCalls("glGenTextures"));
    // The unclipped program was linked before the calls were cleared, so this one link belongs to
    // the clipped variant. Being a separate program, it also has to be given its uniforms anew.
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram")) << "the clipped variant is a program of its own";

    // One entry for each run, and both must be equal: clipping asks for no attribute of its own.
    ASSERT_EQ(2u, mp_geometry->sent.size());
    for (auto const& sent : mp_geometry->sent)
        EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal | VertexAttribute::VertexScalar, sent);
}

TEST_F(MappedPhongProgramsTest, GreyScaleFlagFollowsThePixelFormatInBothRuns)
{
    struct Case
    {
        KnownPixelFormat format;
        bool grey;
    };
    // R8 is the telling row: it has one channel like Grayscale8, yet its flag stays 0, so the flag
    // follows the format and not the number of channels.
    Case const cases[] = {{KnownPixelFormat::Grayscale8, true},
                          {KnownPixelFormat::RGB8, false},
                          {KnownPixelFormat::RGBA8, false},
                          {KnownPixelFormat::R8, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // A program of its own, so that no value is skipped as already loaded.
        auto const program = TexturedPhongMaterialDrawingProgram::Create(mp_device, 1);
        auto const material = TexturedWith(ImageOf(c.format));
        // For Grayscale8 the second entry is glUniform1i with location 22 and value 1; for the
        // other formats the value is 0.
        std::string const loads[] = {FakeGL::Call("glUniform1i", c_sourceTexture, 0),
                                     FakeGL::Call("glUniform1i", c_isGrayScale, c.grey ? 1 : 0)};
        // The sampler load has the same text for each format, so calls left over from the previous
        // case would satisfy the check.
        m_gl.ClearCalls();
        program->Run(mp_deviceGeometry, mp_resources, *material, *Lights(1));
        for (std::string const& load : loads)
            EXPECT_TRUE(Called(load)) << "unclipped " << load;
        m_gl.ClearCalls();
        program->Run(mp_deviceGeometry, m_plane, mp_resources, *material, *Lights(1));
        for (std::string const& load : loads)
            EXPECT_TRUE(Called(load)) << "clipped " << load;
    }
    // Four formats with two runs each give 8 entries, as the list is not cleared between cases.
    ASSERT_EQ(8u, mp_deviceGeometry->sent.size());
    for (auto const& sent : mp_deviceGeometry->sent)
        EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal | VertexAttribute::TextureCoords2D, sent);
}

TEST_F(MappedPhongProgramsTest, TexturedWithoutLightsStillBindsItsOneTexture)
{
    auto const program = TexturedPhongMaterialDrawingProgram::Create(mp_device, 0);
    auto const texture = ImageOf(KnownPixelFormat::RGB8);
    // This first run compiles the program and fills the library, so the second run below can be
    // judged on binding alone.
    program->Run(mp_deviceGeometry, mp_resources, *TexturedWith(texture), *Lights(0));
    // Stops the test if the library is empty. FindOrCreate below would otherwise create the
    // texture itself and hide that the run had not.
    ASSERT_EQ(1u, mp_resources->Get2DTextures().GetSize());
    EXPECT_EQ(1u, m_gl.CountCalls("glGenTextures"));
    GLuint const name = mp_resources->Get2DTextures().FindOrCreate(texture)->GetInternalTexture().GetTexture();
    // Another texture on unit 0 makes the run bind its own again.
    OccupiedState const occupied(*mp_device->GetContextState());
    // Cleared after the state was occupied, so calls made by that setup cannot be mistaken for
    // those of the run.
    m_gl.ClearCalls();

    program->Run(mp_deviceGeometry, mp_resources, *TexturedWith(texture), *Lights(0));
    EXPECT_EQ(0u, m_gl.CountCalls("glGenTextures"));
    EXPECT_TRUE(Called(FakeGL::Call("glBindTexture", GLenum(GL_TEXTURE_2D), name)));
    EXPECT_EQ(2u, mp_deviceGeometry->sent.size());
}

TEST_F(MappedPhongProgramsTest, UnitZeroAndProgramAreAsBeforeAfterEveryRun)
{
    auto const scalar = ScalarPhongDrawingProgram::Create(mp_device, 1);
    auto const textured = TexturedPhongMaterialDrawingProgram::Create(mp_device, 1);
    auto const scalarMaterial = ScalarWith(ImageOf(KnownPixelFormat::RGBA8));
    auto const texturedMaterial = TexturedWith(ImageOf(KnownPixelFormat::Grayscale8));
    // Has neither vertex scalars nor texture coordinates, so one buffer serves the failing rows of
    // both programs.
    auto const incomplete = WithoutScalarsOrTextureCoordinates();
    auto const lights = Lights(1);
    // The text that MessageOf gives when the function returns normally, which lets rows that
    // succeed and rows that throw share one comparison.
    std::string const nothing = "nothing thrown";
    std::string const missingAttribute = "i_required_attributes is not a subset of the available vertex attributes";
    std::string const linkFailed = "program compilation or linking failed";
    struct Case
    {
        char const* name;
        std::function<void()> run;
        std::string message;
    };
    // The lambdas capture the locals above by reference, so they may be called only while this
    // test is running.
    std::vector<Case> const cases = {
        {"scalar, unclipped", [&] { scalar->Run(mp_geometry, mp_resources, *scalarMaterial, *lights); }, nothing},
        {"scalar, clipped", [&] { scalar->Run(mp_geometry, m_plane, mp_resources, *scalarMaterial, *lights); },
         nothing},
        {"scalar, no scalars", [&] { scalar->Run(incomplete, mp_resources, *scalarMaterial, *lights); },
         missingAttribute},
        {"textured, unclipped", [&] { textured->Run(mp_deviceGeometry, mp_resources, *texturedMaterial, *lights); },
         nothing},
        {"textured, clipped",
         [&] { textured->Run(mp_deviceGeometry, m_plane, mp_resources, *texturedMaterial, *lights); }, nothing},
        {"textured, no texture coordinates",
         [&] { textured->Run(incomplete, m_plane, mp_resources, *texturedMaterial, *lights); }, missingAttribute},
        {"scalar, link fails",
         [&] {
             // The refusal is set inside the lambda so that it applies to this row alone. A
             // program of its own is needed as well, because the shared one was linked by earlier
             // rows and would not meet the refusal.
             m_gl.SetLinkResult(false, "refused");
             ScalarPhongDrawingProgram::Create(mp_device, 1)->Run(mp_geometry, mp_resources, *scalarMaterial, *lights);
         },
         linkFailed},
        {"textured, link fails",
         [&] {
             m_gl.SetLinkResult(false, "refused");
             TexturedPhongMaterialDrawingProgram::Create(mp_device, 1)
                 ->Run(mp_deviceGeometry, mp_resources, *texturedMaterial, *lights);
         },
         linkFailed},
    };
    CapturedLog log;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Built and destroyed within each pass, so each row starts from the same depth of 1.
        OccupiedState const occupied(*mp_device->GetContextState());
        EXPECT_EQ(c.message, MessageOf<std::exception>(c.run));
        // Undoes the refusal of the link rows before the next row runs.
        m_gl.SetLinkResult(true, "");
        // Also reached after a row that threw, so it shows that texture and program are given back
        // when an exception leaves the run.
        occupied.ExpectAsBefore();
    }
}

} // namespace
