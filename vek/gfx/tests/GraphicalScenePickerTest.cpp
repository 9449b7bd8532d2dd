/*
 * Checks the picker's arithmetic and its buffer handling without a real GL. The static helpers for
 * depth ranges and projections are called directly with values worked out by hand. The picker
 * itself runs against a FakeGL that records calls, so a test can clear the record, make one pick
 * and read off exactly which storage was allocated. Refused arguments are checked by the text of
 * their exceptions.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"
#include "vek/gfx/scenegraph/PickingPriority.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/treequencer/GraphicalScenePicker.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using scenegraph::PickingPriority;
using treequencer::GraphicalScenePicker;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

// The divisor is 2^24 - 1, so this is the distance between neighbouring values of a 24-bit depth
// buffer.
double const c_step = 1.0 / 16777215.0;

TEST(GraphicalScenePicker, DepthRangesPutHigherPrioritiesNearer)
{
    struct Case
    {
        int priority;
        double nearValue, farValue;
    };
    // Each priority owns a quarter of the depth range and a higher one lies nearer. Except for
    // priority 0, which runs to 1.0, a range ends one step short of the next so that the two never
    // share a depth value: priority 1 stops just before 0.75, where priority 0 begins.
    Case const cases[] = {
        {0, 0.75, 1.0}, {1, 0.5, 0.75 - c_step}, {2, 0.25, 0.5 - c_step}, {3, 0.0, 0.25 - c_step}};
    for (Case const& c : cases) {
        auto const range = GraphicalScenePicker::GetDepthRange(static_cast<PickingPriority>(c.priority), c_step);
        EXPECT_EQ(c.nearValue, range.first) << c.priority;
        EXPECT_EQ(c.farValue, range.second) << c.priority;
    }
    EXPECT_EQ("unexpected PickingPriority value", MessageOf<std::runtime_error>([] {
                  GraphicalScenePicker::GetDepthRange(static_cast<PickingPriority>(4), c_step);
              }));

    auto const range = GraphicalScenePicker::GetDepthRange(PickingPriority::Default, c_step);
    // A map of one pixel is enough to check that it undoes the depth range. The last two arguments
    // are indexed by id: entry 0 has the full range and id 1 the range under test.
    auto const map = scenegraph::ObjectPickingMap::Create(
        SizePixels(1, 1), [](unsigned long, unsigned long) { return 1ul; },
        [](unsigned long, unsigned long) { return 0.5f; }, {nullptr, nullptr}, {{0.0, 1.0}, range});
    // The near end of the node's own range has to come back as the near end of clip space. The
    // bounds are multiples of a quarter, which float holds exactly, so the comparison can be
    // exact.
    EXPECT_EQ(-1.0f, map->GetScreenspaceZ(1, static_cast<float>(range.first)));
}

TEST(GraphicalScenePicker, PickingProjectionSpreadsTheRectangleOverClipSpace)
{
    // A 64 x 32 view, the rectangle 8 x 4 from (16, 8) counted from the top left.
    Matrix<float> const projection = Matrix<float>::Scale(0.5f, 0.25f, -0.1f);
    // In clip space the rectangle's left edge is 2 * 16 / 64 - 1 = -0.5 and its right edge 2 * 24
    // / 64 - 1 = -0.25. Its top is 1 - 2 * 8 / 32 = 0.5 and its bottom 1 - 2 * 12 / 32 = 0.25.
    auto const picking = GraphicalScenePicker::GetPickingProjection(projection, SizePixels(64, 32), RectPixels(16, 8, 8, 4));
    // The rectangle's corners in the view's clip space, taken back through the projection.
    auto const topLeft = projection.GetInverse() * Point<float, 3>(-0.5f, 0.5f, 0.2f);
    auto const bottomRight = projection.GetInverse() * Point<float, 3>(-0.25f, 0.25f, -0.2f);
    auto const mappedTopLeft = picking * topLeft;
    auto const mappedBottomRight = picking * bottomRight;
    EXPECT_NEAR(-1.0f, mappedTopLeft[0], 1e-5);
    EXPECT_NEAR(1.0f, mappedTopLeft[1], 1e-5);
    // Depth passes through unchanged; only x and y are stretched.
    EXPECT_NEAR(0.2f, mappedTopLeft[2], 1e-5);
    EXPECT_NEAR(1.0f, mappedBottomRight[0], 1e-5);
    EXPECT_NEAR(-1.0f, mappedBottomRight[1], 1e-5);
    EXPECT_NEAR(-0.2f, mappedBottomRight[2], 1e-5);

    // One side of zero is enough to make a size or a rectangle empty.
    EXPECT_EQ("i_size cannot be empty", MessageOf<std::out_of_range>([&] {
                  GraphicalScenePicker::GetPickingProjection(projection, SizePixels(0, 32), RectPixels(0, 0, 1, 1));
              }));
    EXPECT_EQ("i_picking_rect cannot be empty", MessageOf<std::out_of_range>([&] {
                  GraphicalScenePicker::GetPickingProjection(projection, SizePixels(64, 32), RectPixels(3, 3, 4, 0));
              }));
    EXPECT_EQ("ip_context cannot be null",
              MessageOf<std::invalid_argument>([] { GraphicalScenePicker picker(nullptr); }));
}

class GraphicalScenePickerFakeGLTest : public ::testing::Test
{
protected:
    // The initialisers run in the order of the members: the device needs the fake, the context
    // user needs the device, and the render context is created while the device's context is
    // already in use.
    GraphicalScenePickerFakeGLTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext()),
          mp_context(RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device)))
    {
        // Calls made during the setup are dropped so that tests see only their own.
        m_gl.ClearCalls();
    }

    // The fake is declared first and is therefore destroyed last, after the device built on it.
    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    std::shared_ptr<RenderContext> mp_context;
};

TEST_F(GraphicalScenePickerFakeGLTest, BuffersGrowInSixteenPixelStepsAndAreResizedInPlace)
{
    GraphicalScenePicker picker(mp_context);
    auto const root = scenegraph::Subtree::Create();
    // Lists the calls expected for one allocation, colour buffer first and then depth and stencil,
    // both of the same size.
    auto const storage = [](unsigned long i_width, unsigned long i_height) {
        return std::vector<std::string>{
            FakeGL::Call("glRenderbufferStorage", GL_RENDERBUFFER, GL_RGBA8, i_width, i_height),
            FakeGL::Call("glRenderbufferStorage", GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, i_width, i_height)};
    };
    struct Case
    {
        SizePixels resolution;
        std::vector<std::string> allocations;
    };
    // The picker is shared by the cases, so their order matters. 33 rows take 48. The request for
    // 70 x 79 finds the 80 x 80 of the case before and allocates nothing, and the last case shows
    // that storage also shrinks again.
    Case const cases[] = {
        {SizePixels(16, 33), storage(16, 48)},
        {SizePixels(65, 64), storage(80, 80)},
        {SizePixels(70, 79), {}},
        {SizePixels(1, 17), storage(16, 32)},
    };
    for (Case const& c : cases) {
        m_gl.ClearCalls();
        auto const map = picker.CreatePickingMap(*root, Matrix<float>(), Matrix<float>(), c.resolution);
        // The map has the requested size, not the rounded one of the buffers.
        EXPECT_EQ(c.resolution, map->GetSize());
        EXPECT_EQ(c.allocations, m_gl.GetCallsOf("glRenderbufferStorage"))
            << c.resolution.GetWidth() << " x " << c.resolution.GetHeight();
        // The first pick has to create the buffer objects. Later ones may only give them new
        // storage.
        if (&c != &cases[0]) {
            EXPECT_EQ(0u, m_gl.CountCalls("glGenFramebuffers") + m_gl.CountCalls("glGenRenderbuffers"))
                << "the buffers are kept";
        }
    }
    EXPECT_EQ("i_resolution cannot be empty", MessageOf<std::out_of_range>([&] {
                  picker.CreatePickingMap(*root, Matrix<float>(), Matrix<float>(), SizePixels(4, 0));
              }));
    // The stacks are read after the refused pick too, so they cover both the successful picks and
    // the one that threw.
    EXPECT_EQ(0u, mp_device->FrameBuffers.GetDepth());
    EXPECT_EQ(0u, mp_device->GetContextState()->DepthTest.GetDepth());
}

} // namespace
