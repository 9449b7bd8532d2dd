/*
 * Runs a DLAA post filter over small generated images on an EGL context and compares the pixels
 * read back with a plain copy or a calculated blend. A test makes its input with Source, sends it
 * through Filtered, and gets the rows back from Read; Copied draws the same input without the
 * filter, so both results share one row order. The filter and its render context are built once
 * per test, so resources kept from one run can be checked in the next through the call counter of
 * the base fixture.
 */
#include "vek/gfx/DLAAPostProcessor.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureCopier.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "CountingEglDeviceTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Rgba = std::array<int, 4>;
using Image = std::vector<Rgba>;

class DLAAPostProcessorGLTest : public VekGfxTests::CountingEglDeviceTest
{
protected:
    // The base SetUp has to come first: it creates the device that the render context and its
    // resource library are built on.
    void SetUp() override
    {
        CountingEglDeviceTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        mp_filter = DLAAPostProcessor::Create();
        mp_filter->SetRenderContext(mp_context);
    }
    // Releases the filter and the render context before the base teardown. Left to the destructor,
    // these members would still be held while the base fixture takes itself down.
    void TearDown() override
    {
        mp_filter.reset();
        mp_context.reset();
        CountingEglDeviceTest::TearDown();
    }

    // An RGBA8 texture of the size whose pixel (x, y), y from the top, the function gives.
    std::shared_ptr<Texture2D> Source(unsigned long i_width, unsigned long i_height,
                                      std::function<Rgba(unsigned long, unsigned long)> const& i_pixel)
    {
        // Tightly packed, four bytes a pixel: a 16 x 12 image takes 768 bytes with 64 bytes a row,
        // and pixel (3, 2) starts at (2 * 16 + 3) * 4 = 140. The channel values must lie in 0 to
        // 255, since the cast to unsigned char wraps others.
        std::size_t const bytes = i_width * i_height * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (unsigned long y = 0; y < i_height; ++y)
            for (unsigned long x = 0; x < i_width; ++x) {
                Rgba const value = i_pixel(x, y);
                for (std::size_t c = 0; c < 4; ++c)
                    pixels[(y * i_width + x) * 4 + c] = static_cast<unsigned char>(value[c]);
            }
        MemoryImageSource<unsigned char[]> const image(SizePixels(i_width, i_height), false, KnownPixelFormat::RGBA8,
                                                       std::move(pixels), bytes, i_width * 4);
        return Texture2D::Create(mp_device, image, false);
    }

    // A frame buffer of the given size with an RGBA8 colour attachment and no depth attachment set
    // here.
    std::shared_ptr<FrameBuffer> Target(SizePixels const& i_size)
    {
        auto frameBuffer = FrameBuffer::Create(mp_device);
        frameBuffer->SetColorAttachment(RenderBuffer::Create(mp_device, i_size, i_size, KnownPixelFormat::RGBA8, 0));
        return frameBuffer;
    }

    // Flattens the colour buffer row by row, so pixel (x, y) lands at index y * width + x. The
    // copy is held in a local because the row pointers point into it.
    static Image Read(IFrameBuffer const& i_frame_buffer)
    {
        auto const copy = i_frame_buffer.GetColorBufferCopy();
        SizePixels const size = i_frame_buffer.GetWorkingSize();
        Image image;
        for (unsigned long y = 0; y < size.GetHeight(); ++y)
            for (unsigned long x = 0; x < size.GetWidth(); ++x) {
                unsigned char const* const pixel = copy->GetRow(y) + 4 * x;
                image.push_back({pixel[0], pixel[1], pixel[2], pixel[3]});
            }
        return image;
    }

    // Filters into a new target of the source's size. The depth checks require that the filter
    // pops whatever it pushes: a state left on one of these stacks would leak into the next draw.
    // They don't stop the test, so the image is still returned and compared.
    Image Filtered(std::shared_ptr<Texture2D> const& ip_source)
    {
        auto const target = Target(ip_source->GetWorkingSize());
        mp_filter->Run(ip_source, target);
        EXPECT_EQ(0u, mp_device->FrameBuffers.GetDepth());
        EXPECT_EQ(0u, mp_state->DepthTest.GetDepth());
        EXPECT_EQ(0u, mp_state->Blend.GetDepth());
        EXPECT_EQ(0u, mp_state->BlendFunction.GetDepth());
        return Read(*target);
    }

    // The source drawn as it is, in the target's row order.
    Image Copied(std::shared_ptr<Texture2D> const& ip_source)
    {
        auto const target = Target(ip_source->GetWorkingSize());
        TextureCopier copier(mp_context);
        // Keeps the target on the frame buffer stack until the function returns, so the copier
        // draws into it.
        auto const pushed = state::CreateScopedState(mp_device->FrameBuffers, std::shared_ptr<IFrameBuffer>(target));
        copier.Copy(ip_source);
        return Read(*target);
    }

    static void ExpectNear(Image const& i_expected, Image const& i_actual, int i_tolerance)
    {
        // A size mismatch ends this helper at once, as the loop below indexes both images by the
        // length of the expected one.
        ASSERT_EQ(i_expected.size(), i_actual.size());
        for (std::size_t i = 0; i < i_expected.size(); ++i)
            for (std::size_t c = 0; c < 4; ++c)
                EXPECT_NEAR(i_expected[i][c], i_actual[i][c], i_tolerance) << "pixel " << i << " channel " << c;
    }

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<DLAAPostProcessor> mp_filter;
};

TEST_F(DLAAPostProcessorGLTest, FlatImageIsCopiedUnchanged)
{
    // An image without differences has no edges to blend, so the comparison is exact. The alpha of
    // 200 also shows that alpha passes through and is not forced to opaque.
    auto const source = Source(16, 12, [](unsigned long, unsigned long) { return Rgba{77, 154, 231, 200}; });
    EXPECT_EQ(Image(16 * 12, Rgba{77, 154, 231, 200}), Filtered(source));
}

TEST_F(DLAAPostProcessorGLTest, VerticalStepIsSoftenedOnlyAlongItselfAndKeepsItsColours)
{
    // Across the step each channel changes by at least 0.39: the two columns beside it are edges of full strength.
    auto const source = Source(16, 16, [](unsigned long i_x, unsigned long) {
        return i_x < 8 ? Rgba{40, 200, 120, 255} : Rgba{240, 60, 20, 255};
    });
    // The columns are constant from top to bottom, so a blur along the step gives back the same
    // colours. A blur across it would mix, for example, red 40 with red 240 and miss the tolerance
    // of 2 by far.
    ExpectNear(Copied(source), Filtered(source), 2);
}

TEST_F(DLAAPostProcessorGLTest, EdgeStrengthFromThresholdToMaximumBlendsTheBlurIn)
{
    // One dot above a flat grey in red only: its second differences are 2 d along both axes, its neighbours' d
    // along one axis, where their own blur sees a flat line; only the dot can change.
    std::vector<float> const taps = GaussianBlurHelper::GetTapWeights(2, GaussianBlurHelper::GetSigmaFromRadius(2));
    // The share of the dot in a five-tap blur: the outer taps count twice because they lie on both
    // sides. On a flat line with one raised pixel the blur therefore gives grey + centre * rise at
    // that pixel.
    double const centre = taps[0] / (taps[0] + 2.0 * taps[1] + 2.0 * taps[2]);
    int const grey = 100;
    struct Case
    {
        int rise;
        // The part of the blur mixed in: 0 keeps the pixel, 1 replaces it.
        double strength;
    };
    // 2 d / 255: 0.078 and 0.1 change nothing; 0.31 and 0.47 replace the dot by the blur.
    Case const cases[] = {{10, 0.0}, {12, 0.0}, {40, 1.0}, {60, 1.0}};
    for (Case const& c : cases) {
        auto const source = Source(9, 9, [&](unsigned long i_x, unsigned long i_y) {
            return i_x == 4 && i_y == 4 ? Rgba{grey + c.rise, grey, grey, 255} : Rgba{grey, grey, grey, 255};
        });
        Image const filtered = Filtered(source);
        Image const copied = Copied(source);
        double const blurred = grey + centre * c.rise;
        // Blended across x, then the second blend over that result across y.
        double const once = c.strength * blurred + (1.0 - c.strength) * (grey + c.rise);
        // With strength 0 both blends keep grey + rise, so a rise of 10 stays at 110. With
        // strength 1 both give the blurred value.
        double const expectedDot = c.strength * blurred + (1.0 - c.strength) * once;
        for (std::size_t i = 0; i < filtered.size(); ++i) {
            // The unfiltered copy tells where the dot is, which spares the test an assumption
            // about row order. The other pixels must match exactly.
            if (copied[i][0] == grey) {
                EXPECT_EQ(copied[i], filtered[i]) << "rise " << c.rise << " pixel " << i;
                continue;
            }
            EXPECT_NEAR(expectedDot, filtered[i][0], 1.0) << "rise " << c.rise;
            // Red is set to 0 on both sides to leave it out, so the other channels are compared
            // exactly: the edge in red must not disturb them.
            EXPECT_EQ((Rgba{0, grey, grey, 255}), (Rgba{0, filtered[i][1], filtered[i][2], filtered[i][3]}));
        }
    }
}

TEST_F(DLAAPostProcessorGLTest, ResourcesFollowTheSourceSizesOnly)
{
    auto const flat = [](unsigned long, unsigned long) { return Rgba{10, 20, 30, 255}; };
    auto const first = Source(16, 16, flat);
    auto const target = Target(SizePixels(16, 16));
    // The first run lets the filter create what it keeps; the counts start after it.
    mp_filter->Run(first, target);

    // A different texture of the same size: what is kept must depend on the size, not on the
    // texture object. It is made before the reset so that its own upload is not counted.
    auto const again = Source(16, 16, flat);
    m_counter.Reset();
    mp_filter->Run(again, target);
    EXPECT_EQ(0u, m_counter.GetCount("glBufferData")) << "no quad reloaded";
    EXPECT_EQ(0u, m_counter.GetCount("glTexImage2D")) << "no edge texture resized";
    EXPECT_EQ(0u, m_counter.GetCount("glGenTextures") + m_counter.GetCount("glGenFramebuffers"));

    auto const wider = Source(24, 16, flat);
    auto const widerTarget = Target(SizePixels(24, 16));
    // Reset after the wider source and target exist, for their creation makes GL calls too.
    m_counter.Reset();
    mp_filter->Run(wider, widerTarget);
    EXPECT_LT(0u, m_counter.GetCount("glBufferData")) << "the quad is reloaded";
    EXPECT_EQ(1u, m_counter.GetCount("glTexImage2D")) << "the edge texture is resized in place";
    // The counts are unsigned, so a sum of 0 means that neither textures nor frame buffers were
    // generated.
    EXPECT_EQ(0u, m_counter.GetCount("glGenTextures") + m_counter.GetCount("glGenFramebuffers"));
    // The output must still be right after the resize, over the full new width.
    EXPECT_EQ(Image(24 * 16, Rgba{10, 20, 30, 255}), Read(*widerTarget));
}

} // namespace
