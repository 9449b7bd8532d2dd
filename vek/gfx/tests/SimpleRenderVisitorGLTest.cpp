#include "vek/gfx/Device.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"

#include "IntegrationScene.h"
#include "PassStateSnapshot.h"
#include "PassTargetGLTest.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

constexpr unsigned long c_size = 96;

std::string Text(Rgba const& i_pixel)
{
    return '(' + std::to_string(i_pixel[0]) + ", " + std::to_string(i_pixel[1]) + ", " + std::to_string(i_pixel[2]) +
           ", " + std::to_string(i_pixel[3]) + ')';
}

// The integration frame on a 96 × 96 target; a failed probe leaves the frame as a PNG in the build tree's
// test-output folder.
class SimpleRenderVisitorGLTest : public VekGfxTests::PassTargetGLTest
{
protected:
    SimpleRenderVisitorGLTest() : PassTargetGLTest(c_size) {}

    void SetUp() override
    {
        PassTargetGLTest::SetUp();
        mp_visitor = std::make_unique<treequencer::SimpleRenderVisitor>(mp_context, VekGfxTests::Lights(1));
        m_scene = VekGfxTests::MakeIntegrationScene();
    }
    void TearDown() override
    {
        if (HasFailure() && !m_frame.empty())
            WriteFrame();
        mp_visitor.reset();
        m_scene = VekGfxTests::IntegrationScene();
        PassTargetGLTest::TearDown();
    }

    // As the 3D view draws a frame.
    std::vector<Rgba> Frame()
    {
        mp_device->SetView(Matrix<float>());
        mp_device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -0.5f));
        mp_device->Clear(m_scene.background, 1.0, 0);
        m_scene.root->Accept(*mp_visitor);
        mp_visitor->PostProcess();
        mp_state->Commit();
        return Read();
    }

    // The pixel under a point of the view, x and y in [-1, 1].
    Rgba Probe(float i_x, float i_y) const
    {
        auto const pixel = [](float i_coordinate) {
            return static_cast<unsigned long>((i_coordinate + 1.0f) * 0.5f * static_cast<float>(c_size));
        };
        return At(m_frame, pixel(i_x), pixel(i_y));
    }

    void WriteFrame() const
    {
        std::filesystem::path const folder(VEK_TEST_OUTPUT_DIR);
        std::filesystem::create_directories(folder);
        std::size_t const stride = 4 * c_size;
        auto p_bytes = std::make_unique<unsigned char[]>(stride * c_size);
        for (std::size_t i = 0; i < m_frame.size(); ++i)
            for (std::size_t channel = 0; channel < 4; ++channel)
                p_bytes[4 * i + channel] = static_cast<unsigned char>(m_frame[i][channel]);
        MemoryImageSource<unsigned char[]> const image(SizePixels(c_size, c_size), true, KnownPixelFormat::RGBA8,
                                                       std::move(p_bytes), stride * c_size, stride);
        std::string const file = (folder / "SimpleRenderVisitorGLTest.IntegrationFrame.png").string();
        PngImageCodec::Encode(image, file);
        std::cout << "frame written to " << file << std::endl;
    }

    std::unique_ptr<treequencer::SimpleRenderVisitor> mp_visitor;
    VekGfxTests::IntegrationScene m_scene;
    std::vector<Rgba> m_frame;
};

TEST_F(SimpleRenderVisitorGLTest, IntegrationFrameShowsEveryPassAndTheNextFrameIsTheSame)
{
    std::string const trackers = VekGfxTests::DescribeTrackers(*mp_device);
    m_frame = Frame();
    EXPECT_EQ(trackers, VekGfxTests::DescribeTrackers(*mp_device));
    EXPECT_EQ(1u, mp_visitor->GetTransformStack().GetSize());
    EXPECT_TRUE(mp_visitor->GetUserClipPlanesStack().IsEmpty());

    Rgba const background{26, 26, 26, 255};
    auto const expectNear = [](Rgba const& i_expected, Rgba const& i_pixel, char const* ip_where) {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(i_pixel[channel] - i_expected[channel]), 1) << ip_where << ": " << Text(i_pixel);
    };
    expectNear(background, Probe(0.0f, 0.0f), "empty middle");

    // The opaque cube alone, then with the transparent sphere in front, and the sphere over the background.
    Rgba const cube = Probe(-0.8f, 0.65f);
    EXPECT_GT(cube[1], 60) << Text(cube);
    EXPECT_GT(cube[1], 2 * cube[0]) << Text(cube);
    EXPECT_GT(cube[1], 2 * cube[2]) << Text(cube);
    Rgba const glassOverCube = Probe(-0.5f, 0.65f);
    EXPECT_GT(glassOverCube[2], cube[2] + 20) << Text(glassOverCube);
    EXPECT_LT(glassOverCube[1], cube[1] - 10) << Text(glassOverCube);
    EXPECT_GT(glassOverCube[1], background[1] + 10) << "the cube shines through: " << Text(glassOverCube);
    Rgba const glass = Probe(-0.3f, 0.65f);
    EXPECT_GT(glass[2], background[2] + 20) << Text(glass);
    EXPECT_GT(glass[2], glass[0] + 40) << Text(glass);

    // The thick grey tooth is tinted warm by the teeth pass's scattering; its back faces, drawn at once, would
    // show neutral grey.
    Rgba const tooth = Probe(0.55f, 0.65f);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_GT(tooth[channel], background[channel] + 40) << Text(tooth);
    EXPECT_GE(tooth[0] - tooth[2], 8) << Text(tooth);

    // The highlighted box keeps its grey inside; its magenta halo lies just outside its left edge (pixel 10).
    Rgba const highlighted = Probe(-0.65f, -0.65f);
    EXPECT_GT(highlighted[1], background[1] + 20) << Text(highlighted);
    EXPECT_LE(std::abs(highlighted[0] - highlighted[1]), 2) << Text(highlighted);
    EXPECT_LE(std::abs(highlighted[2] - highlighted[1]), 2) << Text(highlighted);
    Rgba const halo = At(m_frame, 8, 16);
    EXPECT_GT(halo[0], halo[1] + 20) << Text(halo);
    EXPECT_GT(halo[2], halo[1] + 20) << Text(halo);
    expectNear(background, Probe(-0.65f, -0.2f), "far above the halo");

    // The clipped box is drawn left of x = -0.1 only.
    Rgba const kept = Probe(-0.2f, -0.65f);
    EXPECT_GT(kept[0], background[0] + 40) << Text(kept);
    EXPECT_GT(kept[1], background[1] + 40) << Text(kept);
    EXPECT_LT(kept[2], kept[0] / 2) << Text(kept);
    expectNear(background, Probe(0.0f, -0.65f), "clipped away");

    // The ball volume, cast translucent red.
    Rgba const volume = Probe(0.55f, -0.6f);
    EXPECT_GT(volume[0], background[0] + 40) << Text(volume);
    EXPECT_LE(volume[1], background[1]) << Text(volume);

    // The passes emptied their queues: the next frame draws nothing twice.
    std::vector<Rgba> const first = m_frame;
    m_frame = Frame();
    EXPECT_EQ(first, m_frame);
}

} // namespace
