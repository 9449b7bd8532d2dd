/*
 * Checks the metal drawing program against a fake GL that records calls: its signatures, the
 * materials it takes, its texture sharing and its behaviour when a run fails. Tests draw through a
 * fake geometry whose sent list holds the attributes of its draws, and then count or search the
 * recorded calls. Several tests force errors with a matrix scaled to zero, which has no inverse.
 * Call counts accumulate until ClearCalls, so a later expectation includes the calls of earlier
 * steps in the same test.
 */
#include "vek/gfx/MetalMaterialDrawingProgram.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::DeviceGeometry;
using VekGfxTests::MessageOf;

using VekGfxTests::Lights;

// Returns a new image on each call, with its four bytes set to zero. Tests about sharing must
// therefore keep one result and reuse it, while tests about map types can call this freely.
std::shared_ptr<IImageSource> MetalMaterialDrawingProgramOnePixelImage()
{
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::make_unique<unsigned char[]>(4), 4, 4);
}

// Wraps the map in a new material each time, so two calls with the same image differ in the
// material object but not in the image.
std::shared_ptr<MetalMaterialDescription> MetalWith(EnvironmentMap const& i_map)
{
    auto material = MetalMaterialDescription::Create();
    material->SetEnvironmentMap(i_map);
    return material;
}

// A geometry buffer whose draw fails as one without the attributes asked for does.
class RefusingGeometry : public DeviceGeometry
{
public:
    using DeviceGeometry::DeviceGeometry;

protected:
    // Throws instead of drawing, so the failure comes after the program has been compiled and its
    // state pushed.
    void Send(Flags<VertexAttribute>) const override
    {
        throw std::invalid_argument("i_required_attributes is not a subset of the available vertex attributes");
    }
};

class MetalMaterialDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    // Built on mp_device, which makes that device the source of the matrices in a run.
    std::shared_ptr<VekGfxTests::DeviceGeometry> mp_deviceGeometry =
        std::make_shared<VekGfxTests::DeviceGeometry>(mp_device);
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
};

// The signature carries both the map type and the light count, which are the two values a program
// is created with.
TEST_F(MetalMaterialDrawingProgramTest, SignaturesAndHandledMaterials)
{
    EXPECT_EQ("Metal,Env=LongLat,Lights=2",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::LongLat, 2));
    EXPECT_EQ("Metal,Env=Black,Lights=0",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::Black, 0));
    EXPECT_EQ("Metal,Env=CubeMap,Lights=1",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::CubeMap, 1));
    // The value 3 matches none of the three map types used above, and both the signature and the
    // creation must reject it with the same message.
    auto const bad = static_cast<EnvironmentMapType>(3);
    EXPECT_EQ("unexpected EnvironmentMapType",
              MessageOf<std::runtime_error>([&] { MetalMaterialDrawingProgram::GetProgramSignature(bad, 1); }));
    EXPECT_EQ("unexpected EnvironmentMapType",
              MessageOf<std::runtime_error>([&] { MetalMaterialDrawingProgram::Create(mp_device, bad, 1); }));

    // Creation must record no GL call, so compilation is left to a later run.
    auto const longLat = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 1);
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";
    EXPECT_TRUE(longLat->HandlesMaterial(*MetalWith(EnvironmentMap(MetalMaterialDrawingProgramOnePixelImage()))));
    // A metal material without an environment map is still a metal material, but not one for the
    // LongLat program: the type of map decides as well as the class of material.
    EXPECT_FALSE(longLat->HandlesMaterial(*MetalMaterialDescription::Create()));
    auto const side = MetalMaterialDrawingProgramOnePixelImage();
    // One image can stand for all six sides here, because just the map type is examined and
    // nothing is drawn.
    CubeMapSourceBase<true> const cube(side, side, side, side, side, side);
    EXPECT_FALSE(longLat->HandlesMaterial(*MetalWith(EnvironmentMap(cube))));
    EXPECT_FALSE(longLat->HandlesMaterial(*PhongMaterialDescription::Create()));

    // The library has to derive the map type from the material and the light count from the setup.
    // The cast checks the class it chose and the signature checks both values.
    DrawingProgramLibrary library(mp_device);
    auto const found =
        library.GetDrawingProgram(*MetalWith(EnvironmentMap(MetalMaterialDrawingProgramOnePixelImage())), *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<MetalMaterialDrawingProgram>(found));
    EXPECT_EQ("Metal,Env=LongLat,Lights=2", found->GetSignature());
}

TEST_F(MetalMaterialDrawingProgramTest, BlackBindsNothingAndRefusesAWorldWithoutInverse)
{
    auto const program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::Black, 0);
    // A known location makes the sampler's glUniform1i call recognisable among the recorded ones.
    m_gl.SetUniformLocation("EnvironmentMap", 11);
    m_gl.ClearCalls();
    program->Run(mp_deviceGeometry, mp_resources, *MetalMaterialDescription::Create(), *Lights(0));
    ASSERT_EQ(1u, mp_deviceGeometry->sent.size());
    // Position and normal are enough, so a geometry without texture coordinates can be drawn.
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, mp_deviceGeometry->sent[0]);
    EXPECT_EQ(0u, m_gl.CountCalls("glBindTexture"));
    // The sampler is still pointed at unit 0 although no texture is bound for a black environment.
    EXPECT_EQ(std::vector<std::string>{TestGL::FakeGL::Call("glUniform1i", 11, 0)}, m_gl.GetCallsOf("glUniform1i"));

    // A scale of zero has determinant 0, so no normal transform exists. The error must reach the
    // caller instead of the draw going ahead with unusable normals.
    mp_device->SetWorld(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->Run(mp_deviceGeometry, mp_resources, *MetalMaterialDescription::Create(), *Lights(0));
              }));
}

// Each run gets a new material and map object, so a shared texture can only come from comparing
// the images inside. glGenTextures is never cleared here: the expected totals 1, 2 and 3 stand for
// one LongLat texture, one cube and one further cube.
TEST_F(MetalMaterialDrawingProgramTest, EnvironmentTexturesAreSharedThroughTheCaches)
{
    auto const longLat = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 0);
    auto const image = MetalMaterialDrawingProgramOnePixelImage();
    for (int i = 0; i < 2; ++i)
        longLat->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(image)), *Lights(0));
    EXPECT_EQ(1u, m_gl.CountCalls("glGenTextures"));

    auto const cubeMap = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::CubeMap, 0);
    std::shared_ptr<IImageSource> sides[6];
    for (auto& side : sides)
        side = std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGB8,
                                                                    std::make_unique<unsigned char[]>(3), 3, 3);
    CubeMapSourceBase<true> const cube(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    // A second cube object over the same six images must find the texture of the first, so cubes
    // are compared by their sides and not by their own address.
    CubeMapSourceBase<true> const sameSides(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(cube)), *Lights(0));
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(sameSides)), *Lights(0));
    EXPECT_EQ(2u, m_gl.CountCalls("glGenTextures"));
    // Swapping two negative sides keeps the hash but is another cube.
    CubeMapSourceBase<true> const swapped(sides[0], sides[3], sides[2], sides[1], sides[4], sides[5]);
    // Sides 1 and 3 have changed places. A lookup that relied on the hash alone would return the
    // first cube's texture, so equality has to take the order of the sides into account.
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(swapped)), *Lights(0));
    EXPECT_EQ(3u, m_gl.CountCalls("glGenTextures"));
}

// Pushes a texture and a program of its own, commits them, and then makes a run fail at two
// different stages. After each failure the stacks must hold just the test's entries again, and the
// next commit must restore them in GL.
TEST_F(MetalMaterialDrawingProgramTest, ThrowingRunLeavesUnitZeroAndTheProgramAsTheyWere)
{
    ContextState& state = *mp_device->GetContextState();
    GLTexture earlier(GL_TEXTURE_2D);
    TextureBindingParameters const bound{earlier.GetTexture(), GL_TEXTURE_2D};
    state.TextureBindings[0].Push(bound);
    state.Program.Push(42);
    // Applies the pushed values, so that there is an earlier binding for the failing run to
    // displace.
    state.Commit();

    auto const program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 0);
    auto const material = MetalWith(EnvironmentMap(MetalMaterialDrawingProgramOnePixelImage()));
    struct Case
    {
        char const* name;
        std::function<void()> fail;
    };
    // The cases depend on their order. The first leaves compilation failing; the second turns it
    // back on so that the run gets as far as the draw, and then swaps in the geometry that throws.
    Case const cases[] = {{"failing compilation", [&] { m_gl.SetCompileResult(false, "forced"); }},
                          {"failing draw", [&] {
                               m_gl.SetCompileResult(true, "");
                               mp_deviceGeometry = std::make_shared<RefusingGeometry>(mp_device);
                           }}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        // The arguments are read after c.fail() has run, so the second case passes the replaced
        // geometry.
        EXPECT_ANY_THROW(program->Run(mp_deviceGeometry, mp_resources, *material, *Lights(0)));
        // A depth of 1 is the test's own push. A run that skipped its pop while the exception
        // unwound would leave 2 and a different top.
        EXPECT_EQ(1u, state.TextureBindings[0].GetDepth());
        EXPECT_EQ(bound, state.TextureBindings[0].Top());
        EXPECT_EQ(1u, state.Program.GetDepth());
        EXPECT_EQ(42u, state.Program.Top());
        // The environment texture was bound before the run failed: the next commit gives unit 0 back.
        m_gl.ClearCalls();
        state.Commit();
        // The stack top says what is wanted and the applied value says what was last sent to GL;
        // they agree again only after the commit.
        EXPECT_EQ(bound, state.TextureBindings[0].GetAppliedValue());
        EXPECT_EQ(42u, state.Program.GetAppliedValue());
        // Looks for the real bind call as well, since the applied value alone would not show that
        // GL was told.
        auto const binds = m_gl.GetCallsOf("glBindTexture");
        EXPECT_NE(binds.end(),
                  std::find(binds.begin(), binds.end(),
                            TestGL::FakeGL::Call("glBindTexture", GLenum(GL_TEXTURE_2D), earlier.GetTexture())));
    }
    // Removes the test's entries before the texture they name goes out of scope.
    state.Program.Pop();
    state.TextureBindings[0].Pop();
}

// Two devices are involved: the geometry belongs to one and, in the first run, the resources
// belong to the other. Making the matrices singular on one device at a time shows which of them
// the program reads.
TEST_F(MetalMaterialDrawingProgramTest, MatricesComeFromTheGeometrysDevice)
{
    auto const otherDevice = Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, GLVersion(3, 2, false)));
    auto const otherResources = ResourceLibrary::Create(otherDevice);
    // Making the other device left no context current; both contexts record into the same FakeGL.
    ScopedContextUser const user(otherDevice->GetContext());
    auto const program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::Black, 0);
    auto const material = MetalMaterialDescription::Create();
    Matrix<float> const flat = Matrix<float>::Scale(0.0f, 0.0f, 0.0f);

    // Both matrices of the resources' device are unusable, so the run below would throw if it took
    // either from there.
    otherDevice->SetWorld(flat);
    otherDevice->SetView(flat);
    EXPECT_NO_THROW(program->Run(mp_deviceGeometry, otherResources, *material, *Lights(0)));

    // Now the geometry's own device has the singular world matrix, and the same program and
    // material must fail.
    mp_device->SetWorld(flat);
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->Run(mp_deviceGeometry, mp_resources, *material, *Lights(0));
              }));
}

// The view matrix is inverted before the environment texture is fetched, so a failing run leaves
// no entry in the cache. Both settings of inverted normals are tried because the error must not
// depend on them.
TEST_F(MetalMaterialDrawingProgramTest, ViewNormalsWithoutInverseThrowBeforeTheEnvironmentIsLookedUp)
{
    auto const program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 0);
    mp_device->SetView(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    for (bool inverted : {false, true}) {
        mp_device->SetInvertedNormals(inverted);
        EXPECT_EQ("attempt to get inverse of non-invertible matrix", MessageOf<std::domain_error>([&] {
                      program->Run(mp_deviceGeometry, mp_resources,
                                   *MetalWith(EnvironmentMap(MetalMaterialDrawingProgramOnePixelImage())), *Lights(0));
                  }))
            << inverted;
    }
    // Each pass used a new image, so a lookup made too early would have left entries here.
    EXPECT_EQ(0u, mp_resources->Get2DTextures().GetSize());
    EXPECT_EQ(0u, m_gl.CountCalls("glGenTextures"));
    EXPECT_TRUE(mp_deviceGeometry->sent.empty());
}

} // namespace
