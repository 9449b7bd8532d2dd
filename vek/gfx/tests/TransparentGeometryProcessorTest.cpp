/*
 * Runs a TransparentGeometryProcessor against a recording fake of GL and checks how it splits a
 * frame into layers. A test pushes a target frame buffer on the device, queues runs and perhaps
 * opaque faces, and then calls Process, which needs the target to be there. Runs end in
 * JournalProgram, which draws nothing and notes the device's state, so layers are read from its
 * entries, while textures, copies and clears are read from the fake's call list. Several tests
 * also compare the device's trackers before and after, because Process must leave those stacks as
 * it found them.
 */
#include "vek/gfx/TransparentGeometryProcessor.h"
#include "vek/gfx/DepthPeelingDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"

#include "FakePassTest.h"
#include "MessageOf.h"
#include "PassStateSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::DescribeTrackers;
using VekGfxTests::MessageOf;
using VekGfxTests::WatchedGeometryBuffer;

// Carries nothing but a name, since JournalProgram accepts a material without looking at it.
class AnyMaterial : public MaterialDescription
{
public:
    std::string GetMaterialName() const override { return "Any"; }
};

// Notes the target and the depth and blend states of each of its runs, and the number of GL calls made so far.
class JournalProgram : public MaterialDrawingProgram
{
public:
    struct Entry
    {
        unsigned frameBuffer;
        unsigned depthFunction;
        bool blending;
        BlendFunc blendFunction;
        // A position in the fake's call list. The calls made between two runs are those from the
        // earlier entry's value up to the later entry's.
        std::size_t callsBefore;
    };

    // The fake is kept by reference and has to outlive the program.
    JournalProgram(std::shared_ptr<Device> ip_device, FakeGL& io_gl)
        : MaterialDrawingProgram(std::move(ip_device), "Journal"), m_gl(io_gl)
    {
    }

    // Accepting everything here and in HandlesLightingSetup lets a test queue a run without
    // preparing a matching material or lighting.
    bool HandlesMaterial(MaterialDescription const&) const override { return true; }
    bool HandlesLightingSetup(LightingSetupDescription const&) const override { return true; }

    // Grows by one entry per run and is not cleared between frames, so a test with two frames sees
    // the runs of both.
    std::vector<Entry> entries;

protected:
    // The geometry is ignored on purpose: a draw callback in a queued buffer therefore fires only
    // when some other pass draws it, which the failing-draw test relies on.
    void CheckedRun(std::shared_ptr<IGeometryBuffer>, std::shared_ptr<ResourceLibrary>, MaterialDescription const&,
                    LightingSetupDescription const&) override
    {
        Note();
    }
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer>, Plane<float> const&, std::shared_ptr<ResourceLibrary>,
                           MaterialDescription const&, LightingSetupDescription const&) override
    {
        Note();
    }

private:
    // Reads the tops of the device's stacks instead of parsing GL calls, so a frame buffer must be
    // on the stack when a run arrives.
    void Note()
    {
        Device const& device = *GetDevice();
        ContextState const& state = *device.GetContextState();
        entries.push_back(Entry{device.FrameBuffers.Top()->GetName(), state.DepthFunc.Top(), state.Blend.Top(),
                                state.BlendFunction.Top(), m_gl.GetCalls().size()});
    }

    FakeGL& m_gl;
};

class TransparentGeometryProcessorTest : public VekGfxTests::FakePassTest
{
protected:
    // The flag goes to FakePassTest and decides whether the faked driver has its bugs. It is a
    // parameter so that the derived fixture can run the same helpers with the other setting.
    explicit TransparentGeometryProcessorTest(bool i_withDriverBugs = true)
        : FakePassTest(i_withDriverBugs), m_processor(mp_context),
          mp_program(std::make_shared<JournalProgram>(mp_device, m_gl))
    {
    }

    // Wraps the geometry with a default matrix and front faces. A test that needs another
    // orientation builds its faces itself.
    WorldSpaceFaces Faces(std::shared_ptr<IGeometryBuffer> ip_geometry)
    {
        return WorldSpaceFaces(WorldSpaceGeometry(std::move(ip_geometry), Matrix<float>(), nullptr),
                               FaceOrientation::Front);
    }

    // The default argument is evaluated on each call, so every run queued without an argument gets
    // a stub buffer of its own.
    void QueueRun(std::shared_ptr<IGeometryBuffer> ip_geometry = std::make_shared<VekGfxTests::StubGeometryBuffer>())
    {
        m_processor.Queue(MaterialDrawingProgramRun(mp_program, Faces(std::move(ip_geometry)),
                                                    std::make_shared<AnyMaterial>(),
                                                    LightingSetupDescription::Create()));
    }

    // The textures bound, other than 0, between two positions of the call list.
    std::vector<std::string> TexturesBoundBetween(std::size_t i_begin, std::size_t i_end) const
    {
        std::vector<std::string> const calls = m_gl.GetCalls();
        std::vector<std::string> bound;
        // The end is also limited by the list's size, so a position past the last call is
        // harmless. Calls that bind 0 are left out because they say nothing about which texture a
        // layer reads.
        for (std::size_t i = i_begin; i < i_end && i < calls.size(); ++i)
            if (calls[i].rfind("glBindTexture(3553, ", 0) == 0 && calls[i] != "glBindTexture(3553, 0)")
                bound.push_back(calls[i]);
        return bound;
    }

    // Growing 100 -> 120 stays within the allocation of 128; 130 needs 192.
    void ExpectAllocationSteps(bool i_withDriverBugs)
    {
        FakeGL& gl = m_gl;
        // Pushes one more target on top of the last, so Process sees the new width. The calls are
        // cleared after the setup, which leaves just those of Process to count.
        auto const frame = [&](unsigned long i_width) {
            PushTarget(SizePixels(i_width, 50), KnownPixelFormat::None);
            QueueRun();
            gl.ClearCalls();
            m_processor.Process();
        };
        // The first frame creates the textures, but its calls are cleared by the second one. The
        // zeros below therefore speak of the step from 100 to 120 alone.
        frame(100);
        frame(120);
        EXPECT_EQ(0u, gl.CountCalls("glGenTextures"));
        EXPECT_EQ(0u, gl.CountCalls("glTexImage2D"));

        frame(130);
        // Three images, one for colour and two for depth, since both frame buffers share the
        // colour texture. The height of 50 stays within 64, so the width alone forces the new
        // allocation.
        std::vector<std::string> const images = gl.GetCallsOf("glTexImage2D");
        ASSERT_EQ(3u, images.size());
        for (std::string const& image : images)
            EXPECT_NE(std::string::npos, image.find(", 192, 64, 0, ")) << image;
        // In these calls 36064 is the attachment of the colour texture. The number after 3553 is
        // the texture name, with 0 detaching what was there.
        std::vector<std::string> const attachments = gl.GetCallsOf("glFramebufferTexture2D");
        auto const count = [&](std::string const& i_call) {
            return std::count(attachments.begin(), attachments.end(), i_call);
        };
        // With the bugs, an attached colour texture is replaced instead of resized: names 1 to 3
        // are taken, so the new one is 4. Each count is 2 because the old texture must leave, and
        // the new one enter, both frame buffers.
        if (i_withDriverBugs) {
            EXPECT_EQ(1u, gl.CountCalls("glGenTextures"));
            EXPECT_EQ(2, count(FakeGL::Call("glFramebufferTexture2D", 36160, 36064, 3553, 0, 0)));
            EXPECT_EQ(2, count(FakeGL::Call("glFramebufferTexture2D", 36160, 36064, 3553, 4, 0)));
        } else {
            // Without the bugs the texture keeps its name while its image is specified anew, so
            // the frame buffers need no new attachment.
            EXPECT_EQ(0u, gl.CountCalls("glGenTextures"));
            EXPECT_TRUE(attachments.empty());
        }
    }

    TransparentGeometryProcessor m_processor;
    std::shared_ptr<JournalProgram> mp_program;
};

// Repeats the fixture with the driver bugs switched off. It is a class of its own because TEST_F
// constructs a fixture without arguments.
class TransparentGeometryProcessorWithoutBugsTest : public TransparentGeometryProcessorTest
{
protected:
    TransparentGeometryProcessorWithoutBugsTest() : TransparentGeometryProcessorTest(false) {}
};

// A refused layer count must leave the earlier one in place, here the default of 4 that other
// tests use as their number of entries.
TEST_F(TransparentGeometryProcessorTest, NullContextAndZeroLayersAreRefusedWithoutGLWork)
{
    EXPECT_EQ("ip_context cannot be a null pointer",
              MessageOf<std::invalid_argument>([] { TransparentGeometryProcessor processor(nullptr); }));
    EXPECT_EQ(4u, m_processor.GetLayerCount());
    EXPECT_EQ("i_count must be at least 1", MessageOf<std::invalid_argument>([&] { m_processor.SetLayerCount(0); }));
    EXPECT_EQ(4u, m_processor.GetLayerCount());
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

// Opaque faces serve only to hide transparent ones, so a frame without runs has no use for them,
// yet it must still empty its queue.
TEST_F(TransparentGeometryProcessorTest, FrameWithoutTransparentRunsMakesNoGLCallAndDropsTheOpaqueFaces)
{
    PushTarget(SizePixels(100, 50), KnownPixelFormat::None);
    int opaqueDraws = 0;
    m_processor.AddOpaqueGeometry(Faces(std::make_shared<WatchedGeometryBuffer>([&] { ++opaqueDraws; })));
    std::string const before = DescribeTrackers(*mp_device);
    m_gl.ClearCalls();
    m_processor.Process();
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(before, DescribeTrackers(*mp_device));

    // The dropped faces are not drawn with the next frame's runs.
    QueueRun();
    // This target has no depth to copy, so faces still queued would be drawn in each layer and
    // raise the counter. Its staying at 0 shows they were dropped; one run in 4 layers gives the 4
    // entries.
    m_processor.Process();
    EXPECT_EQ(0, opaqueDraws);
    EXPECT_EQ(4u, mp_program->entries.size());
}

TEST_F(TransparentGeometryProcessorTest, LayersAlternateFrameBuffersAndPeelAgainstTheOtherLayersDepth)
{
    // This format matches the processor's own depth textures, which allows the copy by blit
    // counted at the end.
    PushTarget(SizePixels(100, 50), KnownPixelFormat::Depth24Stencil8);
    int opaqueDraws = 0;
    m_processor.AddOpaqueGeometry(Faces(std::make_shared<WatchedGeometryBuffer>([&] { ++opaqueDraws; })));
    QueueRun();
    std::string const before = DescribeTrackers(*mp_device);
    m_processor.Process();
    EXPECT_EQ(before, DescribeTrackers(*mp_device));

    // Made first: colour texture 1, depth textures 2 (A) and 3 (B); frame buffers 1 (A) and 2 (B).
    std::vector<std::string> const texImages = m_gl.GetCallsOf("glTexImage2D");
    ASSERT_EQ(3u, texImages.size());
    for (std::string const& image : texImages)
        EXPECT_NE(std::string::npos, image.find(", 128, 64, 0, ")) << image;
    for (auto const& attachment : {FakeGL::Call("glFramebufferTexture2D", 36160, 36064, 3553, 1, 0),
                                   FakeGL::Call("glFramebufferTexture2D", 36160, 36096, 3553, 2, 0),
                                   FakeGL::Call("glFramebufferTexture2D", 36160, 36096, 3553, 3, 0)}) {
        std::vector<std::string> const calls = m_gl.GetCallsOf("glFramebufferTexture2D");
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), attachment)) << attachment;
    }

    struct Layer
    {
        unsigned frameBuffer;
        unsigned depthFunction;
        bool blending;
        // The bind call for the depth to peel against, or null for the first layer, which has
        // nothing in front of it.
        char const* previousDepth;
    };
    // Layer 0 finds the nearest surface with GL_LESS. Later layers have their depth laid down by a
    // pass of their own first, so the colour run keeps just the fragments with equal depth. Layer
    // 1 writes to B and reads A's texture 2, layer 2 writes to A and reads B's texture 3:
    // alternating keeps a layer from reading the depth it is writing.
    Layer const expected[] = {{1, GL_LESS, false, nullptr},
                              {2, GL_EQUAL, true, "glBindTexture(3553, 2)"},
                              {1, GL_EQUAL, true, "glBindTexture(3553, 3)"},
                              {2, GL_EQUAL, true, "glBindTexture(3553, 2)"}};
    std::vector<JournalProgram::Entry> const& entries = mp_program->entries;
    ASSERT_EQ(4u, entries.size());
    // Layers arrive front to back, so each is blended under what is already there. With 0.25 alpha
    // in the target and a source alpha of 0.5, the result is 0.5 * (1 - 0.25) + 0.25 = 0.625.
    BlendFunc const under{GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE};
    for (std::size_t layer = 0; layer < 4; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(expected[layer].frameBuffer, entries[layer].frameBuffer);
        EXPECT_EQ(expected[layer].depthFunction, entries[layer].depthFunction);
        EXPECT_EQ(expected[layer].blending, entries[layer].blending);
        // Blending is off in the first layer, so its blend function has no effect, and there is no
        // earlier entry to start a range of calls from.
        if (layer == 0)
            continue;
        EXPECT_EQ(under, entries[layer].blendFunction);
        std::vector<std::string> const bound =
            TexturesBoundBetween(entries[layer - 1].callsBefore, entries[layer].callsBefore);
        // Without this check the loop below would pass on an empty list, even if no depth texture
        // had been bound.
        ASSERT_FALSE(bound.empty());
        for (std::string const& call : bound)
            EXPECT_EQ(expected[layer].previousDepth, call);
    }
    // The target's depth is copied into every layer; the opaque faces are not drawn again.
    EXPECT_EQ(4u, m_gl.CountCalls("glBlitFramebuffer"));
    EXPECT_EQ(0, opaqueDraws);
}

// A target without depth gives the layers nothing to blit, so the opaque faces have to be drawn
// again to hide what lies behind them.
TEST_F(TransparentGeometryProcessorTest, WithoutDepthToCopyTheOpaqueFacesAreDrawnDepthOnlyInEveryLayer)
{
    PushTarget(SizePixels(100, 50), KnownPixelFormat::None);
    std::vector<std::string> masksAtDraw;
    ContextState const& state = *mp_device->GetContextState();
    auto const opaque = std::make_shared<WatchedGeometryBuffer>([&] {
        ColorWriteMask const mask = state.ColorMask.Top();
        // The four flags add up to the number of writable channels, so 0 proves that the draw
        // touches depth alone. The face bits show that the orientation given with the faces is in
        // force.
        masksAtDraw.push_back(std::to_string(mask.red + mask.green + mask.blue + mask.alpha) + " channels, faces " +
                              std::to_string(mp_device->FaceOrientations.Top().GetBits()));
    });
    m_processor.AddOpaqueGeometry(
        WorldSpaceFaces(WorldSpaceGeometry(opaque, Matrix<float>(), nullptr), FaceOrientation::Back));
    QueueRun();
    std::string const before = DescribeTrackers(*mp_device);
    m_processor.Process();
    EXPECT_EQ(before, DescribeTrackers(*mp_device));

    EXPECT_EQ(0u, m_gl.CountCalls("glBlitFramebuffer"));
    // One draw for each of the 4 layers, with back faces giving the bits 2.
    EXPECT_EQ(std::vector<std::string>(4, "0 channels, faces 2"), masksAtDraw);
    // Depth 1.0 and stencil 0 cleared in each layer.
    std::vector<std::string> const clears = m_gl.GetCallsOf("glClear");
    EXPECT_EQ(4, std::count(clears.begin(), clears.end(),
                            FakeGL::Call("glClear", GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))));
}

// Depth can be blitted only between equal formats, so the depth textures must follow the target's
// format.
TEST_F(TransparentGeometryProcessorTest, TargetOfAnotherDepthFormatRecreatesAndReattachesBothDepthTextures)
{
    PushTarget(SizePixels(100, 50), KnownPixelFormat::Depth24Stencil8);
    QueueRun();
    m_processor.Process();
    PushTarget(SizePixels(100, 50), KnownPixelFormat::Depth32);
    m_gl.ClearCalls();
    QueueRun();
    m_processor.Process();

    // Names 1 to 3 come from the first frame, so the two new depth textures are 4 and 5. A count
    // of 2 also shows that the colour texture was kept.
    EXPECT_EQ(2u, m_gl.CountCalls("glGenTextures"));
    std::vector<std::string> const attachments = m_gl.GetCallsOf("glFramebufferTexture2D");
    for (auto const& attachment : {FakeGL::Call("glFramebufferTexture2D", 36160, 36096, 3553, 4, 0),
                                   FakeGL::Call("glFramebufferTexture2D", 36160, 36096, 3553, 5, 0)})
        EXPECT_NE(attachments.end(), std::find(attachments.begin(), attachments.end(), attachment)) << attachment;
    // The formats match again, so the depth is copied.
    EXPECT_EQ(4u, m_gl.CountCalls("glBlitFramebuffer"));
}

TEST_F(TransparentGeometryProcessorTest, AttachedColourTextureIsRecreatedWhenItsAllocationGrows)
{
    ExpectAllocationSteps(true);
}

TEST_F(TransparentGeometryProcessorWithoutBugsTest, ColourTextureIsResizedInPlaceWhenItsAllocationGrows)
{
    ExpectAllocationSteps(false);
}

TEST_F(TransparentGeometryProcessorTest, FailingDrawLeavesStatesAsTheyWereAndNothingQueued)
{
    PushTarget(SizePixels(100, 50), KnownPixelFormat::None);
    ContextState& state = *mp_device->GetContextState();
    // Values other than those the processor works with are pushed first, so a state it left behind
    // would show.
    state.DepthFunc.Push(GL_LEQUAL);
    state.BlendFunction.Push(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO});
    int draws = 0;
    // Only the depth passes draw the geometry here: the second one is that of layer 2.
    QueueRun(std::make_shared<WatchedGeometryBuffer>([&] {
        // Layer 0 makes no depth pass, so the first draw belongs to layer 1. Throwing on the
        // second interrupts the frame after finished layers, with states already changed.
        if (++draws == 2)
            throw std::runtime_error("draw failed");
    }));
    m_processor.AddOpaqueGeometry(Faces(std::make_shared<VekGfxTests::StubGeometryBuffer>()));
    ExpectFailureLeavesNothingBehind("draw failed", [&] { m_processor.Process(); });
    state.BlendFunction.Pop();
    state.DepthFunc.Pop();
}

TEST_F(TransparentGeometryProcessorTest, FrameWithoutTargetIsRefusedAndForgotten)
{
    QueueRun();
    EXPECT_EQ("TransparentGeometryProcessor needs its target frame buffer pushed on the device",
              MessageOf<std::logic_error>([&] { m_processor.Process(); }));
    // The queue is emptied even though the frame was refused: with a target now present, a
    // surviving run would add entries here.
    PushTarget(SizePixels(100, 50), KnownPixelFormat::None);
    m_processor.Process();
    EXPECT_TRUE(mp_program->entries.empty());
}

} // namespace
