/*
 * Checks the transparent geometry processor against compositing computed on the CPU. Tests push a
 * small off-screen target, optionally draw opaque quads into it, queue transparent quads and call
 * Process, then compare a few pixels with the expected blend within a small tolerance. The quads
 * span the full height and differ in horizontal extent, depth and colour, so the expectation
 * depends only on the column. The cases cover queue order, the layer limit, occlusion with and
 * without a target depth buffer, restored state and clip planes.
 */
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TransparentGeometryProcessor.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FlatColorMaterial.h"
#include "OffscreenRenderTest.h"
#include "PassStateSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::FlatColorMaterial;
using VekGfxTests::FlatColorProgram;

// A full-height quad at constant depth. Its extent and depth are in clip coordinates from -1 to 1,
// and a smaller z is nearer.
struct Surface
{
    float left;
    float right;
    float z;
    float red, green, blue, opacity;
};

// Peels transparent quads given in clip coordinates (identity view, projection and world) over a 16 x 16
// target cleared to an opaque background, with the flat-colour program from the program library.
class TransparentGeometryProcessorGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    static constexpr unsigned long c_side = 16;

    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        mp_resources = ResourceLibrary::Create(mp_device);
        // The program has to be registered before QueueSurface asks the library for one that fits
        // the material.
        FlatColorProgram::Register(*mp_resources);
        mp_processor = std::make_unique<TransparentGeometryProcessor>(RenderContext::Create(mp_device, mp_resources));
        mp_lighting = LightingSetupDescription::Create();
    }
    void TearDown() override
    {
        // A target still held here is still pushed. Tests that pop their own target also reset the
        // pointer, so it is not popped twice.
        if (mp_target)
            mp_device->FrameBuffers.Pop();
        mp_target.reset();
        mp_processor.reset();
        mp_resources.reset();
        OffscreenRenderTest::TearDown();
    }

    // Pushed and cleared to the background, depth 1.0.
    void PushTarget(bool i_withDepth)
    {
        SizePixels const size(c_side, c_side);
        mp_target = FrameBuffer::Create(mp_device);
        mp_target->SetColorAttachment(Texture2D::Create(mp_device, size, size, KnownPixelFormat::RGBA8));
        // Without a depth attachment the opaque draw leaves no depth behind, so the processor has
        // to get occlusion from the faces handed to it.
        if (i_withDepth)
            mp_target->SetDepthAttachment(Texture2D::Create(mp_device, size, size, KnownPixelFormat::Depth24Stencil8));
        mp_device->FrameBuffers.Push(mp_target);
        mp_device->Clear(c_background, 1.0, 0);
    }

    std::shared_ptr<IGeometryBuffer> SurfaceQuad(Surface const& i_surface)
    {
        return Quad(i_surface.left, -1.0f, i_surface.right, 1.0f, i_surface.z);
    }

    void QueueSurface(Surface const& i_surface, std::shared_ptr<UserClipPlanes const> ip_planes = nullptr)
    {
        auto const material =
            std::make_shared<FlatColorMaterial>(i_surface.red, i_surface.green, i_surface.blue, i_surface.opacity);
        // The program is looked up from the material and the lighting, and the run below gets the
        // same two.
        std::shared_ptr<MaterialDrawingProgram> const program =
            mp_resources->GetPrograms().GetDrawingProgram(*material, *mp_lighting);
        // A failed assertion leaves just this helper: the surface is then not queued and the test
        // goes on to its comparisons.
        ASSERT_TRUE(program);
        WorldSpaceFaces const faces(WorldSpaceGeometry(SurfaceQuad(i_surface), Matrix<float>(), std::move(ip_planes)),
                                    FaceOrientation::Front);
        mp_processor->Queue(MaterialDrawingProgramRun(program, faces, material, mp_lighting));
    }

    // Drawn into the target with its depth, and handed to the processor as the visitor does.
    void DrawOpaque(Surface const& i_surface, std::shared_ptr<UserClipPlanes const> ip_planes = nullptr)
    {
        auto const quad = SurfaceQuad(i_surface);
        Color const color(i_surface.red, i_surface.green, i_surface.blue, 1.0f);
        // Needed for the quad's depth to be written, since OpenGL leaves the depth buffer alone
        // while the depth test is off.
        mp_state->DepthTest.Push(true);
        auto const program = ConstantDrawingProgram::Create(mp_device);
        // Only the first plane reaches this draw, while the processor gets the whole set. The set
        // must therefore hold exactly one plane for the two to agree.
        if (ip_planes)
            program->Run(quad, *ip_planes->begin(), Matrix<float>(), color);
        else
            program->Run(quad, Matrix<float>(), color);
        mp_state->DepthTest.Pop();
        mp_processor->AddOpaqueGeometry(
            WorldSpaceFaces(WorldSpaceGeometry(quad, Matrix<float>(), std::move(ip_planes)), FaceOrientation::Front));
    }

    // Bottom row first.
    std::vector<VekGfxTests::Rgba> ReadTarget()
    {
        // The pixels are read through a direct GL call, so the tracked state has to be applied
        // first.
        mp_state->Commit();
        // Four bytes a pixel make rows of 64 bytes, a multiple of GL's default pack alignment of
        // 4, so the rows follow each other without padding.
        std::vector<unsigned char> bytes(c_side * c_side * 4);
        GetCurrentGLFunctions().glReadPixels(0, 0, GLsizei(c_side), GLsizei(c_side), GL_RGBA, GL_UNSIGNED_BYTE,
                                             bytes.data());
        std::vector<VekGfxTests::Rgba> pixels;
        for (std::size_t i = 0; i < c_side * c_side; ++i)
            pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
        return pixels;
    }

    // Front to back "under" compositing of the program's outputs of every surface covering the column, nearest
    // first, at most i_layers of them, then over the background.
    static VekGfxTests::Rgba Expected(std::vector<Surface> i_surfaces, float i_x, std::size_t i_layers,
                                      Color const& i_under)
    {
        // Nearest first, since a smaller z is nearer. The vector is passed by value, so the
        // caller's queue order stays as it was.
        std::sort(i_surfaces.begin(), i_surfaces.end(),
                  [](Surface const& i_a, Surface const& i_b) { return i_a.z < i_b.z; });
        float accumulated[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::size_t layers = 0;
        for (Surface const& surface : i_surfaces) {
            // Surfaces that miss the column do not use up a layer; once the limit is reached, the
            // remaining, farther ones are left out.
            if (!(surface.left <= i_x && i_x <= surface.right) || layers == i_layers)
                continue;
            ++layers;
            Color const out = FlatColorMaterial(surface.red, surface.green, surface.blue, surface.opacity).GetOutput();
            // The share of light that the layers so far let through. Output alphas of 0.4 and then
            // 0.5 gather 0.4 + 0.6 * 0.5 = 0.7, which leaves 0.3 for what lies under. The output
            // colour is scaled by this share alone, so it counts as already multiplied by its
            // opacity.
            float const remaining = 1.0f - accumulated[3];
            accumulated[0] += remaining * out.red;
            accumulated[1] += remaining * out.green;
            accumulated[2] += remaining * out.blue;
            accumulated[3] += remaining * out.alpha;
        }
        float const under[4] = {i_under.red, i_under.green, i_under.blue, i_under.alpha};
        VekGfxTests::Rgba result;
        for (int channel = 0; channel < 4; ++channel)
            result[channel] = static_cast<int>(
                std::lround(255.0f * (accumulated[channel] + (1.0f - accumulated[3]) * under[channel])));
        return result;
    }

    static void ExpectNear(VekGfxTests::Rgba const& i_expected, VekGfxTests::Rgba const& i_actual, char const* ip_where)
    {
        // The target stores 8 bits a channel, while the expectation is computed in floats and
        // rounded once, so a difference of up to 2 is accepted.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(i_expected[channel], i_actual[channel], 2) << ip_where << " channel " << channel;
    }

    static Color const c_background;
    std::shared_ptr<ResourceLibrary> mp_resources;
    std::unique_ptr<TransparentGeometryProcessor> mp_processor;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    // Set by PushTarget; TearDown takes a non-null pointer to mean that the target is still on the
    // stack.
    std::shared_ptr<FrameBuffer> mp_target;
};

Color const TransparentGeometryProcessorGLTest::c_background(0.2f, 0.4f, 0.6f, 1.0f);

// One processor serves all the cases, so surfaces left in its queue by one Process call would show
// up in the next case.
TEST_F(TransparentGeometryProcessorGLTest, OverlappingSurfacesCompositeFrontToBackWhateverTheirQueueOrder)
{
    struct Case
    {
        char const* name;
        std::vector<Surface> surfaces;
    };
    Surface const red{-1.0f, 1.0f, 0.2f, 1.0f, 0.0f, 0.0f, 0.5f};
    Surface const green{-1.0f, 1.0f, -0.4f, 0.0f, 1.0f, 0.0f, 0.4f};
    Surface const blue{-1.0f, 1.0f, 0.6f, 0.0f, 0.0f, 1.0f, 0.7f};
    Surface const white{-1.0f, 1.0f, -0.8f, 1.0f, 1.0f, 1.0f, 0.3f};
    // The farthest of the five. If output alphas equal the opacities, the four in front let
    // through 0.7 * 0.6 * 0.5 * 0.3 = 0.063. A fifth layer would then lower the blue channel by
    // about 6 of 255, more than the tolerance.
    Surface const black{-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.6f};
    Case const cases[] = {
        {"one surface: the extra layers add nothing", {red}},
        {"two, queued back to front", {red, green}},
        {"three, queued in mixed order", {red, blue, green}},
        {"five: the farthest is beyond four layers", {black, red, blue, white, green}},
    };
    for (Case const& item : cases) {
        PushTarget(true);
        for (Surface const& surface : item.surfaces)
            QueueSurface(surface);
        mp_processor->Process();
        std::vector<VekGfxTests::Rgba> const pixels = ReadTarget();
        // Every surface here spans the full width, so one expectation holds for the whole target;
        // the first and the last pixel are opposite corners.
        VekGfxTests::Rgba const expected = Expected(item.surfaces, 0.0f, 4, c_background);
        ExpectNear(expected, pixels[0], item.name);
        ExpectNear(expected, pixels[c_side * c_side - 1], item.name);
        mp_device->FrameBuffers.Pop();
        mp_target.reset();
    }
}

// With a depth buffer of its format the target's depth is copied into the layers; without one the opaque faces
// are drawn again. Either way, what lies behind opaque geometry never shows.
class TransparentGeometryProcessorOcclusionGLTest : public TransparentGeometryProcessorGLTest,
                                                    public ::testing::WithParamInterface<bool>
{
};

// Runs once with a target depth buffer and once without, and expects the same pixels from both. It
// also checks that Process leaves the state trackers and the GL state as it found them.
TEST_P(TransparentGeometryProcessorOcclusionGLTest, SurfaceBehindOpaqueGeometryNeverShows)
{
    PushTarget(GetParam());
    // Opaque on the left half, between a transparent surface in front and one behind it.
    Surface const opaque{-1.0f, 0.0f, 0.0f, 0.9f, 0.8f, 0.1f, 1.0f};
    Surface const front{-1.0f, 1.0f, -0.5f, 0.0f, 0.0f, 1.0f, 0.5f};
    Surface const behind{-1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.8f};
    ContextState& state = *mp_device->GetContextState();
    // Neither this nor the blend function below is GL's default, so a processor that went back to
    // defaults instead of restoring the caller's values would fail the comparisons.
    state.DepthFunc.Push(GL_LEQUAL);
    state.BlendFunction.Push(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO});
    DrawOpaque(opaque);
    // The farther surface is queued first, so queue order does not match depth order here.
    QueueSurface(behind);
    QueueSurface(front);
    std::string const trackers = VekGfxTests::DescribeTrackers(*mp_device);
    std::string const gl = VekGfxTests::DescribeGLState(*mp_device);
    mp_processor->Process();
    // Compared before ReadTarget, whose commit could itself change the GL state.
    EXPECT_EQ(trackers, VekGfxTests::DescribeTrackers(*mp_device));
    EXPECT_EQ(gl, VekGfxTests::DescribeGLState(*mp_device));

    std::vector<VekGfxTests::Rgba> const pixels = ReadTarget();
    Color const opaqueColor(opaque.red, opaque.green, opaque.blue, 1.0f);
    for (unsigned long row : {0ul, c_side - 1}) {
        // Column 2 has its centre at x = 2.5 / 8 - 1 = -0.69 and column 13 at 0.69, so each sample
        // lies well inside its half. On the left the surface at 0.5 is behind the opaque one at
        // 0.0 and is missing from the expectation.
        ExpectNear(Expected({front}, -0.5f, 4, opaqueColor), pixels[row * c_side + 2], "left, over the opaque");
        ExpectNear(Expected({front, behind}, 0.5f, 4, c_background), pixels[row * c_side + c_side - 3], "right");
    }
    state.BlendFunction.Pop();
    state.DepthFunc.Pop();
}

// Clip planes cut the opaque faces drawn again for the layers' depth, and the transparent surfaces in the depth
// passes as in their draws: two layers show the front and the back surface where the middle one is cut away.
TEST_F(TransparentGeometryProcessorGLTest, ClipPlanesCutOpaqueAndTransparentSurfacesInEveryPass)
{
    // With no target depth to copy, occlusion depends on the opaque faces being drawn again, which
    // is where their clip plane matters.
    PushTarget(false);
    // Keeps the half where x is at least 0.
    auto const rightHalf = UserClipPlanes::Create(Plane<float>(1.0f, 0.0f, 0.0f, 0.0f));
    Surface const opaque{-1.0f, 1.0f, 0.0f, 0.9f, 0.8f, 0.1f, 1.0f};
    Surface const front{-1.0f, 1.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.5f};
    Surface const middle{-1.0f, 1.0f, -0.2f, 0.0f, 1.0f, 0.0f, 0.5f};
    Surface const back{-1.0f, 1.0f, 0.4f, 1.0f, 0.0f, 0.0f, 0.8f};
    // With just two layers a wrongly kept surface shows: if the depth pass did not clip the middle
    // one, it would use up the second layer on the left and the back one would be missing.
    mp_processor->SetLayerCount(2);
    DrawOpaque(opaque, rightHalf);
    QueueSurface(back);
    QueueSurface(middle, rightHalf);
    QueueSurface(front);
    mp_processor->Process();

    std::vector<VekGfxTests::Rgba> const pixels = ReadTarget();
    Color const opaqueColor(opaque.red, opaque.green, opaque.blue, 1.0f);
    for (unsigned long row : {0ul, c_side - 1}) {
        // The opaque quad at 0.0 is cut away here too. If it were redrawn unclipped, its depth
        // would hide the back surface at 0.4.
        ExpectNear(Expected({front, back}, -0.5f, 2, c_background), pixels[row * c_side + 2], "left, all cut away");
        // Nothing is cut on this side: the front and the middle surface lie over the opaque one,
        // which hides the back surface.
        ExpectNear(Expected({front, middle}, 0.5f, 2, opaqueColor), pixels[row * c_side + c_side - 3], "right");
    }
}

INSTANTIATE_TEST_SUITE_P(DepthCopiedOrRedrawn, TransparentGeometryProcessorOcclusionGLTest, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& i_info) {
                             // Becomes part of the test's name, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return std::string(i_info.param ? "TargetWithDepth" : "TargetWithoutDepth");
                         });

} // namespace
