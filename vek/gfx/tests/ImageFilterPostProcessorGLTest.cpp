/*
 * Runs chains of recording filters through ImageFilterPostProcessor on real frame buffers, and
 * checks which buffers each filter reads and draws, what image arrives, and how contexts, errors
 * and working buffers are handled. The processor passes each filter a texture and a target; the
 * filter notes both in the list shared by the fixture and copies the picture on. Tests then
 * compare that list with the slots they expect and the output with the source as it was before the
 * call. A second device supplies foreign resources and a context to switch to.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/ImageFilter.h"
#include "vek/gfx/ImageFilterPostProcessor.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureCopier.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "CurrentEglDeviceTest.h"
#include "MessageOf.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

// One call of a filter. The raw pointers serve to compare identity; the weak pointer tells whether
// the texture still exists without keeping it alive, which a shared pointer would do.
struct FilterRun
{
    int filter;
    ITexture2D const* texture;
    std::weak_ptr<ITexture2D> textureAlive;
    IFrameBuffer const* target;
};

// Records every run and purge and copies its input unchanged into its target, so that a chain of them must
// deliver the source's image in the output whatever the slots it went through.
class RecordingFilter : public ImageFilter
{
public:
    RecordingFilter(int i_index, std::vector<FilterRun>& io_runs) : m_index(i_index), m_runs(io_runs), m_copier(nullptr)
    {
    }

    void CheckedRun(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb) override
    {
        // The call is recorded before the copy, so the list shows it even if copying throws.
        m_runs.push_back({m_index, ip_texture.get(), ip_texture, ip_target_fb.get()});
        // The copier is given the filter's context at each run, because a purge takes it away and
        // the filter may have moved to another context since.
        m_copier.SetRenderContext(GetRenderContext());
        // Keeps the target bound until the function returns, so it must stay in scope during the
        // copy.
        auto const target = state::CreateScopedState(GetRenderContext()->GetDevice()->FrameBuffers, ip_target_fb);
        m_copier.Copy(ip_texture);
    }

    void PurgeResources() override
    {
        // While a purge runs, GetRenderContext must still return the context being left, so a null
        // there would crash. One entry is added for each purge, telling whether that context was
        // current.
        purgedWithContextCurrent.push_back(GetRenderContext()->GetDevice()->GetContext().IsCurrent());
        m_copier.SetRenderContext(nullptr);
    }

    std::vector<bool> purgedWithContextCurrent;

private:
    int m_index;
    // Refers to a list owned by the test, which must outlive the filter.
    std::vector<FilterRun>& m_runs;
    TextureCopier m_copier;
};

using ImageFilterPostProcessorGLImage = std::vector<std::array<int, 4>>;

class ImageFilterPostProcessorGLTest : public VekGfxTests::CurrentEglDeviceTest
{
protected:
    // The picture is 6 x 4 inside an allocation of 8 x 4, so a copy that mistakes the allocated
    // width for the working width would be stretched or shifted.
    static constexpr unsigned long c_width = 6;
    static constexpr unsigned long c_height = 4;

    void SetUp() override
    {
        mp_other = Device::Create(std::make_unique<TestGL::EglTestContext>());
        CurrentEglDeviceTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
        m_processor.SetRenderContext(mp_context);
    }
    void TearDown() override
    {
        // The processor lets go of its context while the device still exists, which makes its
        // filters purge their GL resources in time. Only then do the filters, the context and the
        // devices go.
        m_processor.SetRenderContext(nullptr);
        m_filters.clear();
        mp_context.reset();
        CurrentEglDeviceTest::TearDown();
        mp_other.reset();
    }

    void AppendFilters(int i_count)
    {
        // Indices start at 0 in each call, so they match positions in the chain only if it was
        // empty before.
        for (int i = 0; i < i_count; ++i) {
            m_filters.push_back(std::make_shared<RecordingFilter>(i, m_runs));
            m_processor.Append(m_filters.back());
        }
    }

    // A default argument cannot name the member mp_device, so null stands for it.
    std::shared_ptr<FrameBuffer> TextureTarget(SizePixels i_allocation = SizePixels(8, 4),
                                               std::shared_ptr<Device> ip_device = nullptr)
    {
        auto const device = ip_device ? ip_device : mp_device;
        auto frameBuffer = FrameBuffer::Create(device);
        frameBuffer->SetColorAttachment(
            Texture2D::Create(device, SizePixels(c_width, c_height), i_allocation, KnownPixelFormat::RGBA8));
        return frameBuffer;
    }

    // A render buffer cannot be sampled as a texture, so a filter cannot read such a source
    // directly. Zero samples gives a plain buffer, more gives a multisampled one.
    std::shared_ptr<FrameBuffer> RenderBufferTarget(unsigned long i_samples)
    {
        auto frameBuffer = FrameBuffer::Create(mp_device);
        frameBuffer->SetColorAttachment(RenderBuffer::Create(mp_device, SizePixels(c_width, c_height), SizePixels(8, 4),
                                                             KnownPixelFormat::RGBA8, i_samples));
        return frameBuffer;
    }

    // Four quadrants of different colours, so that a flipped or shifted copy shows.
    void Paint(std::shared_ptr<IFrameBuffer> const& ip_target)
    {
        // The last colour has an alpha of 0.5, so a copy that blends or loses alpha shows as well.
        Color const colors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 0.5f)};
        auto const target = state::CreateScopedState(mp_device->FrameBuffers, ip_target);
        auto const scissor = state::CreateScopedState(mp_state->ScissorTest, true);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // Clear honours the scissor rectangle. Columns of 2 and 4 pixels and rows of 1 and 3
            // add up to the full 6 x 4, and as the parts are unequal, a mirrored picture also
            // differs in shape.
            auto const rect = state::CreateScopedState(mp_state->ScissorRect,
                                                       RectPixels(quadrant % 2 == 0 ? 0 : 2, quadrant < 2 ? 0 : 1,
                                                                  quadrant % 2 == 0 ? 2 : 4, quadrant < 2 ? 1 : 3));
            mp_device->Clear(colors[quadrant]);
        }
    }

    // Returns the working area only, row by row, so images from buffers with different allocations
    // can be compared directly.
    static ImageFilterPostProcessorGLImage Read(IFrameBuffer const& i_frame_buffer)
    {
        auto const copy = i_frame_buffer.GetColorBufferCopy();
        ImageFilterPostProcessorGLImage image;
        for (unsigned long y = 0; y < c_height; ++y)
            for (unsigned long x = 0; x < c_width; ++x) {
                unsigned char const* const pixel = copy->GetRow(y) + 4 * x;
                image.push_back({pixel[0], pixel[1], pixel[2], pixel[3]});
            }
        return image;
    }

    // The pointer is for comparison only: the temporary shared pointer is gone on return, so the
    // frame buffer has to keep the texture alive.
    static ITexture2D const* TextureOf(std::shared_ptr<IFrameBuffer> const& ip_frame_buffer)
    {
        return ImageFilterPostProcessor::GetColorTextureFromFramebuffer(ip_frame_buffer).get();
    }

    std::shared_ptr<Device> mp_other;
    std::shared_ptr<RenderContext> mp_context;
    // The filters refer to m_runs and the processor shares the filters, so this order of members
    // destroys the processor first and the list last.
    std::vector<FilterRun> m_runs;
    std::vector<std::shared_ptr<RecordingFilter>> m_filters;
    ImageFilterPostProcessor m_processor;
};

TEST_F(ImageFilterPostProcessorGLTest, RedirectionIsNeededForOneFilterAndForTwoWithoutOutputTexture)
{
    auto const textured = TextureTarget();
    auto const plain = RenderBufferTarget(0);
    // With an empty chain there is nothing to redirect for, whatever the output is.
    EXPECT_FALSE(m_processor.ShouldRedirectRendering(textured));
    EXPECT_FALSE(m_processor.ShouldRedirectRendering(plain));
    AppendFilters(1);
    EXPECT_TRUE(m_processor.ShouldRedirectRendering(textured));
    EXPECT_TRUE(m_processor.ShouldRedirectRendering(plain));
    AppendFilters(1);
    // From two filters on the answer depends on the output: one with a colour texture needs no
    // redirection, one without still does.
    EXPECT_FALSE(m_processor.ShouldRedirectRendering(textured));
    EXPECT_TRUE(m_processor.ShouldRedirectRendering(plain));
    // A null output counts as one without a texture.
    EXPECT_TRUE(m_processor.ShouldRedirectRendering(nullptr));
}

TEST_F(ImageFilterPostProcessorGLTest, EmptyChainThrowsAndLeavesTheDepthTestAsItWas)
{
    auto const source = TextureTarget();
    auto const output = TextureTarget();
    auto const depthTest = state::CreateScopedState(mp_state->DepthTest, true);
    EXPECT_EQ("ImageFilterPostProcessor has no filters: can't process",
              MessageOf<std::domain_error>([&] { m_processor.Process(source, output); }));
    // A depth of 1 is the entry pushed by this test alone, so Process has left none of its own
    // behind when it threw.
    EXPECT_EQ(1u, mp_state->DepthTest.GetDepth());
    EXPECT_TRUE(mp_state->DepthTest.Top());
    // Commit brings GL in line with the top of the stack; the applied value then shows that the
    // depth test is really on, not just recorded as on.
    mp_state->Commit();
    EXPECT_TRUE(mp_state->DepthTest.GetAppliedValue());
}

// Each case: the chain's length, which buffers the source and output are, and the slot every filter reads and
// draws: "S" and "O" are the source and output, "W0" and "W1" the working buffers.
TEST_F(ImageFilterPostProcessorGLTest, SlotsPreferTheSourceAndOutputAndTheImageArrivesUnchanged)
{
    // SameAsSource means the very same frame buffer object, not an equal one. OtherAllocation has
    // the same 6 x 4 working size as the rest but is allocated at 16 x 8.
    enum class Kind
    {
        Texture,
        SameAsSource,
        RenderBuffer,
        Multisampled,
        OtherAllocation
    };
    struct Case
    {
        char const* name;
        int filters;
        Kind source;
        Kind output;
        // One pair for each filter, in chain order: the slot it reads, then the slot it draws.
        std::vector<std::array<char const*, 2>> runs;
    };
    // In each case the last filter draws O, and each filter reads what the one before it drew. A
    // source that has no texture, is multisampled or is also the output of the last filter cannot
    // be read directly, so its picture first goes to W0. With three filters the source and output
    // take turns if their allocations match; with a 16 x 8 output, W0 takes its place in the
    // middle.
    std::vector<Case> const cases = {
        {"one filter, textured source", 1, Kind::Texture, Kind::RenderBuffer, {{"S", "O"}}},
        {"one filter, source is output", 1, Kind::Texture, Kind::SameAsSource, {{"W0", "O"}}},
        {"two filters, textured source", 2, Kind::Texture, Kind::Texture, {{"S", "W0"}, {"W0", "O"}}},
        {"three filters, compatible", 3, Kind::Texture, Kind::Texture, {{"S", "O"}, {"O", "S"}, {"S", "O"}}},
        {"three filters, other allocation",
         3,
         Kind::Texture,
         Kind::OtherAllocation,
         {{"S", "W0"}, {"W0", "S"}, {"S", "O"}}},
        {"two filters, render buffer source", 2, Kind::RenderBuffer, Kind::Texture, {{"W0", "W1"}, {"W1", "O"}}},
        {"one filter, multisampled source", 1, Kind::Multisampled, Kind::Texture, {{"W0", "O"}}},
        {"three filters, source is output",
         3,
         Kind::Texture,
         Kind::SameAsSource,
         {{"W0", "O"}, {"O", "W0"}, {"W0", "O"}}},
    };
    AppendFilters(3);
    // The processor gives up filters between cases, so this copy keeps them with their order.
    std::vector<std::shared_ptr<RecordingFilter>> const all = m_filters;
    // Filters leave and join at the end of the chain, so the first ones stay put and a filter's
    // index remains its position. Going from 3 to 1 removes filters 2 and 1; going back to 3
    // appends 1 and then 2.
    int present = 3;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        while (present > c.filters)
            m_processor.Remove(all[static_cast<std::size_t>(--present)]);
        while (present < c.filters)
            m_processor.Append(all[static_cast<std::size_t>(present++)]);
        auto const make = [&](Kind i_kind) -> std::shared_ptr<IFrameBuffer> {
            switch (i_kind) {
            case Kind::Texture:
                return TextureTarget();
            case Kind::OtherAllocation:
                return TextureTarget(SizePixels(16, 8));
            case Kind::RenderBuffer:
                return RenderBufferTarget(0);
            case Kind::Multisampled:
                return RenderBufferTarget(4);
            // Yields null because the caller uses the source itself in this case.
            case Kind::SameAsSource:
                break;
            }
            return nullptr;
        };
        std::shared_ptr<IFrameBuffer> const source = make(c.source);
        std::shared_ptr<IFrameBuffer> const output = c.output == Kind::SameAsSource ? source : make(c.output);
        Paint(source);
        // The expected picture is read before Process, since a chain of three may draw into the
        // source: its second filter does so in two of the cases.
        ImageFilterPostProcessorGLImage expected = Read(*source);
        // For a multisampled source the expected picture is the resolved one, taken through a
        // plain render buffer.
        if (c.source == Kind::Multisampled) {
            auto const single = RenderBufferTarget(0);
            single->ResolveFrom(source);
            expected = Read(*single);
        }
        // Gathers the textures read in the previous case before the list is cleared. Weak pointers
        // are needed here: strong ones would keep the old working buffers alive and defeat the
        // check for their release.
        std::vector<std::weak_ptr<ITexture2D>> const earlierWorking = [&] {
            std::vector<std::weak_ptr<ITexture2D>> textures;
            for (FilterRun const& run : m_runs)
                textures.push_back(run.textureAlive);
            return textures;
        }();
        m_runs.clear();

        m_processor.Process(source, output);

        // Has to stop the test on a mismatch, as the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(c.runs.size(), m_runs.size());
        // Holds the textures read from W0 or W1. The two are not told apart: a working texture
        // only has to exist and differ from those of the source and output.
        std::vector<ITexture2D const*> working;
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            FilterRun const& run = m_runs[i];
            EXPECT_EQ(static_cast<int>(i), run.filter);
            std::string const read = c.runs[i][0];
            std::string const drawn = c.runs[i][1];
            if (read == "S")
                EXPECT_EQ(TextureOf(source), run.texture) << i;
            else if (read == "O")
                EXPECT_EQ(TextureOf(output), run.texture) << i;
            else
                working.push_back(run.texture);
            if (drawn == "S")
                EXPECT_EQ(source.get(), run.target) << i;
            else if (drawn == "O")
                EXPECT_EQ(output.get(), run.target) << i;
            else
                EXPECT_TRUE(run.target != source.get() && run.target != output.get()) << i;
        }
        // A working buffer that is drawn is read by the next filter, so looking at the reads is
        // enough to tell whether any was used.
        bool const usesWorking = !working.empty();
        for (ITexture2D const* texture : working) {
            EXPECT_NE(nullptr, texture);
            EXPECT_NE(TextureOf(source), texture);
            EXPECT_NE(TextureOf(output), texture);
        }
        if (!usesWorking) {
            // In the compatible chain of three this covers the W0 of the two-filter case before
            // it. Textures of the earlier source and output are in the list too, and have gone
            // with their frame buffers.
            for (std::weak_ptr<ITexture2D> const& earlier : earlierWorking)
                EXPECT_TRUE(earlier.expired()) << "working buffers of earlier calls are released";
        }
        EXPECT_EQ(expected, Read(*output));
        // Empty stacks show that Process took back each frame buffer and depth test entry it
        // pushed.
        EXPECT_EQ(0u, mp_device->FrameBuffers.GetDepth());
        EXPECT_EQ(0u, mp_state->DepthTest.GetDepth());
    }
}

TEST_F(ImageFilterPostProcessorGLTest, ChainKeepsEachFilterOnceAndInOrder)
{
    AppendFilters(2);
    EXPECT_EQ("ip_filter is already present in the sequence",
              MessageOf<std::logic_error>([&] { m_processor.Append(m_filters[0]); }));
    EXPECT_EQ("ip_filter cannot be null", MessageOf<std::invalid_argument>([&] { m_processor.Append(nullptr); }));
    EXPECT_EQ("ip_filter cannot be null", MessageOf<std::invalid_argument>([&] { m_processor.Remove(nullptr); }));
    auto const absent = std::make_shared<RecordingFilter>(9, m_runs);
    // Removing a filter that is not in the chain does nothing; the checks below show the order
    // unchanged and the absent filter still without a context.
    m_processor.Remove(absent);
    // Both sides are turned into vectors of base class pointers so that they can be compared;
    // equality means the same objects in the same order.
    EXPECT_EQ(std::vector<std::shared_ptr<ImageFilter>>(m_filters.begin(), m_filters.end()),
              std::vector<std::shared_ptr<ImageFilter>>(m_processor.begin(), m_processor.end()));
    // Appending hands the processor's context to the filter.
    EXPECT_EQ(mp_context, m_filters[1]->GetRenderContext());
    EXPECT_EQ(nullptr, absent->GetRenderContext());

    m_processor.Remove(m_filters[0]);
    ASSERT_EQ(1u, m_processor.GetSize());
    EXPECT_EQ(m_filters[1], *m_processor.begin());
    EXPECT_EQ(mp_context, m_filters[0]->GetRenderContext()) << "a removed filter keeps its context";
}

TEST_F(ImageFilterPostProcessorGLTest, ContextChangePurgesFiltersAndWorkingBuffersUnderTheOldContext)
{
    AppendFilters(2);
    // A source without a texture makes two filters use both working buffers, W0 to W1 and W1 to
    // the output.
    auto const source = RenderBufferTarget(0);
    auto const output = TextureTarget();
    m_processor.Process(source, output);
    ASSERT_EQ(2u, m_runs.size());
    // The second filter reads W1, which the processor keeps after Process returns; this pointer
    // shows when it is let go.
    std::weak_ptr<ITexture2D> const working = m_runs[1].textureAlive;
    ASSERT_FALSE(working.expired());

    {
        // Lives only in this block, so the processor must leave it again before the block ends.
        auto const other = RenderContext::Create(mp_other, ResourceLibrary::Create(mp_other));
        // With no context current, the purge can only succeed if the processor makes the old
        // context current by itself.
        mp_user.reset();
        ASSERT_EQ(nullptr, DeviceContext::GetCurrent());
        m_processor.SetRenderContext(other);
        EXPECT_TRUE(working.expired());
        for (auto const& filter : m_filters) {
            // Exactly one purge each, with the old context current; by now the filters already
            // carry the new one.
            EXPECT_EQ(std::vector<bool>{true}, filter->purgedWithContextCurrent);
            EXPECT_EQ(other, filter->GetRenderContext());
        }
        EXPECT_EQ(other, m_processor.GetRenderContext());
        m_processor.SetRenderContext(other);
        EXPECT_EQ(1u, m_filters[0]->purgedWithContextCurrent.size()) << "the same context changes nothing";
        // Leaves the other context while it still exists, so nothing in the processor refers to it
        // after the block.
        m_processor.SetRenderContext(nullptr);
    }
    // Binding another context leaves none current: make the test's own current again for its buffers.
    mp_user = std::make_unique<ScopedContextUser>(mp_device->GetContext());
}

TEST_F(ImageFilterPostProcessorGLTest, ProcessValidatesInOrder)
{
    AppendFilters(1);
    auto const good = TextureTarget();
    // Has no colour attachment, and is reported with the same message as a null pointer.
    auto const unusable = FrameBuffer::Create(mp_device);
    auto const wide = FrameBuffer::Create(mp_device);
    wide->SetColorAttachment(Texture2D::Create(mp_device, SizePixels(7, 4), SizePixels(8, 4), KnownPixelFormat::RGBA8));
    auto const foreign = TextureTarget(SizePixels(8, 4), mp_other);
    // Has neither a context nor filters, so an earlier message proves that the arguments are
    // checked before both.
    ImageFilterPostProcessor without;
    auto const run = [&](ImageFilterPostProcessor& io_processor, std::shared_ptr<IFrameBuffer> ip_source,
                         std::shared_ptr<IFrameBuffer> ip_output) {
        // invalid_argument and domain_error both derive from logic_error, so they have to be
        // caught first or their names would be lost.
        try {
            io_processor.Process(ip_source, ip_output);
        } catch (std::invalid_argument const& e) {
            return std::string("invalid_argument: ") + e.what();
        } catch (std::domain_error const& e) {
            return std::string("domain_error: ") + e.what();
        } catch (std::logic_error const& e) {
            return std::string("logic_error: ") + e.what();
        }
        return std::string("nothing thrown");
    };
    // Most calls break more than one rule, and the message shows which is checked first. The order
    // is source, output, equal working size (6 x 4 against 7 x 4 for wide), the processor's
    // context, then the device of the source and that of the output.
    EXPECT_EQ("invalid_argument: ip_source cannot be null", run(without, nullptr, nullptr));
    EXPECT_EQ("invalid_argument: ip_source cannot be null", run(without, unusable, nullptr));
    EXPECT_EQ("invalid_argument: ip_output cannot be null", run(without, good, unusable));
    EXPECT_EQ("logic_error: ip_source must have same working size as ip_output", run(without, good, wide));
    EXPECT_EQ("domain_error: ImageFilterPostProcessor needs a RenderContext", run(without, foreign, good));
    EXPECT_EQ("domain_error: ip_source lives on a different device", run(m_processor, foreign, foreign));
    EXPECT_EQ("domain_error: ip_output lives on a different device", run(m_processor, good, foreign));
    // None of the rejected calls may have reached a filter.
    EXPECT_TRUE(m_runs.empty());
}

TEST_F(ImageFilterPostProcessorGLTest, FilterRunValidatesBeforeItsCheckedRun)
{
    RecordingFilter filter(0, m_runs);
    auto const target = TextureTarget();
    auto const texture = ImageFilterPostProcessor::GetColorTextureFromFramebuffer(target);
    auto const foreign = TextureTarget(SizePixels(8, 4), mp_other);
    auto const foreignTexture = ImageFilterPostProcessor::GetColorTextureFromFramebuffer(foreign);
    EXPECT_EQ("ip_texture cannot be null", MessageOf<std::invalid_argument>([&] { filter.Run(nullptr, nullptr); }));
    EXPECT_EQ("ip_target_fb cannot be null", MessageOf<std::invalid_argument>([&] { filter.Run(texture, nullptr); }));
    // The arguments are valid here, and the two calls above show that null arguments are reported
    // before the missing context.
    EXPECT_EQ("ImageFilter cannot be run without a RenderContext",
              MessageOf<std::domain_error>([&] { filter.Run(texture, target); }));
    filter.SetRenderContext(mp_context);
    EXPECT_TRUE(filter.purgedWithContextCurrent.empty()) << "no context, nothing to purge";
    EXPECT_EQ("ImageFilter cannot operate on resources of another Device",
              MessageOf<std::logic_error>([&] { filter.Run(foreignTexture, target); }));
    // Texture and target are checked separately, so each call has just one of them from the other
    // device.
    EXPECT_EQ("ImageFilter cannot operate on resources of another Device",
              MessageOf<std::logic_error>([&] { filter.Run(texture, foreign); }));
    EXPECT_TRUE(m_runs.empty());
    // Draws into a separate buffer, because the texture belongs to target and reading and drawing
    // it at once would be a feedback loop.
    filter.Run(texture, RenderBufferTarget(0));
    EXPECT_EQ(1u, m_runs.size());
    // Setting a null context purges as well, with the old context still current.
    filter.SetRenderContext(nullptr);
    EXPECT_EQ(std::vector<bool>{true}, filter.purgedWithContextCurrent);
}

} // namespace
