/*
 * Draws highlight halos with a GL device and compares the pixels read back. A test adds geometry
 * with its group to the processor, and the fixture's Draw clears the target, draws the halos and
 * returns the pixels. Drawing uses up the added entries, so a test adds them again before each
 * further picture. Most checks compare one picture with another, such as a group drawn alone and
 * among others, rather than with fixed colours.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/HighlightProcessor.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "OffscreenRenderTest.h"
#include "PassStateSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

// Draws halos of squares given in clip coordinates (identity view and projection) over a 64 x 64 target of
// transparent black, where a halo leaves its own premultiplied colour and alpha.
class HighlightProcessorGLTest : public VekGfxTests::OffscreenRenderTest
{
protected:
    static constexpr unsigned long c_side = 64;

    void SetUp() override
    {
        // The base class comes first because everything below is built from its mp_device.
        OffscreenRenderTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        mp_processor = std::make_unique<HighlightProcessor>(mp_context);
        SizePixels const size(c_side, c_side);
        mp_target = FrameBuffer::Create(mp_device);
        mp_target->SetColorAttachment(Texture2D::Create(mp_device, size, size, KnownPixelFormat::RGBA8));
        // The target stays pushed for the whole test, so both the processor and the clear in Draw
        // work on it.
        mp_device->FrameBuffers.Push(mp_target);
    }
    void TearDown() override
    {
        // The target is popped before it is released, and the processor goes before the context it
        // was created with.
        mp_device->FrameBuffers.Pop();
        mp_target.reset();
        mp_processor.reset();
        mp_context.reset();
        OffscreenRenderTest::TearDown();
    }

    // The square of pixels [first, last) on both axes, as clip coordinates.
    std::shared_ptr<IGeometryBuffer> Square(int i_first, int i_last, int i_firstY = -1, int i_lastY = -1)
    {
        // Pixel p of 64 lies at 2p / 64 - 1, so pixels 24 to 40 become -0.25 to 0.25.
        auto const clip = [](int i_pixel) { return 2.0f * static_cast<float>(i_pixel) / c_side - 1.0f; };
        // A negative i_firstY means that no rows were given and those of x are used for y as well.
        if (i_firstY < 0) {
            i_firstY = i_first;
            i_lastY = i_last;
        }
        return Quad(clip(i_first), clip(i_firstY), clip(i_last), clip(i_lastY));
    }

    void Add(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<HighlightGroupDescription> const& ip_group,
             std::shared_ptr<UserClipPlanes const> ip_planes = nullptr)
    {
        // The geometry gets an identity world matrix, so the clip coordinates made by Square
        // arrive unchanged.
        mp_processor->AddHighlightedGeometry(HighlightedWorldSpaceGeometry(
            WorldSpaceGeometry(std::move(ip_geometry), Matrix<float>(), std::move(ip_planes)), ip_group));
    }

    // Draws the halos onto the cleared target and reads it back, bottom row first.
    std::vector<Rgba> Draw()
    {
        mp_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
        mp_processor->DrawHighlights();
        // glReadPixels bypasses the tracked state, so that state is committed first to have the
        // pushed target bound for reading.
        mp_state->Commit();
        std::vector<unsigned char> bytes(c_side * c_side * 4);
        GetCurrentGLFunctions().glReadPixels(0, 0, GLsizei(c_side), GLsizei(c_side), GL_RGBA, GL_UNSIGNED_BYTE,
                                             bytes.data());
        std::vector<Rgba> pixels;
        for (std::size_t i = 0; i < c_side * c_side; ++i)
            pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
        return pixels;
    }

    static Rgba At(std::vector<Rgba> const& i_pixels, unsigned long i_x, unsigned long i_y)
    {
        // Row 0 is the bottom one, as in window coordinates, so the pixel numbers given to Square
        // can be used here directly.
        return i_pixels[i_y * c_side + i_x];
    }

    std::shared_ptr<RenderContext> mp_context;
    std::unique_ptr<HighlightProcessor> mp_processor;
    std::shared_ptr<FrameBuffer> mp_target;
};

TEST_F(HighlightProcessorGLTest, HaloSurroundsTheSilhouetteFadingOutAndStaysInsideTheScissorRectangle)
{
    Color const red(1.0f, 0.0f, 0.0f, 1.0f);
    auto const group = HighlightGroupDescription::Create(red, 4);
    auto const square = Square(24, 40);
    Add(square, group);
    ContextState& state = *mp_device->GetContextState();
    // These values differ from what drawing a halo needs. The pass has to replace them with its
    // own for the picture to come out right, and put them back for the comparisons below.
    state.BlendFunction.Push(BlendFunc{GL_ONE, GL_ONE, GL_ONE, GL_ONE});
    state.StencilOperation.Push(StencilOp{GL_INCR, GL_KEEP, GL_ZERO});
    state.ScissorRect.Push(RectPixels(1, 2, 30, 40));
    // Two records are kept because the trackers and the actual GL state could disagree after the
    // pass.
    std::string const trackers = VekGfxTests::DescribeTrackers(*mp_device);
    std::string const gl = VekGfxTests::DescribeGLState(*mp_device);
    std::vector<Rgba> const pixels = Draw();
    EXPECT_EQ(trackers, VekGfxTests::DescribeTrackers(*mp_device));
    EXPECT_EQ(gl, VekGfxTests::DescribeGLState(*mp_device));
    state.ScissorRect.Pop();
    state.StencilOperation.Pop();
    state.BlendFunction.Pop();

    HighlightProcessor::Entries const entries{
        HighlightedWorldSpaceGeometry(WorldSpaceGeometry(square, Matrix<float>(), nullptr), group)};
    RectPixels const scissor = HighlightProcessor::GetScissorRectForHighlightGroup(
        entries.cbegin(), entries.cend(), 4, SizePixels(c_side, c_side), Matrix<float>());
    // The square covers pixels 24 to 40 and the radius is 4, so the rectangle runs from 20 to 44,
    // 24 pixels wide.
    ASSERT_EQ(RectPixels(20, 20, 24, 24), scissor);
    for (unsigned long y = 0; y < c_side; ++y)
        for (unsigned long x = 0; x < c_side; ++x) {
            bool const onSilhouette = x >= 24 && x < 40 && y >= 24 && y < 40;
            bool const inScissor = x >= 20 && x < 44 && y >= 20 && y < 44;
            // On the silhouette and beyond the rectangle the target must be untouched. In the ring
            // between, only the absence of green and blue is checked here; the strength of the red
            // follows below.
            if (onSilhouette || !inScissor)
                EXPECT_EQ((Rgba{0, 0, 0, 0}), At(pixels, x, y)) << x << ", " << y;
            else
                EXPECT_EQ(0, At(pixels, x, y)[1] + At(pixels, x, y)[2]) << x << ", " << y;
        }
    // Outside each edge: strongest next to it (where the doubled blur may saturate), then fading.
    for (auto const& step : {std::pair<int, int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        // The end of the square is exclusive, so the first pixel outside it is 40 on the right or
        // top and 23 on the left or bottom. The other axis stays at 32, the middle.
        unsigned long const startX = step.first > 0 ? 40 : step.first < 0 ? 23 : 32;
        unsigned long const startY = step.second > 0 ? 40 : step.second < 0 ? 23 : 32;
        std::vector<int> reds;
        for (int distance = 0; distance < 4; ++distance)
            reds.push_back(At(pixels, startX + step.first * distance, startY + step.second * distance)[0]);
        SCOPED_TRACE(::testing::PrintToString(reds));
        EXPECT_GT(reds.front(), 0);
        // Read backwards the values must not fall, so going outwards they never rise; equal
        // neighbours are allowed because of the saturation.
        EXPECT_TRUE(std::is_sorted(reds.rbegin(), reds.rend()));
        EXPECT_LT(reds.back(), reds.front());
    }
}

TEST_F(HighlightProcessorGLTest, SmallerHaloLiesOverTheLargerOne)
{
    auto const large = HighlightGroupDescription::Create(Color(1.0f, 0.0f, 0.0f, 1.0f), 12);
    auto const small = HighlightGroupDescription::Create(Color(0.0f, 1.0f, 0.0f, 1.0f), 8);
    // The large halo may reach from 28 up to 40 and the small one from 36 down to 28, so the two
    // meet between the squares.
    auto const left = Square(14, 28, 20, 44);
    auto const right = Square(36, 50, 20, 44);
    Add(left, large);
    std::vector<Rgba> const largeAlone = Draw();
    Add(right, small);
    std::vector<Rgba> const smallAlone = Draw();
    // The smaller group is added first here, so the result shows that the radius and not the order
    // of adding decides which lies on top.
    Add(right, small);
    Add(left, large);
    std::vector<Rgba> const both = Draw();

    int overlapping = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        float const smallAlpha = smallAlone[i][3] / 255.0f;
        // Counts the pixels where both halos are present. Without such pixels the blend comparison
        // would prove nothing about their order.
        overlapping += largeAlone[i][0] > 0 && smallAlone[i][1] > 0 ? 1 : 0;
        // Colours are premultiplied, so the upper halo is added whole and the lower one is
        // weakened by the upper one's alpha. The tolerance of 3 in 255 allows for rounding in each
        // picture.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(smallAlone[i][channel] + (1.0f - smallAlpha) * largeAlone[i][channel], both[i][channel], 3.0f)
                << i << " channel " << channel;
    }
    EXPECT_GT(overlapping, 0);
}

TEST_F(HighlightProcessorGLTest, ClippedGeometryGetsTheHaloOfItsWholeShape)
{
    auto const group = HighlightGroupDescription::Create(Color(0.0f, 0.0f, 1.0f, 0.8f), 6);
    Add(Square(20, 44), group);
    std::vector<Rgba> const whole = Draw();
    // The plane x = 0 runs through the middle of the square and would halve it. An identical
    // picture means that the halo is made without the geometry's clip planes.
    Add(Square(20, 44), group, UserClipPlanes::Create(Plane<float>(1.0f, 0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(whole, Draw());
}

TEST_F(HighlightProcessorGLTest, GroupOfRadiusZeroGetsNoHaloWhileTheOthersDo)
{
    auto const group = HighlightGroupDescription::Create(Color(1.0f, 1.0f, 0.0f, 1.0f), 4);
    Add(Square(30, 50), group);
    std::vector<Rgba> const alone = Draw();
    // With radius zero not even the silhouette of this square may leave a trace.
    Add(Square(4, 20), HighlightGroupDescription::Create(Color(1.0f, 0.0f, 1.0f, 1.0f), 0));
    Add(Square(30, 50), group);
    std::vector<Rgba> const withRadiusZero = Draw();
    EXPECT_EQ(alone, withRadiusZero);
    // Pixel 51 is the second one outside the square's edge at 50, within the radius. The check
    // rules out that the two pictures are equal only because both are blank.
    EXPECT_GT(At(alone, 51, 40)[0], 0);
}

} // namespace
