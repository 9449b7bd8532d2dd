/*
 * Checks how the context state tracks GL settings and turns them into as few calls as possible,
 * using the record of a fake GL. A tracker keeps a stack of wanted values and remembers the one
 * last applied. Push applies a differing value at once, Pop usually leaves the restore to the next
 * Commit, and Invalidate makes the applied value unknown so that Commit sends it again. Further
 * tests cover trackers used on their own and the arithmetic of pixel rectangles.
 */
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ForwardingStateTracker.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/gl/ScopedState.h"

#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using TestGL::FakeGL;

class ContextStateTest : public TestGL::FakeGLTest
{
protected:
    // A new state takes its initial values as already applied, which is why the tests see no calls
    // until something is pushed or invalidated.
    std::shared_ptr<vek::ContextState> mp_state = vek::ContextState::Create();
};

TEST_F(ContextStateTest, FreshStateCommitsNothing)
{
    mp_state->Commit();
    mp_state->PreClearCommit();
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(ContextStateTest, PushIssuesACallOnlyForAnotherValue)
{
    // GL_LESS is the initial depth function, so this push changes the stack but needs no call.
    mp_state->DepthFunc.Push(GL_LESS);
    EXPECT_EQ(Calls(), m_gl.TakeCalls());
    mp_state->DepthFunc.Push(GL_LEQUAL);
    EXPECT_EQ(Calls{FakeGL::Call("glDepthFunc", GL_LEQUAL)}, m_gl.TakeCalls());
}

TEST_F(ContextStateTest, PopRestoresAtTheNextCommitUnlessTheNextPassWantsTheSameValue)
{
    mp_state->DepthTest.Push(true);
    mp_state->DepthTest.Pop();
    EXPECT_EQ(Calls{FakeGL::Call("glEnable", GL_DEPTH_TEST)}, m_gl.TakeCalls());

    // The next pass pushes the same value before anything commits: no call at all in between.
    mp_state->DepthTest.Push(true);
    // The earlier restore is still pending, but the value on top is true again and matches what is
    // applied, so the commit has nothing to do.
    mp_state->Commit();
    mp_state->DepthTest.Pop();
    EXPECT_EQ(Calls(), m_gl.TakeCalls());

    // Now the initial value is on top while true is still applied, and the delayed restore finally
    // goes out.
    mp_state->Commit();
    EXPECT_EQ(Calls{FakeGL::Call("glDisable", GL_DEPTH_TEST)}, m_gl.TakeCalls());
}

TEST_F(ContextStateTest, InvalidatedTrackerAppliesOnceAtTheNextCommit)
{
    mp_state->Viewport.Invalidate();
    mp_state->Commit();
    mp_state->Commit();
    EXPECT_EQ(Calls{FakeGL::Call("glViewport", 0, 0, 1, 1)}, m_gl.GetCalls());
}

TEST_F(ContextStateTest, EmptySizesCountAsTheSameViewport)
{
    // Sizes with a zero in either dimension compare as equal, so going from 3 x 0 to 0 x 5 is no
    // change.
    mp_state->Viewport.Push(vek::SizePixels(3, 0));
    m_gl.ClearCalls();
    mp_state->Viewport.Push(vek::SizePixels(0, 5));
    EXPECT_EQ(Calls(), m_gl.TakeCalls());

    // The initial viewport of 1 x 1 is not empty. From there the same push is a change, and its
    // numbers are passed on as they are.
    vek::ContextState fresh;
    fresh.Viewport.Push(vek::SizePixels(0, 5));
    EXPECT_EQ(Calls{FakeGL::Call("glViewport", 0, 0, 0, 5)}, m_gl.TakeCalls());
}

TEST_F(ContextStateTest, TextureUnitIsSwitchedOnlyWhenAnotherUnitBinds)
{
    // Unit 0 counts as active at the start, so the first bind needs a switch to unit 2 and the
    // second a switch back. The third stays on unit 0 and binds without one.
    mp_state->TextureBindings[2].Push({7, GL_TEXTURE_2D});
    mp_state->TextureBindings[0].Push({8, GL_TEXTURE_3D});
    mp_state->TextureBindings[0].Push({9, GL_TEXTURE_2D});
    EXPECT_EQ((Calls{FakeGL::Call("glActiveTexture", GL_TEXTURE0 + 2), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 7),
                     FakeGL::Call("glActiveTexture", GL_TEXTURE0), FakeGL::Call("glBindTexture", GL_TEXTURE_3D, 8),
                     FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 9)}),
              m_gl.GetCalls());
}

TEST_F(ContextStateTest, ReleaseObjectMovesTheBindingOffADeletedObjectOnlyWhenNeeded)
{
    // Applied and no longer wanted: the initial value is bound.
    mp_state->FrameBufferBinding.Push(5);
    mp_state->FrameBufferBinding.Pop();
    m_gl.ClearCalls();
    mp_state->FrameBufferBinding.ReleaseObject(5);
    EXPECT_EQ(Calls{FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 0)}, m_gl.TakeCalls());
    // The release has already applied the initial value, so the pending restore is settled.
    mp_state->Commit();
    EXPECT_EQ(Calls(), m_gl.TakeCalls());

    // Still on top of the stack: nothing.
    mp_state->VertexArrayBinding.Push(6);
    m_gl.ClearCalls();
    mp_state->VertexArrayBinding.ReleaseObject(6);
    EXPECT_EQ(Calls(), m_gl.TakeCalls());

    // Not applied: nothing.
    mp_state->TextureBindings[0].ReleaseObject({4, GL_TEXTURE_2D});
    EXPECT_EQ(Calls(), m_gl.TakeCalls());

    // Texture units rebind texture 0 of GL_TEXTURE_2D.
    mp_state->TextureBindings[1].Push({4, GL_TEXTURE_3D});
    mp_state->TextureBindings[1].Pop();
    m_gl.ClearCalls();
    // Unit 1 is still active from the push, so the rebind needs no glActiveTexture.
    mp_state->TextureBindings[1].ReleaseObject({4, GL_TEXTURE_3D});
    EXPECT_EQ(Calls{FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0)}, m_gl.TakeCalls());

    // A tracker that does not bind objects ignores it.
    mp_state->Program.Push(3);
    mp_state->Program.Pop();
    m_gl.ClearCalls();
    // Program 3 is still applied at this point, and its restore is left to a later commit.
    mp_state->Program.ReleaseObject(3);
    EXPECT_EQ(Calls(), m_gl.TakeCalls());
}

// Every tracker, but not the cached values such as the active texture unit.
void InvalidateTrackers(vek::ContextState& io_state)
{
    // The trackers have different value types, hence the generic lambda; the name passed along is
    // not needed here.
    io_state.ForEachTracker([](char const*, auto& io_tracker) { io_tracker.Invalidate(); });
}

TEST_F(ContextStateTest, CommitAppliesEveryTrackerInItsOrderWithTheInitialValues)
{
    // Without this step the commit would issue nothing, since the initial values count as applied.
    // The expected list fixes the order: object bindings first, then the eight texture units, then
    // the program and the remaining settings.
    InvalidateTrackers(*mp_state);
    mp_state->Commit();

    Calls expected = {FakeGL::Call("glBindVertexArray", 0), FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 0),
                      FakeGL::Call("glBindRenderbuffer", GL_RENDERBUFFER, 0)};
    for (int unit = 0; unit < 8; ++unit) {
        // Invalidating the trackers leaves the cached active unit at 0, so the first unit needs no
        // switch.
        if (unit > 0)
            expected.push_back(FakeGL::Call("glActiveTexture", GL_TEXTURE0 + unit));
        expected.push_back(FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0));
    }
    Calls const rest = {FakeGL::Call("glUseProgram", 0),
                        FakeGL::Call("glDisable", GL_DEPTH_TEST),
                        FakeGL::Call("glDepthFunc", GL_LESS),
                        FakeGL::Call("glDepthRange", 0.0, 1.0),
                        FakeGL::Call("glViewport", 0, 0, 1, 1),
                        FakeGL::Call("glDisable", GL_CULL_FACE),
                        FakeGL::Call("glCullFace", GL_BACK),
                        FakeGL::Call("glDisable", GL_BLEND),
                        FakeGL::Call("glBlendFuncSeparate", GL_ONE, GL_ZERO, GL_ONE, GL_ZERO),
                        FakeGL::Call("glColorMask", true, true, true, true),
                        FakeGL::Call("glDisable", GL_STENCIL_TEST),
                        FakeGL::Call("glStencilFunc", GL_ALWAYS, 0, 0xFF),
                        FakeGL::Call("glStencilOp", GL_KEEP, GL_KEEP, GL_KEEP),
                        FakeGL::Call("glStencilMask", 0xFF),
                        FakeGL::Call("glDisable", GL_SCISSOR_TEST),
                        FakeGL::Call("glScissor", 0, 0, 100, 100)};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, m_gl.TakeCalls());

    mp_state->Commit();
    EXPECT_EQ(Calls(), m_gl.TakeCalls());
}

TEST_F(ContextStateTest, InvalidateAllAlsoForgetsTheCachedValues)
{
    InvalidateTrackers(*mp_state);
    mp_state->Commit();
    Calls expected = m_gl.TakeCalls();
    // Unit 0 is selected before its binding now that the active unit is unknown as well.
    auto const firstTexture =
        std::find(expected.begin(), expected.end(), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 0));
    // The position must have been found, or the insertion below would put the extra call at the
    // end of the list.
    ASSERT_NE(expected.end(), firstTexture);
    expected.insert(firstTexture, FakeGL::Call("glActiveTexture", GL_TEXTURE0));

    mp_state->InvalidateAll();
    mp_state->Commit();
    EXPECT_EQ(expected, m_gl.TakeCalls());

    mp_state->InvalidateAll();
    // The depth of 1.0 and the stencil of 0 are OpenGL's own initial clear values. They are sent
    // all the same, because the remembered ones are gone.
    mp_state->ClearColor.Set(vek::Color());
    mp_state->ClearDepth.Set(1.0);
    mp_state->ClearStencil.Set(0);
    EXPECT_EQ(1u, m_gl.CountCalls("glClearColor"));
    EXPECT_EQ(1u, m_gl.CountCalls("glClearDepth"));
    EXPECT_EQ(1u, m_gl.CountCalls("glClearStencil"));
}

TEST_F(ContextStateTest, PreClearCommitAppliesScissorRectangleBeforeTheTest)
{
    InvalidateTrackers(*mp_state);
    // Of all the invalidated trackers, just these four are applied ahead of a clear; the others
    // wait for Commit. The rectangle comes before the test, so enabling the test could not take
    // effect with an old rectangle. Commit uses the opposite order.
    mp_state->PreClearCommit();
    EXPECT_EQ((Calls{FakeGL::Call("glColorMask", true, true, true, true), FakeGL::Call("glScissor", 0, 0, 100, 100),
                     FakeGL::Call("glDisable", GL_SCISSOR_TEST), FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 0)}),
              m_gl.GetCalls());
}

TEST_F(ContextStateTest, ScopedStatePushesForItsScope)
{
    {
        auto const scoped = vek::state::CreateScopedState(mp_state->Program, 12u);
        EXPECT_TRUE(scoped.IsActive());
        EXPECT_EQ(12u, mp_state->Program.Top());
    }
    // Leaving the scope pops the value, but the restore waits for a commit. Top is 0 again while
    // glUseProgram(12) is the only call so far.
    EXPECT_EQ(0u, mp_state->Program.Top());
    EXPECT_EQ(Calls{FakeGL::Call("glUseProgram", 12)}, m_gl.TakeCalls());
    vek::state::ScopedState<vek::state::SingleStateTracker<unsigned int>> inactive;
    EXPECT_FALSE(inactive.IsActive());
}

TEST(SingleStateTracker, WithoutLazyRestoreAPopAppliesAtOnce)
{
    // With no flags set, the pop applies the value below it, 1, straight away. The initial value
    // cannot be popped, so a second pop throws.
    std::vector<int> applied;
    vek::state::SingleStateTracker<int> tracker(
        1, [&](int i_new, int) { applied.push_back(i_new); }, vek::Flags<vek::state::ECommitBehavior>());
    tracker.Push(2);
    tracker.Pop();
    EXPECT_EQ((std::vector<int>{2, 1}), applied);
    EXPECT_THROW(tracker.Pop(), std::logic_error);
}

TEST(SingleStateTracker, EmptyCommitFunctionFailsOnlyWhenItHasToApply)
{
    // The empty function is accepted at construction. Pushing 1 matches the initial value and does
    // not call it; pushing 2 has to, and std::function then throws.
    vek::state::SingleStateTracker<int> tracker(1, vek::state::SingleStateTracker<int>::CommitFunction(),
                                                vek::state::ECommitBehavior::LazyRestore);
    EXPECT_NO_THROW(tracker.Push(1));
    EXPECT_THROW(tracker.Push(2), std::bad_function_call);
}

TEST(ForwardingStateTracker, ForwardsPushedAndPoppedValuesAndRefusesEmptyHandlers)
{
    // The pop handler gets the value that is removed, 5, and not the 4 that is on top afterwards.
    // The initial 0 is not forwarded.
    std::vector<std::string> seen;
    vek::state::ForwardingStateTracker<int> tracker(
        0, [&](int const& i_value) { seen.push_back("push " + std::to_string(i_value)); },
        [&](int const& i_value) { seen.push_back("pop " + std::to_string(i_value)); });
    tracker.Push(4);
    tracker.Push(5);
    tracker.Pop();
    EXPECT_EQ((std::vector<std::string>{"push 4", "push 5", "pop 5"}), seen);
    EXPECT_EQ(4, tracker.Top());

    auto const handler = [](int const&) {};
    // Both handlers are checked in the constructor, so an empty one is refused at once and not at
    // its first use.
    try {
        vek::state::ForwardingStateTracker<int>(0, handler, nullptr);
        FAIL();
    } catch (std::invalid_argument const& e) {
        EXPECT_STREQ("ip_pop must point to a callable function", e.what());
    }
    try {
        vek::state::ForwardingStateTracker<int>(0, nullptr, handler);
        FAIL();
    } catch (std::invalid_argument const& e) {
        EXPECT_STREQ("ip_push must point to a callable function", e.what());
    }
}

TEST(RectPixels, UnionCountsTheOriginOfEmptyRectangles)
{
    // The empty rectangle still counts with its corner at (20, 20) and stretches the union from 10
    // to 20.
    EXPECT_EQ(vek::RectPixels(0, 0, 20, 20), vek::RectPixels(0, 0, 10, 10) + vek::RectPixels(20, 20, 0, 0));
    // The left edge is the smaller of 0 and -5 and the right edge the larger of 10 and -2, giving
    // a width of 15. The second rectangle lies within rows 2 to 12, so the height stays 10.
    EXPECT_EQ(vek::RectPixels(-5, 2, 15, 10), vek::RectPixels(0, 2, 10, 10) + vek::RectPixels(-5, 4, 3, 3));

    vek::RectPixels grown(1, 1, 2, 2);
    // The right edge becomes max(3, 5) = 5 and the lower limit min(1, 0) = 0, so the result starts
    // at (1, 0) and measures 4 x 3.
    grown += vek::RectPixels(4, 0, 1, 1);
    EXPECT_EQ(vek::RectPixels(1, 0, 4, 3), grown);
}

TEST(RectPixels, EmptyRectanglesAtOneOriginAreEqualWhateverTheirSizes)
{
    // One zero dimension makes a rectangle empty, and then the origin alone decides. For
    // rectangles with an area the sizes count as well.
    EXPECT_EQ(vek::RectPixels(3, 4, 0, 7), vek::RectPixels(3, 4, 9, 0));
    EXPECT_NE(vek::RectPixels(3, 4, 0, 7), vek::RectPixels(3, 5, 0, 7));
    EXPECT_NE(vek::RectPixels(3, 4, 2, 7), vek::RectPixels(3, 4, 2, 8));
    EXPECT_TRUE(vek::RectPixels().IsEmpty());
}

} // namespace
