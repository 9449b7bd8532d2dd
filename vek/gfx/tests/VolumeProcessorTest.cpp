/*
 * Runs whole VolumeProcessor frames against a recording fake GL and judges them by the calls they
 * make. A frame queues occluders and a volume, then Process draws them and empties the queue, also
 * when it fails. The tests clear the recorded calls between steps, so a count covers just the step
 * after the last clear. Target size, volume size and raycast mode are the inputs varied to tell
 * uploads, reallocations and early exits apart.
 */
#include "vek/gfx/VolumeProcessor.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/RaycastMode.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/WorldSpaceGeometry.h"

#include "FakePassTest.h"
#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "TestVolumes.h"
#include "testsupport/DefaultLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

// Throws when Process hands it the program runner, which makes a frame fail after its depth passes
// have already been drawn.
class VolumeProcessorThrowingMode final : public RaycastMode
{
public:
    void Accept(RaycastDrawingProgramRunner const&) const override { throw std::runtime_error("mode failed"); }
};

// A processor on a FakeGL device whose target, a named frame buffer, is pushed.
class VolumeProcessorTest : public VekGfxTests::FakePassTest
{
protected:
    VolumeProcessorTest() : m_processor(mp_context, LightingSetupDescription::Create())
    {
        SetTarget(SizePixels(100, 80));
        // Drops the calls made while setting up the processor and the target, so tests can assert
        // an empty call list.
        m_gl.ClearCalls();
    }

    void SetTarget(SizePixels const& i_size)
    {
        // The old target goes first, so repeated calls keep one target on the stack instead of
        // piling them up. The counter must match the real stack depth; a test that pops by itself
        // has to decrement it too.
        if (m_pushedTargets > 0) {
            mp_device->FrameBuffers.Pop();
            --m_pushedTargets;
        }
        PushTarget(i_size, KnownPixelFormat::None);
    }

    static WorldSpaceVolume Record(std::shared_ptr<scenegraph::Volume> const& ip_node,
                                   Matrix<float> const& i_world = Matrix<float>())
    {
        return WorldSpaceVolume(ip_node, i_world);
    }

    // The edge length reappears in the arguments of glTexImage3D, which lets a test tell which
    // volume was uploaded.
    static std::shared_ptr<scenegraph::Volume> Node(unsigned long i_voxels)
    {
        return VekGfxTests::BoxedVolume(
            std::make_shared<VekGfxTests::ConstantVolumeSource>(SizeVoxels(i_voxels, i_voxels, i_voxels), 200));
    }

    std::size_t Count(std::vector<std::string> const& i_functions) const
    {
        std::size_t count = 0;
        for (std::string const& function : i_functions)
            count += m_gl.CountCalls(function);
        return count;
    }

    VolumeProcessor m_processor;
};

// Calls that create GL objects or allocate their storage; a frame that reuses its resources makes
// none of them.
std::vector<std::string> const c_creations{"glGenTextures",      "glTexImage2D",          "glTexImage3D",
                                           "glGenRenderbuffers", "glRenderbufferStorage", "glGenFramebuffers",
                                           "glGenBuffers",       "glBufferData"};

TEST_F(VolumeProcessorTest, ConstructionRefusesNullContextThenNullLighting)
{
    // Both arguments are null here, so the message proves that the context is checked before the
    // lighting.
    EXPECT_EQ("ip_context cannot be null", MessageOf<std::invalid_argument>([] { VolumeProcessor(nullptr, nullptr); }));
    EXPECT_EQ("ip_lighting_setup cannot be null",
              MessageOf<std::invalid_argument>([&] { VolumeProcessor(mp_context, nullptr); }));
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

TEST_F(VolumeProcessorTest, FramesWithoutADrawableVolumeMakeNoCallAndLeaveNoOccluderBehind)
{
    auto const occluder = std::make_shared<VekGfxTests::CountedGeometryBuffer>();
    WorldSpaceFaces const faces(WorldSpaceGeometry(occluder, Matrix<float>(), nullptr),
                                FaceOrientation::Front | FaceOrientation::Back);
    auto const modeless = Node(4);
    // The null mode is what makes this volume undrawable; its voxel data is the same as in the
    // drawable node below.
    modeless->SetRaycastMode(nullptr);

    m_processor.AddOpaqueGeometry(faces);
    m_processor.AddVolume(Record(modeless));
    m_processor.Process();
    EXPECT_TRUE(m_gl.GetCalls().empty());

    // The occluder of the empty frame is not drawn in the next one; this frame's own is, once per depth pass.
    auto const node = Node(4);
    m_processor.AddVolume(Record(node));
    m_processor.Process();
    // Still empty after a frame that did draw, so the occluder was discarded together with the
    // frame it was queued for.
    EXPECT_TRUE(occluder->sent.empty());
    m_processor.AddOpaqueGeometry(faces);
    m_processor.AddVolume(Record(node));
    m_processor.Process();
    EXPECT_EQ(2u, occluder->sent.size());
}

TEST_F(VolumeProcessorTest, SecondVolumeOfAFrameIsLoggedOnceAndTheFirstIsDrawn)
{
    auto const first = Node(4);
    // Different sizes make the two volumes distinguishable in the upload call checked at the end.
    auto const second = Node(8);
    TestSupport::DefaultLogCapture log;
    m_processor.AddVolume(Record(first));
    m_processor.AddVolume(Record(second));
    std::vector<std::string> errors;
    // Other components may log as well, so the comparison keeps just the lines that mention the
    // processor. They are collected before Process runs, so the error has to come from AddVolume.
    for (std::string const& line : log.GetLines())
        if (line.find("VolumeProcessor") != std::string::npos)
            errors.push_back(line);
    EXPECT_EQ(std::vector<std::string>{"ERROR: The VolumeProcessor only supports one volume"}, errors);

    m_processor.Process();
    std::vector<std::string> const uploads = m_gl.GetCallsOf("glTexImage3D");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].find(", 4, 4, 4, ")) << uploads[0];
}

TEST_F(VolumeProcessorTest, UnchangedVolumeUploadsNothingInItsSecondFrame)
{
    auto const node = Node(4);
    Matrix<float> const world = Matrix<float>::Translate(1.0f, 2.0f, 3.0f);
    m_processor.AddVolume(Record(node, world));
    m_processor.Process();
    EXPECT_EQ(1u, m_gl.CountCalls("glTexImage3D"));
    // Draw calls of the first frame serve as the reference: the second frame must save the uploads
    // but not the drawing.
    std::size_t const draws = m_gl.CountCalls("glDrawArrays") + m_gl.CountCalls("glDrawElements");
    m_gl.ClearCalls();

    m_processor.AddVolume(Record(node, world));
    m_processor.Process();
    EXPECT_EQ(0u, Count(c_creations));
    EXPECT_EQ(draws, m_gl.CountCalls("glDrawArrays") + m_gl.CountCalls("glDrawElements"));
    // The volume's world matrix stays set on the device after the frame, and normals are not left
    // inverted.
    EXPECT_EQ(world, mp_device->GetWorld());
    EXPECT_FALSE(mp_device->GetInvertedNormals());
}

TEST_F(VolumeProcessorTest, BuffersGrowInWhole64PixelStepsAndFrameBuffersFollowEveryResize)
{
    struct Case
    {
        unsigned long width;
        std::size_t textureAllocations;
        std::string allocatedWidth;
    };
    // Three textures and the render buffer; 100 and 120 share the allocation 128.
    std::vector<Case> const cases{{100, 3, "128"}, {120, 0, ""}, {130, 3, "192"}, {64, 3, "64"}};
    // One node serves all widths, so its transfer function texture is created in the first frame
    // and does not disturb the later counts.
    auto const node = Node(4);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.width);
        SetTarget(SizePixels(c.width, 50));
        m_gl.ClearCalls();
        m_processor.AddVolume(Record(node));
        m_processor.Process();
        std::vector<std::string> const textures = m_gl.GetCallsOf("glTexImage2D");
        std::size_t ofWidth = 0;
        // The height of 50 is rounded up to 64, so width 100 must appear as ", 128, 64, ". Going
        // from 130 to 64 reallocates at 64, so allocations shrink as well as grow.
        for (std::string const& call : textures)
            ofWidth += call.find(", " + c.allocatedWidth + ", 64, ") != std::string::npos ? 1 : 0;
        // The transfer function's texture comes with the first frame.
        EXPECT_EQ(c.textureAllocations, textures.size() - (c.width == 100 ? 1 : 0));
        EXPECT_EQ(c.textureAllocations, ofWidth);
        // Three textures go with one render buffer: 3 / 3 is 1 for a reallocation, 0 / 3 is 0 for
        // a reuse.
        EXPECT_EQ(c.textureAllocations / 3, m_gl.CountCalls("glRenderbufferStorage"));
        // Frame buffers are generated anew even at width 120, where the textures are kept.
        EXPECT_EQ(3u, m_gl.CountCalls("glGenFramebuffers"));
    }
}

TEST_F(VolumeProcessorTest, FailedFrameLeavesNothingQueued)
{
    auto const failing = Node(4);
    failing->SetRaycastMode(std::make_shared<VolumeProcessorThrowingMode>());
    auto const occluder = std::make_shared<VekGfxTests::CountedGeometryBuffer>();
    m_processor.AddOpaqueGeometry(WorldSpaceFaces(WorldSpaceGeometry(occluder, Matrix<float>(), nullptr),
                                                  FaceOrientation::Front | FaceOrientation::Back));
    m_processor.AddVolume(Record(failing));
    ExpectFailureLeavesNothingBehind("mode failed", [&] { m_processor.Process(); });
    // Both depth passes had sent the occluder before the mode threw.
    EXPECT_EQ(2u, occluder->sent.size());

    // Without a target the frame fails before any GL call, and again leaves nothing behind.
    mp_device->FrameBuffers.Pop();
    // The pop above bypassed SetTarget; without this decrement the SetTarget call below would pop
    // once more than was pushed.
    --m_pushedTargets;
    m_gl.ClearCalls();
    m_processor.AddVolume(Record(Node(4)));
    EXPECT_EQ("VolumeProcessor needs its target frame buffer pushed on the device",
              MessageOf<std::logic_error>([&] { m_processor.Process(); }));
    EXPECT_TRUE(m_gl.GetCalls().empty());
    SetTarget(SizePixels(100, 80));
    m_gl.ClearCalls();
    // Nothing was added since the failure and a target is in place again, so a volume left in the
    // queue would show up as GL calls.
    m_processor.Process();
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

} // namespace
