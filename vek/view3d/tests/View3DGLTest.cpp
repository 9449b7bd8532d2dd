/*
 * Renders a lit cube through View3D into an offscreen frame buffer and checks screenshots and
 * picking on the result. The fixture wires mesh, material, lighting, controller and target
 * together once per test and counts presents. Picking is tested for hits, misses, search radius
 * and scaling by pixels per unit, and screenshots for their pixels, the written file and the empty
 * cases. When a test fails, the fixture saves an image of the view before taking everything down.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DirectionalLightsource.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/CustomFrameBufferRenderTarget.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/View3D.h"

#include "testsupport/DefaultLogCapture.h"
#include "testsupport/MessageOf.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestMeshes.h"
#include "testsupport/gl/EglTestContext.h"

#include <VekMesh3D/FaceVertexMesh.h>
#include <VekMesh3D/MeshNormals.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;
using Rgba = std::array<int, 4>;

constexpr unsigned long c_width = 128;
constexpr unsigned long c_height = 96;

// Assumes four bytes per pixel in the order red, green, blue, alpha, and does no bounds check, so
// the position must lie inside the image.
Rgba PixelAt(IMemoryImageSource const& i_image, unsigned long i_x, unsigned long i_y)
{
    unsigned char const* const row = i_image.GetRow(i_y);
    return {row[4 * i_x], row[4 * i_x + 1], row[4 * i_x + 2], row[4 * i_x + 3]};
}

// A view over a custom target of an RGBA8 colour and a Depth24Stencil8 depth-stencil texture, showing a Phong
// cube of half-size 1 at the origin, fitted by a full-scene controller, over a blue-grey background.
class View3DGLTest : public TestGL::EglDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the lines below need mp_device.
        EglDeviceTest::SetUp();
        // Keeps the context current until SetUp returns, covering the creation of the textures and
        // the frame buffer.
        ScopedContextUser const user(mp_device->GetContext());
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        SizePixels const size(c_width, c_height);
        auto const frameBuffer = FrameBuffer::Create(mp_device);
        {
            frameBuffer->SetColorAttachment(Texture2D::Create(mp_device, size, size, KnownPixelFormat::RGBA8));
            // One texture serves both attachments, since the format packs depth and stencil
            // together.
            auto const depth = Texture2D::Create(mp_device, size, size, KnownPixelFormat::Depth24Stencil8);
            frameBuffer->SetDepthAttachment(depth);
            frameBuffer->SetStencilAttachment(depth);
        }
        // The callable only counts, which lets tests tell whether a frame was really presented. It
        // captures the fixture, so the target must not present after the fixture is gone.
        mp_target = CustomFrameBufferRenderTarget::Create(
            frameBuffer, [this] { ++m_presents; }, mp_context);

        auto const mesh = TestSupport::boxMesh(Vector<double, 3>(1.0, 1.0, 1.0));
        std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
        auto const source = TriangleSourceFVMesh::Create(mesh, CreateRenderData(normals));
        mp_cube = scenegraph::Geometry::Create(source, source);
        auto const material = PhongMaterialDescription::Create();
        material->SetDiffuseColor(Color(0.8f, 0.2f, 0.2f, 1.0f));
        mp_cube->SetMaterialDescription(material);

        mp_view = std::make_unique<View3D>();
        mp_view->SetViewingVolumeController(FullSceneViewingVolumeController::Create(false));
        mp_view->SetRenderTarget(mp_target);
        mp_view->SetSize(float(c_width), float(c_height));
        mp_view->SetBackground(Color(0.25f, 0.5f, 0.75f, 1.0f));
        auto const lighting = LightingSetupDescription::Create();
        lighting->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(-0.3f, 0.4f, 1.0f)));
        mp_view->SetLightingSetupDescription(lighting);
        mp_view->SetSceneTree(mp_cube);
    }
    void TearDown() override
    {
        // Has to happen before the resets, while the view can still draw. The pointer test covers
        // a setup that stopped before the view existed.
        if (HasFailure() && mp_view) {
            if (auto const image = mp_view->MakeScreenshot()) {
                std::filesystem::path const folder(VEK_TEST_OUTPUT_DIR);
                std::filesystem::create_directories(folder);
                PngImageCodec::Encode(*image, (folder / "View3DGLTest.png").string());
            }
        }
        // Released here by hand, because members would otherwise live until the fixture's
        // destructor, which runs after the base class has torn down. The view goes first, as it
        // uses the target and the scene.
        mp_view.reset();
        mp_target.reset();
        mp_cube.reset();
        mp_context.reset();
        EglDeviceTest::TearDown();
    }

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<CustomFrameBufferRenderTarget> mp_target;
    std::shared_ptr<scenegraph::Geometry> mp_cube;
    std::unique_ptr<View3D> mp_view;
    int m_presents = 0;
};

TEST_F(View3DGLTest, ScreenshotShowsTheCubeOverTheBackground)
{
    auto const image = mp_view->MakeScreenshot();
    ASSERT_NE(nullptr, image);
    EXPECT_FALSE(mp_view->NeedsRedraw());
    // The screenshot draws the pending frame itself and presents it once, which also clears the
    // redraw request.
    EXPECT_EQ(1, m_presents);
    ASSERT_EQ(SizePixels(c_width, c_height), image->GetSize());
    std::filesystem::create_directories(VEK_TEST_OUTPUT_DIR);
    PngImageCodec::Encode(*image, std::string(VEK_TEST_OUTPUT_DIR) + "/View3DGLTest.Cube.png");
    // The background colour in bytes: 0.25 * 255 = 63.75 rounds to 64, 0.5 * 255 = 127.5 to 128,
    // and 0.75 * 255 = 191.25 to 191.
    Rgba const background{64, 128, 191, 255};
    for (auto const corner :
         {std::array<unsigned long, 2>{0, 0}, std::array<unsigned long, 2>{c_width - 1, 0},
          std::array<unsigned long, 2>{0, c_height - 1}, std::array<unsigned long, 2>{c_width - 1, c_height - 1}})
        EXPECT_EQ(background, PixelAt(*image, corner[0], corner[1])) << corner[0] << ", " << corner[1];
    Rgba const centre = PixelAt(*image, c_width / 2, c_height / 2);
    EXPECT_NE(background, centre);
    // Lighting changes the exact shade, so the check asks only for a clear lead of red over blue.
    EXPECT_GT(centre[0], centre[2] + 40) << "the red cube";
}

TEST_F(View3DGLTest, PickFindsTheCubeAndItsFrontFace)
{
    float const x = c_width / 2.0f;
    float const y = c_height / 2.0f;
    EXPECT_EQ(mp_cube, mp_view->Pick(x, y, 0.0f));
    EXPECT_EQ(nullptr, mp_view->Pick(2.0f, 2.0f, 0.0f));
    // The cube's middle is about 77 pixels from here, yet a radius of 60 is enough because its
    // outline reaches closer.
    EXPECT_EQ(mp_cube, mp_view->Pick(2.0f, 2.0f, 60.0f)) << "within the search radius";

    // The front face, under the middle of the pixel picked.
    Point<float, 3> point(7.0f, 7.0f, 7.0f);
    // Starts from a value the cube does not contain, so a pick that failed to write the point
    // would be noticed. The cube has half-size 1, which puts its front face at z = 1.
    EXPECT_EQ(mp_cube, mp_view->Pick(point, x, y));
    EXPECT_NEAR(1.0f, point[2], 1e-3f);
    Point<float, 3> const window = mp_view->GetWorldToWindowTransform() * point;
    // The hit lies under the middle of the pixel, hence the added half; the window transform takes
    // the point back there.
    EXPECT_NEAR(x + 0.5f, window[0], 1e-2f);
    EXPECT_NEAR(y + 0.5f, window[1], 1e-2f);
    Point<float, 3> untouched(7.0f, 7.0f, 7.0f);
    // A miss returns null and must leave the caller's point as it was.
    EXPECT_EQ(nullptr, mp_view->Pick(untouched, 2.0f, 2.0f));
    EXPECT_EQ((Point<float, 3>(7.0f, 7.0f, 7.0f)), untouched);
}

TEST_F(View3DGLTest, PickingMapIsASquareAroundThePosition)
{
    struct Case
    {
        float pixelsPerUnit;
        float radius;
        unsigned long side;
    };
    // The side is 2 * max(radius * pixelsPerUnit, 32) + 1. A radius of 31 still gives 65, 40 gives
    // 81, and 40 at two pixels per unit is 80 pixels and gives 161. The odd side leaves one pixel
    // exactly in the middle.
    for (Case const item : {Case{1.0f, 0.0f, 65u}, Case{1.0f, 31.0f, 65u}, Case{1.0f, 40.0f, 81u},
                            Case{2.0f, 40.0f, 161u}, Case{2.0f, 0.0f, 65u}}) {
        mp_view->SetPixelsPerUnit(item.pixelsPerUnit);
        // Dividing the size keeps the viewport at 128 by 96 pixels for each scale, so the picture
        // stays the same.
        mp_view->SetSize(c_width / item.pixelsPerUnit, c_height / item.pixelsPerUnit);
        Matrix<float> projection;
        auto const map = mp_view->CreatePickingMap(projection, 10.0f, 10.0f, item.radius);
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(SizePixels(item.side, item.side), map->GetSize()) << item.pixelsPerUnit << " " << item.radius;
        // Positions scale with the pixels per unit too: the view's middle still hits the cube.
        float const x = c_width / 2.0f / item.pixelsPerUnit;
        float const y = c_height / 2.0f / item.pixelsPerUnit;
        EXPECT_EQ(mp_cube, mp_view->Pick(x, y, 0.0f)) << item.pixelsPerUnit;
        EXPECT_EQ(nullptr, mp_view->Pick(2.0f / item.pixelsPerUnit, 2.0f / item.pixelsPerUnit, 0.0f));
    }
}

TEST_F(View3DGLTest, PickSearchesTheRadiusInUnitsWhateverThePixelsPerUnit)
{
    // From the top left corner the cube lies between 30 and 60 pixels away: a search of half the radius misses it.
    EXPECT_EQ(nullptr, mp_view->Pick(2.0f, 2.0f, 30.0f));
    EXPECT_EQ(mp_cube, mp_view->Pick(2.0f, 2.0f, 60.0f));
    // At two pixels per unit the same pixels are half the units away, and the same disc has half the radius.
    mp_view->SetPixelsPerUnit(2.0f);
    // The view is now 64 by 48 units. Position 1 is pixel 2 again, and the radii 15 and 30 become
    // 30 and 60 pixels, so the outcomes must match those above.
    mp_view->SetSize(c_width / 2.0f, c_height / 2.0f);
    EXPECT_EQ(nullptr, mp_view->Pick(1.0f, 1.0f, 15.0f));
    EXPECT_EQ(mp_cube, mp_view->Pick(1.0f, 1.0f, 30.0f));
}

TEST_F(View3DGLTest, PickRefusals)
{
    EXPECT_EQ("i_radius must be positive", MessageOf<std::out_of_range>([this] { mp_view->Pick(1.0f, 1.0f, -1.0f); }));
    // A view without a render target has no render context, and both forms of Pick must refuse it
    // with the same message.
    View3D bare;
    Point<float, 3> point;
    for (auto const& pick : {std::function<void()>([&bare] { bare.Pick(1.0f, 1.0f, 0.0f); }),
                             std::function<void()>([&bare, &point] { bare.Pick(point, 1.0f, 1.0f); })})
        EXPECT_EQ("View3D needs a RenderContext to pick. Make sure it has a valid RenderTarget.",
                  MessageOf<std::domain_error>(pick));

    TestSupport::DefaultLogCapture log;
    // Having no scene is not an exception: no map is made, Pick finds nothing, and the failure
    // goes to the log.
    mp_view->SetSceneTree(nullptr);
    Matrix<float> projection;
    EXPECT_EQ(nullptr, mp_view->CreatePickingMap(projection, 10.0f, 10.0f, 0.0f));
    EXPECT_EQ(nullptr, mp_view->Pick(10.0f, 10.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Failed to generate object picking map!"));

    // The scene is still null here, so the exception also shows that the viewport is checked
    // before the missing scene ends the pick quietly.
    mp_view->SetSize(0.0f, 10.0f);
    EXPECT_THROW(mp_view->Pick(1.0f, 1.0f, 0.0f), std::out_of_range) << "the picker refuses an empty viewport";
}

TEST_F(View3DGLTest, ScreenshotOfAnEmptyViewIsEmpty)
{
    mp_view->SetSize(0.0f, float(c_height));
    EXPECT_TRUE(mp_view->NeedsRedraw());
    // There is nothing to draw at zero width, so no frame is presented. The redraw request is
    // cleared nevertheless.
    EXPECT_EQ(nullptr, mp_view->MakeScreenshot());
    EXPECT_FALSE(mp_view->NeedsRedraw());
    EXPECT_EQ(0, m_presents);

    TestSupport::DefaultLogCapture log;
    View3D bare;
    EXPECT_EQ(nullptr, bare.MakeScreenshot());
    EXPECT_FALSE(bare.MakeScreenshot("/tmp/never-written.png").get());
    EXPECT_TRUE(log.Contains("MakeScreenshot: not possible without a render target"));
}

TEST_F(View3DGLTest, ScreenshotFileHoldsTheFramePixels)
{
    TestSupport::TempDir dir;
    std::string const path = dir.file("shot.png").string();
    auto const image = mp_view->MakeScreenshot();
    ASSERT_NE(nullptr, image);
    // The result of get() is awaited before decoding, because the file has to be complete by then.
    EXPECT_TRUE(mp_view->MakeScreenshot(path).get());
    auto const decoded = PngImageCodec::Decode(path);
    ASSERT_NE(nullptr, decoded);
    ASSERT_EQ(image->GetSize(), decoded->GetSize());
    // Samples every seventh row and every fifth column, 14 * 26 = 364 pixels. PNG is lossless, so
    // they must match exactly, and the fatal assertion stops at the first difference.
    for (unsigned long y = 0; y < c_height; y += 7)
        for (unsigned long x = 0; x < c_width; x += 5)
            ASSERT_EQ(PixelAt(*image, x, y), PixelAt(*decoded, x, y)) << x << ", " << y;

    TestSupport::DefaultLogCapture log;
    // The folder in this path does not exist and is not created, so the write fails with a false
    // result and a log entry, not an exception.
    std::string const missing = dir.file("missing/shot.png").string();
    EXPECT_FALSE(mp_view->MakeScreenshot(missing).get());
    EXPECT_TRUE(log.Contains("Failed to write screenshot to PNG file: " + missing));
}

} // namespace
