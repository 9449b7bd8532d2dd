/*
 * Checks the tooth program against a fake GL: its signature and caching, the order in which it
 * refuses arguments, the uniforms it loads and the state it leaves behind. The tests call the
 * plain and the scattering entry points, with and without a clipping plane, and then read the
 * recorded calls and the attributes the geometry was asked for. Creating a program does no GL
 * work; a variant is compiled on its first run. Recorded calls add up, so tests clear them before
 * a run whose calls they count.
 */
#include "vek/gfx/ToothMaterialDrawingProgram.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongDrawingProgram.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::DeviceGeometry;
using VekGfxTests::Lights;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

// The four locations differ from one another so that a recorded load can be traced to one uniform
// by its number.
constexpr int c_toothMaterialDrawingProgramScaleLocation = 21;
constexpr int c_toothMaterialDrawingProgramOffsetLocation = 22;
constexpr int c_biasColorLocation = 23;
constexpr int c_biasTextureLocation = 24;

// A thickness texture that only reports its sizes; the refusals never reach its GL texture.
class SizeOnlyTexture : public ITexture2D
{
public:
    SizeOnlyTexture(SizePixels const& i_working, SizePixels const& i_allocation)
        : m_working(i_working), m_allocation(i_allocation)
    {
    }
    std::shared_ptr<Device> GetDevice() const override { return nullptr; }
    KnownPixelFormat GetFormat() const override { return KnownPixelFormat::RGBA8; }
    TextureType GetTextureType() const override { return TextureType::Texture2D; }
    // If a refusal came too late and the texture were used, this exception would appear in place
    // of the expected one.
    GLTexture& GetInternalTexture() const override { throw std::logic_error("texture read"); }
    SizePixels GetWorkingSize() const override { return m_working; }
    SizePixels GetAllocationSize() const override { return m_allocation; }
    std::uint32_t GetName() const override { return 0; }

private:
    SizePixels m_working;
    SizePixels m_allocation;
};

class ToothMaterialDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    ToothMaterialDrawingProgramTest()
    {
        // The fake must know these names before a program is run and its uniforms are looked up,
        // so they are set before the test body starts.
        m_gl.SetUniformLocation("TextureCoords2DScale", c_toothMaterialDrawingProgramScaleLocation);
        m_gl.SetUniformLocation("TextureCoords2DOffset", c_toothMaterialDrawingProgramOffsetLocation);
        m_gl.SetUniformLocation("OutputBiasColor", c_biasColorLocation);
        m_gl.SetUniformLocation("OutputBiasWeightTexture", c_biasTextureLocation);
    }

    std::shared_ptr<Texture2D> Thickness(SizePixels const& i_working, SizePixels const& i_allocation)
    {
        // No image is involved: only the two sizes matter to the fake, and the working size may be
        // smaller than the allocation.
        return Texture2D::Create(mp_device, i_working, i_allocation, KnownPixelFormat::RGBA8);
    }

    // Lists in sent the vertex attributes requested by each draw. The test framework builds a new
    // fixture for each test, so the list starts empty.
    std::shared_ptr<DeviceGeometry> mp_deviceGeometry = std::make_shared<DeviceGeometry>(mp_device);
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
    std::shared_ptr<ToothMaterialDescription> mp_tooth = ToothMaterialDescription::Create();
};

// The light count is part of the signature, written in decimal, so programs for different counts
// never share one. That differs from programs that serve any lighting with a single signature.
TEST_F(ToothMaterialDrawingProgramTest, SignatureAndCreationWithoutGL)
{
    EXPECT_EQ("Tooth,Lights=0", ToothMaterialDrawingProgram::GetProgramSignature(0));
    EXPECT_EQ("Tooth,Lights=12", ToothMaterialDrawingProgram::GetProgramSignature(12));
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { ToothMaterialDrawingProgram::Create(nullptr, 1); }));
    EXPECT_EQ("Tooth,Lights=3", ToothMaterialDrawingProgram::Create(mp_device, 3)->GetSignature());
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";
}

TEST_F(ToothMaterialDrawingProgramTest, LibraryAndProgramCacheKeepOneProgramEachPerSignature)
{
    DrawingProgramLibrary library(mp_device);
    auto const fromLibrary = library.GetDrawingProgram(*mp_tooth, *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<ToothMaterialDrawingProgram>(fromLibrary));
    EXPECT_EQ("Tooth,Lights=2", fromLibrary->GetSignature());
    // A different material object with the same light count leads to the same signature and so to
    // the program already made.
    EXPECT_EQ(fromLibrary, library.GetDrawingProgram(*ToothMaterialDescription::Create(), *Lights(2)));

    // The argument 2 is the light count, passed on to make the program on the first call. The
    // second call has to return the same object.
    auto const fetch = [&] { return m_cache.GetProgram<ToothMaterialDrawingProgram, unsigned long>(2); };
    auto const fromCache = fetch();
    ASSERT_NE(nullptr, fromCache);
    EXPECT_EQ("Tooth,Lights=2", fromCache->GetSignature());
    EXPECT_EQ(fromCache, fetch());
    // The library and this cache each keep their own programs, so equal signatures do not mean the
    // same object across the two.
    EXPECT_NE(fromLibrary, fromCache);
}

TEST_F(ToothMaterialDrawingProgramTest, PhongProgramRefusesTeethThatTheToothProgramDraws)
{
    auto const phong = PhongDrawingProgram::Create(mp_device, 1);
    // The refusal is thrown before anything is drawn, which the empty sent list confirms.
    EXPECT_EQ("program does not handle the specified material", MessageOf<std::domain_error>([&] {
                  phong->Run(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(1));
              }));
    EXPECT_TRUE(mp_deviceGeometry->sent.empty());

    // The resources are not read: a library of no use to the program still draws.
    auto const tooth = ToothMaterialDrawingProgram::Create(mp_device, 1);
    tooth->Run(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(1));
    tooth->Run(mp_deviceGeometry, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), mp_resources, *mp_tooth, *Lights(1));
    // Both overloads ask for the same attributes, one entry for each draw. Normals are needed for
    // the lighting; texture coordinates are not requested.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(2, VertexAttribute::Position3D | VertexAttribute::Normal),
              mp_deviceGeometry->sent);
    EXPECT_EQ(0u, m_gl.CountCalls("glBindTexture")) << "the plain runs bind no texture";
}

// The checks run in a fixed order: resources, thickness, its size, then geometry. Most cases break
// two rules at once, and the message shows which check comes first. Changing the order in the
// program changes these messages.
TEST_F(ToothMaterialDrawingProgramTest, ScatteringRefusalsComeInOrderBeforeAnyGLCall)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 1);
    auto const lights = Lights(1);
    auto const sized = std::make_shared<SizeOnlyTexture>(SizePixels(4, 4), SizePixels(4, 4));
    // Calls are cleared once and not again, so the empty list at the end covers the refusals of
    // all cases together.
    m_gl.ClearCalls();
    struct Case
    {
        char const* name;
        std::shared_ptr<IGeometryBuffer> geometry;
        std::shared_ptr<ResourceLibrary> resources;
        std::shared_ptr<ITexture2D> thickness;
        char const* message;
    };
    // Each case satisfies the checks that come before the one it aims at. The 0 x 100 texture
    // comes with null geometry, so its message proves that the size is tested first; 100 x 0 shows
    // that one zero side is enough.
    Case const cases[] = {
        {"null resources and thickness", mp_deviceGeometry, nullptr, nullptr, "ip_resources cannot be null"},
        {"null thickness and geometry", nullptr, mp_resources, nullptr, "ip_thickness cannot be null"},
        {"allocation 0 x 100", nullptr, mp_resources,
         std::make_shared<SizeOnlyTexture>(SizePixels(0, 100), SizePixels(0, 100)),
         "ip_thickness must be of non-zero size"},
        {"allocation 100 x 0", mp_deviceGeometry, mp_resources,
         std::make_shared<SizeOnlyTexture>(SizePixels(100, 0), SizePixels(100, 0)),
         "ip_thickness must be of non-zero size"},
        {"null geometry", nullptr, mp_resources, sized, "ip_geometry cannot be null"},
    };
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>([&] {
                      program->RunWithSubsurfaceScattering(c.geometry, c.resources, *mp_tooth, *lights, c.thickness);
                  }));
        // The overload with a plane must refuse the same arguments in the same order.
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>([&] {
                      program->RunWithSubsurfaceScattering(c.geometry, plane, c.resources, *mp_tooth, *lights,
                                                           c.thickness);
                  }));
    }

    // A world without inverse fails before the thickness texture is bound.
    mp_device->SetWorld(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    // A scale of zero has no inverse, so the normals cannot be transformed. The arguments are
    // valid this time, and sized would throw its own exception if its GL texture were asked for.
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *lights, sized);
              }));
    // Neither a compile nor a bind may have been recorded, so the refusals leave no GL state to
    // restore.
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_TRUE(mp_deviceGeometry->sent.empty());
}

TEST_F(ToothMaterialDrawingProgramTest, ScreenMapsOntoTheWorkingPartOfTheThicknessTexture)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 0);
    struct Case
    {
        SizePixels working;
        SizePixels allocation;
        float scaleX;
        float scaleY;
    };
    // Scale and offset are both half of working / allocation: 512 / 1024 / 2 = 0.25 and 256 / 1024
    // / 2 = 0.125. A screen coordinate of -1 then lands on 0 and one of 1 on 0.5 across and 0.25
    // up, the end of the used part. A texture in full use gives 0.5, which covers 0 to 1.
    Case const cases[] = {{SizePixels(64, 32), SizePixels(64, 32), 0.5f, 0.5f},
                          {SizePixels(512, 256), SizePixels(1024, 1024), 0.25f, 0.125f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scaleY);
        auto const thickness = Thickness(c.working, c.allocation);
        // Without this the list would also hold the loads of the previous case, and the comparison
        // with a single call would fail.
        m_gl.ClearCalls();
        program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(0), thickness);
        EXPECT_EQ(
            Calls{FakeGL::Call("glUniform2f", GLint(c_toothMaterialDrawingProgramScaleLocation), c.scaleX, c.scaleY)},
            LoadsOf("glUniform2f", c_toothMaterialDrawingProgramScaleLocation));
        EXPECT_EQ(
            Calls{FakeGL::Call("glUniform2f", GLint(c_toothMaterialDrawingProgramOffsetLocation), c.scaleX, c.scaleY)},
            LoadsOf("glUniform2f", c_toothMaterialDrawingProgramOffsetLocation));
    }
    // One draw for each case. Scattering asks for the same attributes as a plain run, as the
    // thickness is looked up by screen position.
    ASSERT_EQ(2u, mp_deviceGeometry->sent.size());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, mp_deviceGeometry->sent[1]);
}

TEST_F(ToothMaterialDrawingProgramTest, BiasColourAndUnitZeroAreLoadedForEitherScatteringVariant)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 0);
    auto const thickness = Thickness(SizePixels(8, 8), SizePixels(8, 8));
    // The lambdas capture the locals by reference, so they may be called only within this test.
    std::function<void()> const runs[] = {
        [&] {
            program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(0), thickness);
        },
        [&] {
            program->RunWithSubsurfaceScattering(mp_deviceGeometry, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), mp_resources,
                                                 *mp_tooth, *Lights(0), thickness);
        }};
    for (auto const& run : runs) {
        m_gl.ClearCalls();
        run();
        // The bias is loaded as a negative colour, so adding it darkens: blue loses 0.1, four
        // times as much as red. The zero in the last place leaves alpha unchanged.
        EXPECT_EQ(Calls{FakeGL::Call("glUniform4f", GLint(c_biasColorLocation), -0.025f, -0.05f, -0.1f, 0.0f)},
                  LoadsOf("glUniform4f", c_biasColorLocation));
        // The sampler uniform takes the number of the texture unit, here 0, and not the name of
        // the texture.
        EXPECT_EQ(Calls{FakeGL::Call("glUniform1i", GLint(c_biasTextureLocation), 0)},
                  LoadsOf("glUniform1i", c_biasTextureLocation));
        // The calls were cleared before the run, so the second round counts a link of its own: the
        // clipped variant is a separate GL program from the unclipped one.
        EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram")) << "each variant compiles once, on its first run";
    }
}

TEST_F(ToothMaterialDrawingProgramTest, PlainRunAfterAScatteringRunCompilesAProgramOfItsOwn)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 1);
    auto const thickness = Thickness(SizePixels(8, 8), SizePixels(8, 8));
    program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(1), thickness);
    // Copied now, because the calls are cleared before the plain run.
    Calls const scatteringUse = m_gl.GetCallsOf("glUseProgram");
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    m_gl.ClearCalls();
    program->Run(mp_deviceGeometry, mp_resources, *mp_tooth, *Lights(1));
    // The same program object links again here, so the plain variant cannot be reusing the one
    // compiled for scattering.
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    ASSERT_FALSE(scatteringUse.empty());
    ASSERT_FALSE(m_gl.GetCallsOf("glUseProgram").empty());
    // The first glUseProgram of each run names the GL program it binds. Different text means
    // different programs; a shared one would add the thickness bias to plain runs.
    EXPECT_NE(scatteringUse.front(), m_gl.GetCallsOf("glUseProgram").front());
}

TEST_F(ToothMaterialDrawingProgramTest, UnitZeroAndProgramAreAsBeforeAfterEveryRun)
{
    auto const program = ToothMaterialDrawingProgram::Create(mp_device, 2);
    auto const thickness = Thickness(SizePixels(8, 8), SizePixels(8, 8));
    auto const earlier = Thickness(SizePixels(2, 2), SizePixels(2, 2));
    ContextState& state = *mp_device->GetContextState();
    // Puts another texture on unit 0 beforehand, so that the checks below can tell a restored
    // binding from an empty one.
    state.TextureBindings[0].Push({earlier->GetName(), GL_TEXTURE_2D});
    state.Commit();
    // Taken after the push, so the comparison is with the test's own binding, along with the depth
    // and the program in use at this point.
    TextureBindingParameters const unit0 = state.TextureBindings[0].Top();
    std::size_t const depth = state.TextureBindings[0].GetDepth();
    unsigned int const current = state.Program.Top();
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);
    auto const two = Lights(2);
    // One light more than the program was created for, which makes a run fail partway through.
    auto const three = Lights(3);

    struct Case
    {
        char const* name;
        std::function<void()> run;
        // Null means that the run must succeed; otherwise it is the message expected with
        // std::out_of_range.
        char const* thrown;
    };
    Case const cases[] = {
        {"plain", [&] { program->Run(mp_deviceGeometry, mp_resources, *mp_tooth, *two); }, nullptr},
        {"plain clipped", [&] { program->Run(mp_deviceGeometry, plane, mp_resources, *mp_tooth, *two); }, nullptr},
        {"scattering",
         [&] { program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *two, thickness); },
         nullptr},
        {"scattering clipped",
         [&] {
             program->RunWithSubsurfaceScattering(mp_deviceGeometry, plane, mp_resources, *mp_tooth, *two, thickness);
         },
         nullptr},
        {"scattering with three lights",
         [&] { program->RunWithSubsurfaceScattering(mp_deviceGeometry, mp_resources, *mp_tooth, *three, thickness); },
         "i_lighting has a different number of lights than expected"},
        {"scattering clipped with three lights",
         [&] {
             program->RunWithSubsurfaceScattering(mp_deviceGeometry, plane, mp_resources, *mp_tooth, *three, thickness);
         },
         "i_lighting has a different number of lights than expected"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Bindings are restored lazily: apply the earlier ones, so that the run's own binds show.
        state.Commit();
        m_gl.ClearCalls();
        // The list is shared by all cases, so it is emptied for the count of a single draw to
        // hold.
        mp_deviceGeometry->sent.clear();
        if (c.thrown) {
            EXPECT_EQ(c.thrown, MessageOf<std::out_of_range>(c.run));
            EXPECT_TRUE(mp_deviceGeometry->sent.empty());
            // Exactly one bind is recorded. Restoring the earlier texture issues no call of its
            // own during the run, as it waits for the next Commit.
            EXPECT_EQ(Calls{FakeGL::Call("glBindTexture", GLenum(GL_TEXTURE_2D), thickness->GetName())},
                      m_gl.GetCallsOf("glBindTexture"))
                << "thrown after the texture was bound";
            EXPECT_FALSE(m_gl.GetCallsOf("glUseProgram").empty()) << "thrown after the program was bound";
        } else {
            c.run();
            EXPECT_EQ(1u, mp_deviceGeometry->sent.size());
        }
        // Checked after success and failure alike: a run has to pop what it pushed even when it
        // leaves by an exception. The depth is compared as well, because a leftover entry with an
        // equal value on top would pass the first check.
        EXPECT_EQ(unit0, state.TextureBindings[0].Top());
        EXPECT_EQ(depth, state.TextureBindings[0].GetDepth());
        EXPECT_EQ(current, state.Program.Top());
    }
    // Removes the test's own push while earlier still exists.
    state.TextureBindings[0].Pop();
}

} // namespace
