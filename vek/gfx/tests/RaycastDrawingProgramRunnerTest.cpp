/*
 * Checks which arguments the two DVR modes and the runner refuse, and which GL calls a mode causes
 * when it accepts a runner. No pixels are looked at: a fake GL records the calls, and the tests
 * filter or count them. The fixture creates the volume, depth textures, box and empty lighting
 * setup once, and Runner() binds them into a fresh runner for each Accept. Because the fake's
 * record and the resource library both live as long as the fixture, a later Accept in the same
 * test sees what an earlier one cached or loaded.
 */
#include "vek/gfx/RaycastDrawingProgramRunner.h"
#include "vek/gfx/BlendedDVRDrawingProgram.h"
#include "vek/gfx/BlendedDVRMode.h"
#include "vek/gfx/DVRDrawingProgram.h"
#include "vek/gfx/DVRMode.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

#include "ConstantVolumeSource.h"
#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <VekUtility/SizeVoxels.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

constexpr int c_reflectionLocation = 21;

// The pixels are all zero, since make_unique value-initialises the array. A row is 256 * 4 = 1024
// bytes, so a height of 2 gives 2048 bytes and an image that the modes refuse for its height.
std::shared_ptr<IImageSource> TransferImage(unsigned long i_height)
{
    std::size_t const bytes = 256 * 4 * i_height;
    return std::make_shared<MemoryImageSource<unsigned char[]>>(
        SizePixels(256, i_height), false, KnownPixelFormat::RGBA8, std::make_unique<unsigned char[]>(bytes), bytes,
        256 * 4);
}

// The rows show the order of the checks by being wrong in more than one way: a null image with
// factor 0.0 must report the factor, and the image is reported only once the factor is valid.
TEST(DVRModeTest, ConstructorRefusesInOrder)
{
    struct Case
    {
        std::shared_ptr<IImageSource> image;
        double factor;
        std::string expected;
    };
    std::vector<Case> const cases{
        {nullptr, 0.0, "The step size factor should be > 0."},
        {TransferImage(1), -1.0, "The step size factor should be > 0."},
        {nullptr, 1.0, "ip_transfer_function_image can't be null"},
        {TransferImage(2), 1.0, "ip_transfer_function_image should have a height of 1"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>(
                                  [&] { DVRMode(c.image, DVRMode::IlluminationMode::Shaded, c.factor); }));

    auto const image = TransferImage(1);
    DVRMode const mode(image, DVRMode::IlluminationMode::Unshaded, 0.5);
    // The mode must keep the caller's image object itself, so the comparison is by pointer and not
    // by content.
    EXPECT_EQ(image, mode.GetTransferFunctionTexture().GetImageSource());
    EXPECT_FALSE(mode.GetTransferFunctionTexture().UseMipmapping());
    EXPECT_EQ(DVRMode::IlluminationMode::Unshaded, mode.GetIlluminationMode());
    EXPECT_EQ(0.5, mode.GetStepSizeFactor());
}

// Members are initialised in the order they are declared, after the base class has provided
// mp_device, which the library and the textures need.
class RaycastDrawingProgramRunnerTest : public VekGfxTests::FakeProgramTest
{
protected:
    RaycastDrawingProgramRunnerTest()
        : mp_resources(ResourceLibrary::Create(mp_device)),
          mp_volume(Texture3D::Create(mp_device, VekGfxTests::ConstantVolumeSource(SizeVoxels(4, 4, 4), 0), false)),
          mp_depth(Texture2D::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::Depth32)),
          mp_color(Texture2D::Create(mp_device, SizePixels(8, 8), SizePixels(8, 8), KnownPixelFormat::RGBA8)),
          m_box(Point<float, 3>(), Vector<float, 3>(10.0f, 10.0f, 10.0f)),
          mp_lighting(LightingSetupDescription::Create())
    {
        // The location is set before a program exists, so that loads of this uniform can be told
        // apart by the number 21. Clearing the calls afterwards drops the fixture's own texture
        // creation, and upload counts in the tests then start from zero.
        m_gl.SetUniformLocation("ReflectionMode", c_reflectionLocation);
        m_gl.ClearCalls();
    }

    // The same depth texture serves as entry and exit, which is enough here because no pixels are
    // checked. The lighting setup has no lights, so the programs used are those for a light count
    // of 0.
    RaycastDrawingProgramRunner Runner() const
    {
        return RaycastDrawingProgramRunner(mp_geometry, mp_volume, mp_depth, mp_depth, Matrix<float>(), m_box,
                                           mp_resources, mp_lighting);
    }

    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<Texture3D> mp_volume;
    std::shared_ptr<Texture2D> mp_depth;
    // Stands in the refusal table as the texture whose format is not depth renderable.
    std::shared_ptr<Texture2D> mp_color;
    Rect<float, 3> m_box;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
};

TEST_F(RaycastDrawingProgramRunnerTest, ConstructorRefusesInOrder)
{
    Rect<float, 3> const negative(Point<float, 3>(), Vector<float, 3>(-1.0f, 10.0f, 10.0f));
    // One side of zero length is the boundary case: this box must be accepted, while a side of -1
    // must be refused.
    Rect<float, 3> const flat(Point<float, 3>(), Vector<float, 3>(0.0f, 10.0f, 10.0f));
    std::shared_ptr<IGeometryBuffer> const geometry = mp_geometry;
    struct Case
    {
        std::shared_ptr<IGeometryBuffer> geometry;
        std::shared_ptr<Texture3D> volume;
        std::shared_ptr<ITexture2D> entry;
        std::shared_ptr<ITexture2D> exit;
        Rect<float, 3> box;
        std::string expected;
    };
    // Each row repairs the argument that the row before it was refused for and leaves the later
    // ones wrong. The expected message therefore proves the order of the checks as well as their
    // presence. The negative box is in all rows but is reported only in the last, when everything
    // before it is valid. A new check needs a row at its place in this order.
    std::vector<Case> const cases{
        {nullptr, nullptr, nullptr, nullptr, negative, "ip_full_screen_quad cannot be null"},
        {geometry, nullptr, nullptr, nullptr, negative, "ip_volume_texture cannot be null"},
        {geometry, mp_volume, nullptr, nullptr, negative, "ip_entry_texture cannot be null"},
        {geometry, mp_volume, mp_color, nullptr, negative,
         "The pixel format of ip_entry_texture should be DepthRenderable"},
        {geometry, mp_volume, mp_depth, nullptr, negative, "ip_exit_texture cannot be null"},
        {geometry, mp_volume, mp_depth, mp_color, negative,
         "The pixel format of ip_exit_texture should be DepthRenderable"},
        {geometry, mp_volume, mp_depth, mp_depth, negative,
         "The physical bounding box of the volume should be non-empty"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>([&] {
                      RaycastDrawingProgramRunner(c.geometry, c.volume, c.entry, c.exit, Matrix<float>(), c.box,
                                                  mp_resources, mp_lighting);
                  }));
    // There is no expectation around this call: an exception from the constructor would fail the
    // test.
    RaycastDrawingProgramRunner(mp_geometry, mp_volume, mp_depth, mp_depth, Matrix<float>(), flat, mp_resources,
                                mp_lighting);
}

// The arguments before the missing one are all valid here, so these cases show that both nulls are
// refused but not how the two checks are ordered against each other.
TEST_F(RaycastDrawingProgramRunnerTest, ConstructorRefusesMissingResourcesOrLighting)
{
    EXPECT_EQ("ip_resources cannot be null", MessageOf<std::invalid_argument>([&] {
                  RaycastDrawingProgramRunner(mp_geometry, mp_volume, mp_depth, mp_depth, Matrix<float>(), m_box,
                                              nullptr, mp_lighting);
              }));
    EXPECT_EQ("ip_lighting cannot be null", MessageOf<std::invalid_argument>([&] {
                  RaycastDrawingProgramRunner(mp_geometry, mp_volume, mp_depth, mp_depth, Matrix<float>(), m_box,
                                              mp_resources, nullptr);
              }));
}

// The value 7 matches neither mode used here and must behave like Unshaded, with a reflection flag
// of 0.
TEST_F(RaycastDrawingProgramRunnerTest, DVRModeRunsTheProgramWithReflectionOnlyWhenShaded)
{
    auto const image = TransferImage(1);
    struct Case
    {
        DVRMode::IlluminationMode mode;
        int reflection;
    };
    std::vector<Case> const cases{{DVRMode::IlluminationMode::Shaded, 1},
                                  {DVRMode::IlluminationMode::Unshaded, 0},
                                  {static_cast<DVRMode::IlluminationMode>(7), 0}};
    for (Case const& c : cases) {
        // Equal values are not loaded again, so each case follows a run with the opposite flag.
        auto const opposite =
            c.reflection == 1 ? DVRMode::IlluminationMode::Unshaded : DVRMode::IlluminationMode::Shaded;
        // For the Shaded case this run loads 0 and the run under test must load 1; for the other
        // two it is the reverse. Without it, a flag equal to the last one loaded would leave no
        // call to find.
        DVRMode(image, opposite, 1.0).Accept(Runner());
        m_gl.ClearCalls();
        // Going through a pointer to the base class checks that Accept is dispatched virtually to
        // DVRMode.
        std::shared_ptr<RaycastMode const> const mode = std::make_shared<DVRMode>(image, c.mode, 1.0);
        mode->Accept(Runner());
        Calls loads;
        // Comparing rfind at position 0 with 0 is a test for a prefix. The comma belongs to the
        // prefix, so that location 21 does not also match a location such as 210.
        for (std::string const& call : m_gl.GetCallsOf("glUniform1i"))
            if (call.rfind("glUniform1i(" + std::to_string(c_reflectionLocation) + ",", 0) == 0)
                loads.push_back(call);
        // The whole list is compared, so the flag must be loaded exactly once and with the
        // expected value.
        EXPECT_EQ(Calls{FakeGL::Call("glUniform1i", GLint(c_reflectionLocation), GLint(c.reflection))}, loads);
    }
    EXPECT_EQ(mp_resources->GetProgramCache().GetProgram<DVRDrawingProgram>(0ul),
              mp_resources->GetProgramCache().GetProgram<DVRDrawingProgram>(0ul));
}

// The checks run from the step size factor through the first and second transfer function image to
// the blend volume. Each image is tested for null and then for its height before the next argument
// is looked at, as the row with a two-row first image and a null second image shows.
TEST(BlendedDVRModeTest, ConstructorRefusesInOrder)
{
    auto const one = TransferImage(1);
    auto const two = TransferImage(2);
    struct Case
    {
        std::shared_ptr<IImageSource> image0;
        std::shared_ptr<IImageSource> image1;
        std::shared_ptr<IVolumeSource> blend;
        double factor;
        std::string expected;
    };
    std::vector<Case> const cases{
        {nullptr, nullptr, nullptr, 0.0, "The step size factor should be > 0."},
        {nullptr, nullptr, nullptr, 1.0, "ip_transfer_function_image can't be null"},
        {two, nullptr, nullptr, 1.0, "ip_transfer_function_image should have a height of 1"},
        {one, nullptr, nullptr, 1.0, "ip_transfer_function_image_1 can't be null"},
        {one, two, nullptr, 1.0, "ip_transfer_function_image_1 should have a height of 1"},
        {one, one, nullptr, 1.0, "ip_blend_volume can't be null"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>([&] {
                      BlendedDVRMode(c.image0, c.image1, c.blend, DVRMode::IlluminationMode::Shaded, c.factor);
                  }));
}

TEST_F(RaycastDrawingProgramRunnerTest, BlendedModeTakesItsTexturesFromTheCaches)
{
    // The two images have equal bytes but are separate objects, and the test expects two uploads:
    // the cache must not merge sources because their content is the same.
    auto const image0 = TransferImage(1);
    auto const image1 = TransferImage(1);
    BlendedDVRMode const mode(image0, image1,
                              std::make_shared<VekGfxTests::ConstantVolumeSource>(SizeVoxels(4, 4, 4), 0),
                              DVRMode::IlluminationMode::Shaded, 1.0);
    mode.Accept(Runner());
    // The one 3D upload is the blend volume and the two 2D uploads are the transfer functions. The
    // runner's own volume and depth textures were created before the calls were cleared and do not
    // count.
    EXPECT_EQ(1u, m_gl.CountCalls("glTexImage3D"));
    EXPECT_EQ(2u, m_gl.CountCalls("glTexImage2D"));
    // The vector has one element, so the quad was sent once, with positions as its only attribute.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(1, VertexAttribute::Position3D), mp_geometry->sent);
    // A second frame finds everything cached.
    mode.Accept(Runner());
    // The counts run on from the first frame, so unchanged totals of 1 and 2 mean that the second
    // frame uploaded nothing.
    EXPECT_EQ(1u, m_gl.CountCalls("glTexImage3D"));
    EXPECT_EQ(2u, m_gl.CountCalls("glTexImage2D"));
    EXPECT_EQ(mp_resources->Get3DTextures().FindOrCreate(mode.GetBlendVolume()),
              mp_resources->Get3DTextures().FindOrCreate(mode.GetBlendVolume()));
    // The geometry is still sent again for the second frame; only the textures are reused.
    EXPECT_EQ(2u, mp_geometry->sent.size());
}

} // namespace
