#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RaycastMode.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/VolumeProcessor.h"
#include "vek/gfx/WorldSpaceGeometry.h"
#include "vek/gfx/gl/ContextState.h"

#include "PassStateSnapshot.h"
#include "PassTargetGLTest.h"
#include "TestVolumes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

constexpr unsigned long c_volumeProcessorGLSize = 32;

class ThrowingMode final : public RaycastMode
{
public:
    void Accept(RaycastDrawingProgramRunner const&) const override { throw std::runtime_error("mode failed"); }
};

// A 32 × 32 RGBA8 target with depth and stencil, pushed, under an orthographic camera looking down -z onto the
// box [-0.5, 0.5]³ of a ball-density volume: the box covers pixels 8 to 23 on both axes.
class VolumeProcessorGLTest : public VekGfxTests::PassTargetGLTest
{
protected:
    VolumeProcessorGLTest() : PassTargetGLTest(c_volumeProcessorGLSize) {}

    void SetUp() override
    {
        PassTargetGLTest::SetUp();
        mp_processor = std::make_unique<VolumeProcessor>(mp_context, LightingSetupDescription::Create());
        mp_device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -1.0f));
        mp_node = VekGfxTests::BoxedVolume(std::make_shared<VekGfxTests::SphereVolumeSource>(16, 0.4f));
    }
    void TearDown() override
    {
        mp_processor.reset();
        mp_node.reset();
        PassTargetGLTest::TearDown();
    }

    // A quad across the given x range of the view at depth z, both faces drawn.
    WorldSpaceFaces Occluder(float i_left, float i_right, float i_z)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(i_left, -1.0f, i_z), 0.0f, 0.0f},
                                                 {Point<float, 3>(i_right, -1.0f, i_z), 1.0f, 0.0f},
                                                 {Point<float, 3>(i_right, 1.0f, i_z), 1.0f, 1.0f},
                                                 {Point<float, 3>(i_left, 1.0f, i_z), 0.0f, 1.0f}),
                     VertexAttribute::Position3D);
        return WorldSpaceFaces(WorldSpaceGeometry(buffer, Matrix<float>(), nullptr),
                               FaceOrientation::Front | FaceOrientation::Back);
    }

    // Clears the target, runs one frame and reads the target back, bottom row first.
    std::vector<Rgba> Frame(Color const& i_background, std::vector<WorldSpaceFaces> const& i_occluders)
    {
        mp_device->Clear(i_background, 1.0, 0);
        for (WorldSpaceFaces const& faces : i_occluders)
            mp_processor->AddOpaqueGeometry(faces);
        mp_processor->AddVolume(WorldSpaceVolume(mp_node, Matrix<float>()));
        mp_processor->Process();
        mp_state->Commit();
        return Read();
    }

    std::unique_ptr<VolumeProcessor> mp_processor;
    std::shared_ptr<scenegraph::Volume> mp_node;
};

TEST_F(VolumeProcessorGLTest, PixelsOutsideTheHullAreUntouchedAndTheBallShowsInside)
{
    Color const background(40 / 255.0f, 80 / 255.0f, 120 / 255.0f, 1.0f);
    Rgba const untouched{40, 80, 120, 255};
    std::vector<Rgba> const pixels = Frame(background, {});
    for (unsigned long y = 0; y < c_volumeProcessorGLSize; ++y)
        for (unsigned long x = 0; x < c_volumeProcessorGLSize; ++x) {
            bool const inHull = x >= 8 && x < 24 && y >= 8 && y < 24;
            if (!inHull) {
                EXPECT_EQ(untouched, At(pixels, x, y)) << x << ", " << y;
            }
        }
    // Red added over the background, premultiplied: the background shows less.
    Rgba const centre = At(pixels, 16, 16);
    EXPECT_GT(centre[0], 60);
    EXPECT_LT(centre[2], 110);
    // Inside the hull, outside the ball: the clear entries of the transfer function add nothing.
    EXPECT_EQ(untouched, At(pixels, 9, 9));
}

TEST_F(VolumeProcessorGLTest, OccludersInFrontCancelRaysAndOccludersInsideEndThem)
{
    Color const clear(0.0f, 0.0f, 0.0f, 0.0f);
    int const free = At(Frame(clear, {}), 16, 16)[3];
    EXPECT_GT(free, 40);

    // Nearer is larger z under this camera: the left half of the view is hidden in front of the box.
    std::vector<Rgba> const hidden = Frame(clear, {Occluder(-1.0f, 0.0f, 0.9f)});
    EXPECT_EQ((Rgba{0, 0, 0, 0}), At(hidden, 14, 16));
    EXPECT_NEAR(free, At(hidden, 17, 16)[3], 2);

    // A plane through the ball's centre halves the path through it.
    int const cut = At(Frame(clear, {Occluder(-1.0f, 1.0f, 0.0f)}), 16, 16)[3];
    EXPECT_GT(cut, 10);
    EXPECT_LT(cut, free - 10);
}

TEST_F(VolumeProcessorGLTest, TrackersAndGLStateAreHandedBackAlsoWhenTheModeThrows)
{
    // States a caller may have pushed, none of them the defaults.
    mp_state->DepthTest.Push(true);
    mp_state->DepthFunc.Push(GL_LEQUAL);
    mp_state->StencilFunction.Push(StencilFunc{GL_GEQUAL, 3, 0x0Fu});
    mp_state->BlendFunction.Push(BlendFunc{GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE});
    mp_state->Commit();
    // GL reads the stencil reference clamped to the bits of a frame buffer it has validated, at a clear or draw.
    mp_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0, 0);
    for (bool const throwing : {false, true}) {
        SCOPED_TRACE(throwing);
        if (throwing)
            mp_node->SetRaycastMode(std::make_shared<ThrowingMode>());
        std::string const trackers = VekGfxTests::DescribeTrackers(*mp_device);
        std::string const gl = VekGfxTests::DescribeGLState(*mp_device);
        mp_processor->AddVolume(WorldSpaceVolume(mp_node, Matrix<float>()));
        if (throwing)
            EXPECT_THROW(mp_processor->Process(), std::runtime_error);
        else
            mp_processor->Process();
        EXPECT_EQ(trackers, VekGfxTests::DescribeTrackers(*mp_device));
        EXPECT_EQ(gl, VekGfxTests::DescribeGLState(*mp_device));
    }
    mp_state->BlendFunction.Pop();
    mp_state->StencilFunction.Pop();
    mp_state->DepthFunc.Pop();
    mp_state->DepthTest.Pop();
}

} // namespace
