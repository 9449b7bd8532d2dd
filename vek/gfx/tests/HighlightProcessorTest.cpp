/*
 * Checks the processor's order of drawing, its cleanup, its buffers and its scissor rectangles
 * without a real GL. Entries go into the processor and DrawHighlights consumes them, while the
 * fake GL records the calls and the geometries note in a journal when they are drawn. Comparing
 * journal, call record and tracker descriptions before and after shows what one frame did and what
 * it left behind. The scissor rectangle comes from a static function and is tested with plain
 * boxes, outside the fixture.
 */
#include "vek/gfx/HighlightProcessor.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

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

// A geometry buffer that only has bounds.
class BoundedGeometryBuffer : public VekGfxTests::StubGeometryBuffer
{
public:
    explicit BoundedGeometryBuffer(Rect<float, 3> const& i_bounds) : m_bounds(i_bounds) {}
    // The scissor computation takes its box from here, so fixed bounds are all those tests need.
    Rect<float, 3> GetBounds() const override { return m_bounds; }

private:
    Rect<float, 3> m_bounds;
};

// The box is flat, with depth 0. It still counts as having bounds, unlike a default-constructed
// Rect, which the scissor tests use as the empty case.
Rect<float, 3> Box(float i_x, float i_y, float i_width, float i_height)
{
    return Rect<float, 3>(Point<float, 3>(i_x, i_y, 0.0f), Vector<float, 3>(i_width, i_height, 0.0f));
}

// The geometry gets no clip planes, and unless a test moves it, an identity world matrix.
HighlightedWorldSpaceGeometry Entry(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                    std::shared_ptr<HighlightGroupDescription> ip_group,
                                    Matrix<float> const& i_world = Matrix<float>())
{
    return HighlightedWorldSpaceGeometry(WorldSpaceGeometry(std::move(ip_geometry), i_world, nullptr),
                                         std::move(ip_group));
}

// Turns a rectangle into text so that a failed comparison shows its origin and size.
std::string Describe(RectPixels const& i_rect)
{
    return std::to_string(i_rect.GetOriginX()) + ", " + std::to_string(i_rect.GetOriginY()) + ", " +
           std::to_string(i_rect.GetWidth()) + " x " + std::to_string(i_rect.GetHeight());
}

class HighlightProcessorTest : public VekGfxTests::FakePassTest
{
protected:
    HighlightProcessorTest() : m_processor(mp_context) {}

    // A geometry that notes its name and the number of silhouette passes begun so far each time it is drawn.
    std::shared_ptr<IGeometryBuffer> Journaled(std::string i_name)
    {
        // The buffer calls back into this fixture, so it may only be drawn while the fixture
        // lives.
        return std::make_shared<WatchedGeometryBuffer>([this, i_name] {
            std::vector<std::string> const clears = m_gl.GetCallsOf("glClear");
            // Each group's silhouette pass starts by clearing colour, depth and stencil in one
            // call. Counting exactly that mask gives the number of the group being drawn, starting
            // at 1, and leaves out clears with another mask.
            auto const passes = std::count(
                clears.begin(), clears.end(),
                FakeGL::Call("glClear", GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)));
            m_journal.push_back(i_name + "@" + std::to_string(passes));
        });
    }

    HighlightProcessor m_processor;
    std::vector<std::string> m_journal;
};

TEST_F(HighlightProcessorTest, NullContextAndNullGroupAreRefused)
{
    EXPECT_EQ("ip_context cannot be a null pointer",
              MessageOf<std::invalid_argument>([] { HighlightProcessor processor(nullptr); }));
    WorldSpaceGeometry const geometry(std::make_shared<VekGfxTests::StubGeometryBuffer>(), Matrix<float>(), nullptr);
    EXPECT_EQ("ip_highlight_group cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { HighlightedWorldSpaceGeometry entry(geometry, nullptr); }));
    // A radius of 0 is valid for a group and an entry. It is only passed over later, when the
    // halos are drawn.
    auto const group = HighlightGroupDescription::Create(Color(1.0f, 0.0f, 0.0f, 1.0f), 0);
    EXPECT_EQ(group, HighlightedWorldSpaceGeometry(geometry, group).GetHighlightGroup());
}

TEST_F(HighlightProcessorTest, FrameWithoutEntriesMakesNoGLCall)
{
    // The target is pushed before the record is cleared, so that calls made for it do not count
    // against the empty frame.
    PushTarget(SizePixels(100, 100), KnownPixelFormat::None);
    std::string const before = DescribeTrackers(*mp_device);
    m_gl.ClearCalls();
    m_processor.DrawHighlights();
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(before, DescribeTrackers(*mp_device));
}

TEST_F(HighlightProcessorTest, GroupsAreDrawnLargestRadiusFirstThenByAddressAndRadiusZeroIsSkipped)
{
    PushTarget(SizePixels(100, 100), KnownPixelFormat::None);
    Color const red(1.0f, 0.0f, 0.0f, 1.0f);
    // Equal colour and radius, still two groups.
    auto first = HighlightGroupDescription::Create(red, 4);
    auto second = HighlightGroupDescription::Create(red, 4);
    // Groups of equal radius are ordered by address, which differs from run to run. Swapping gives
    // first the lower one, so the expected order is fixed.
    if (second.get() < first.get())
        std::swap(first, second);
    auto const large = HighlightGroupDescription::Create(red, 8);
    auto const none = HighlightGroupDescription::Create(red, 0);
    auto const shared = Journaled("shared");
    // The entries are added in an order unlike the expected one, and the same geometry is put into
    // two groups to show that it is drawn once for each.
    m_processor.AddHighlightedGeometry(Entry(Journaled("hidden"), none));
    m_processor.AddHighlightedGeometry(Entry(shared, second));
    m_processor.AddHighlightedGeometry(Entry(Journaled("small"), first));
    m_processor.AddHighlightedGeometry(Entry(Journaled("big"), large));
    m_processor.AddHighlightedGeometry(Entry(shared, first));
    std::string const before = DescribeTrackers(*mp_device);
    m_processor.DrawHighlights();
    EXPECT_EQ(before, DescribeTrackers(*mp_device));

    // Within a group the order is free.
    std::sort(m_journal.begin(), m_journal.end(), [](std::string const& i_a, std::string const& i_b) {
        return i_a.substr(i_a.find('@')) < i_b.substr(i_b.find('@'));
    });
    // Five entries give four notes: big in pass 1, small and shared in pass 2 and shared again in
    // pass 3. The hidden one, of radius 0, is never drawn.
    ASSERT_EQ(4u, m_journal.size());
    EXPECT_EQ("big@1", m_journal[0]);
    std::vector<std::string> firstGroup(m_journal.begin() + 1, m_journal.begin() + 3);
    std::sort(firstGroup.begin(), firstGroup.end());
    EXPECT_EQ((std::vector<std::string>{"shared@2", "small@2"}), firstGroup);
    EXPECT_EQ("shared@3", m_journal[3]);
    // One blur program per radius in use.
    EXPECT_TRUE(mp_context->GetResources()->GetProgramCache().GetCachedProgramBySignature("GaussianBlur,Radius=8"));
    EXPECT_TRUE(mp_context->GetResources()->GetProgramCache().GetCachedProgramBySignature("GaussianBlur,Radius=4"));
    // The skipped group must not cost a shader program either.
    EXPECT_FALSE(mp_context->GetResources()->GetProgramCache().GetCachedProgramBySignature("GaussianBlur,Radius=0"));

    // The list is empty afterwards.
    m_journal.clear();
    m_gl.ClearCalls();
    m_processor.DrawHighlights();
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

TEST_F(HighlightProcessorTest, FailingDrawLeavesStatesAsTheyWereAndTheListEmpty)
{
    PushTarget(SizePixels(100, 100), KnownPixelFormat::None);
    ContextState& state = *mp_device->GetContextState();
    // The values pushed here stand for a caller's state, which has to survive the failure.
    state.ScissorTest.Push(true);
    state.StencilFunction.Push(StencilFunc{GL_LESS, 3, 0xF});
    Color const green(0.0f, 1.0f, 0.0f, 1.0f);
    m_processor.AddHighlightedGeometry(Entry(Journaled("drawn"), HighlightGroupDescription::Create(green, 8)));
    // The larger radius is drawn first, so the throwing geometry of radius 4 is reached when one
    // group is already done and the pass is in the middle of its work.
    m_processor.AddHighlightedGeometry(
        Entry(std::make_shared<WatchedGeometryBuffer>([] { throw std::runtime_error("draw failed"); }),
              HighlightGroupDescription::Create(green, 4)));
    ExpectFailureLeavesNothingBehind("draw failed", [&] { m_processor.DrawHighlights(); });
    // The first group was drawn exactly once, in the first pass, before the exception.
    EXPECT_EQ(std::vector<std::string>{"drawn@1"}, m_journal);
    // These two pops match the pushes at the start of the test.
    state.StencilFunction.Pop();
    state.ScissorTest.Pop();
}

TEST_F(HighlightProcessorTest, BuffersGrowIn64PixelStepsInPlace)
{
    auto const group = HighlightGroupDescription::Create(Color(1.0f, 1.0f, 0.0f, 1.0f), 2);
    auto const frame = [&](unsigned long i_width) {
        PushTarget(SizePixels(i_width, 50), KnownPixelFormat::None);
        m_processor.AddHighlightedGeometry(Entry(std::make_shared<VekGfxTests::StubGeometryBuffer>(), group));
        // Clearing here, after the target and the entry are in place, limits the record to what
        // DrawHighlights itself does.
        m_gl.ClearCalls();
        m_processor.DrawHighlights();
    };
    // The first frame creates buffers of 128 x 64 for a target of 100 x 50. Width 120 still fits
    // into 128, so the second frame must allocate nothing.
    frame(100);
    frame(120);
    EXPECT_EQ(0u, m_gl.CountCalls("glTexImage2D"));
    EXPECT_EQ(0u, m_gl.CountCalls("glRenderbufferStorage"));
    // Width 130 exceeds 128 and goes up to 192, while height 50 stays at 64. The existing objects
    // get new storage and no new ones are generated.
    frame(130);
    EXPECT_EQ(0u, m_gl.CountCalls("glGenTextures"));
    EXPECT_EQ(0u, m_gl.CountCalls("glGenRenderbuffers"));
    std::vector<std::string> storage = m_gl.GetCallsOf("glTexImage2D");
    for (std::string const& call : m_gl.GetCallsOf("glRenderbufferStorage"))
        storage.push_back(call);
    // Textures and renderbuffers together make three allocations, and each has to use the new
    // size.
    ASSERT_EQ(3u, storage.size());
    for (std::string const& call : storage)
        EXPECT_NE(std::string::npos, call.find(", 192, 64")) << call;
}

TEST(HighlightProcessorScissorTest, GroupBoxInWindowPixelsGrownByTheRadius)
{
    auto const group = HighlightGroupDescription::Create(Color(1.0f, 0.0f, 0.0f, 1.0f), 4);
    auto const bounded = [&](Rect<float, 3> const& i_box, Matrix<float> const& i_world = Matrix<float>()) {
        return Entry(std::make_shared<BoundedGeometryBuffer>(i_box), group, i_world);
    };
    struct Case
    {
        char const* name;
        HighlightProcessor::Entries entries;
        int radius;
        RectPixels expected;
    };
    // In a target of 100 pixels the centred half covers 25 to 75. Radius 4 makes that 21 to 79, 58
    // wide, and radius 12 makes it 13 to 87, 74 wide. A group without any bounds gets the whole
    // target.
    Case const cases[] = {
        {"centred half", {bounded(Box(-0.5f, -0.5f, 1.0f, 1.0f))}, 4, RectPixels(21, 21, 58, 58)},
        {"touching the lower left corner", {bounded(Box(-1.0f, -1.0f, 1.0f, 1.0f))}, 4, RectPixels(0, 0, 58, 58)},
        {"empty bounds", {bounded(Rect<float, 3>())}, 4, RectPixels(0, 0, 100, 100)},
        {"united with world transforms, empty bounds ignored",
         {bounded(Box(-0.5f, -0.5f, 0.5f, 0.5f)), bounded(Rect<float, 3>()),
          bounded(Box(-0.5f, -0.5f, 0.5f, 0.5f), Matrix<float>::Translate(0.5f, 0.5f, 0.0f))},
         4,
         RectPixels(21, 21, 58, 58)},
        {"radius 12", {bounded(Box(-0.5f, -0.5f, 1.0f, 1.0f))}, 12, RectPixels(13, 13, 74, 74)},
    };
    // The text form is compared and the case's name added, so a failure tells which case it was
    // and what came out.
    for (Case const& item : cases) {
        RectPixels const rect = HighlightProcessor::GetScissorRectForHighlightGroup(
            item.entries.cbegin(), item.entries.cend(), item.radius, SizePixels(100, 100), Matrix<float>());
        EXPECT_EQ(Describe(item.expected), Describe(rect)) << item.name;
    }
    // The view-projection is applied as an affine map.
    HighlightProcessor::Entries const entries{bounded(Box(-0.25f, -0.25f, 0.5f, 0.5f))};
    EXPECT_EQ(Describe(RectPixels(21, 21, 58, 58)),
              Describe(HighlightProcessor::GetScissorRectForHighlightGroup(
                  entries.cbegin(), entries.cend(), 4, SizePixels(100, 100), Matrix<float>::Scale(2.0f))));
}

} // namespace
