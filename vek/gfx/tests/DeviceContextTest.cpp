/*
 * Checks how users share a device context, with a fake context that counts binds, releases and
 * loads of the function table. The first user binds the context to its thread, further users on
 * that thread only raise the user count, and the last removal releases it. While it is bound, the
 * current GL functions and version can be reached from that thread; otherwise asking for them
 * throws.
 */
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/ScopedContextUser.h"

#include "testsupport/gl/FakeGL.h"
#include "vek/gfx/tests/MessageOf.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using VekGfxTests::MessageOf;

using TestGL::FakeDeviceContext;
using TestGL::FakeGL;

TEST(DeviceContext, NestedUsersBindOnceAndTheTableLoadsOnceAcrossRebinds)
{
    FakeGL gl;
    FakeDeviceContext context(gl, vek::GLVersion(3, 2, false));
    // Points to live counters, so the later checks see new values without fetching them again.
    auto const counts = context.GetCounts();
    EXPECT_FALSE(context.IsCurrent());
    {
        vek::ScopedContextUser outer(context);
        vek::ScopedContextUser inner(context);
        EXPECT_EQ(1, counts->binds);
        EXPECT_TRUE(context.IsCurrent());
        EXPECT_EQ(&context, vek::DeviceContext::GetCurrent());
        EXPECT_EQ(&context.GetGLFunctions(), &vek::GetCurrentGLFunctions());
        EXPECT_EQ(vek::GLVersion(3, 2, false), vek::GetCurrentGLVersion());
    }
    // Only the end of the outer user releases the context; the inner one merely lowered the count.
    EXPECT_EQ(1, counts->releases);
    EXPECT_FALSE(context.IsCurrent());
    EXPECT_EQ(nullptr, vek::DeviceContext::GetCurrent());

    vek::ScopedContextUser again(context);
    EXPECT_EQ(2, counts->binds);
    // The table survives the release, so binding again does not load it a second time.
    EXPECT_EQ(1, counts->loads);
}

TEST(DeviceContext, ASecondThreadIsRefusedUntilTheFirstReleases)
{
    FakeGL gl;
    FakeDeviceContext context(gl, vek::GLVersion(3, 2, false));
    // Two users are added so that a removal wrongly accepted from the other thread would show as
    // an early release below.
    context.AddUser();
    context.AddUser();

    // The async policy forces a separate thread, and get waits for it and rethrows what it threw,
    // so the two threads never use the context at once.
    auto const onOtherThread = [&](auto i_action) { std::async(std::launch::async, i_action).get(); };
    onOtherThread([&] {
        EXPECT_EQ("DeviceContext already in use on a different thread",
                  MessageOf<std::runtime_error>([&] { context.AddUser(); }));
        EXPECT_EQ("DeviceContext in use on a different thread",
                  MessageOf<std::runtime_error>([&] { context.RemoveUser(); }));
        // Being current is a matter of the asking thread: the first thread still holds the
        // context.
        EXPECT_FALSE(context.IsCurrent());
    });
    // The count is unchanged: two removals release, not one.
    context.RemoveUser();
    EXPECT_EQ(0, context.GetCounts()->releases);
    context.RemoveUser();
    EXPECT_EQ(1, context.GetCounts()->releases);

    onOtherThread([&] {
        context.AddUser();
        EXPECT_TRUE(context.IsCurrent());
        EXPECT_NO_THROW(vek::GetCurrentGLFunctions());
        context.RemoveUser();
    });
    // One bind for each thread, yet a single load, as the table is not tied to a thread.
    EXPECT_EQ(2, context.GetCounts()->binds);
    EXPECT_EQ(1, context.GetCounts()->loads);
}

TEST(DeviceContext, RemovingWithoutUsersThrowsDomainError)
{
    FakeGL gl;
    FakeDeviceContext context(gl, vek::GLVersion(3, 2, false));
    EXPECT_EQ("DeviceContext has no users: can't remove one",
              MessageOf<std::domain_error>([&] { context.RemoveUser(); }));
    EXPECT_EQ(0, context.GetCounts()->releases);
}

TEST(DeviceContext, GLUseWithoutACurrentContextThrows)
{
    char const* const expected = "DeviceContext is not set for current thread";
    EXPECT_EQ(expected, MessageOf<std::logic_error>([] { vek::GetCurrentGLFunctions(); }));
    EXPECT_EQ(expected, MessageOf<std::logic_error>([] { vek::GetCurrentGLVersion(); }));

    // Also after a context was current here and was released.
    FakeGL gl;
    FakeDeviceContext context(gl, vek::GLVersion(3, 2, false));
    {
        // The release has to clear the current context of this thread, or the call below would
        // find a stale one.
        vek::ScopedContextUser user(context);
    }
    EXPECT_EQ(expected, MessageOf<std::logic_error>([] { vek::GetCurrentGLFunctions(); }));
}

TEST(DeviceContext, ESContextsGetTheESEntriesAndDesktopOnesDoNot)
{
    FakeGL gl;
    FakeDeviceContext es(gl, vek::GLVersion(3, 0, true));
    GLenum const attachments[] = {GL_COLOR_ATTACHMENT0};
    {
        vek::ScopedContextUser user(es);
        EXPECT_TRUE(vek::GetCurrentGLVersion().IsGLES());
        // Asserted, because the next line calls through this pointer.
        ASSERT_NE(nullptr, vek::GetCurrentGLFunctions().esDiscardFramebuffer);
        vek::GetCurrentGLFunctions().esDiscardFramebuffer(GL_FRAMEBUFFER, 1, attachments);
        vek::GetCurrentGLFunctions().esResolveMultisampleFramebuffer();
    }
    EXPECT_EQ((std::vector<std::string>{FakeGL::Call("esDiscardFramebuffer", GL_FRAMEBUFFER, 1, attachments),
                                        "esResolveMultisampleFramebuffer()"}),
              gl.GetCalls());

    FakeDeviceContext desktop(gl, vek::GLVersion(3, 2, false));
    vek::ScopedContextUser user(desktop);
    // Desktop contexts leave both ES entries null, so code must test them before calling.
    EXPECT_EQ(nullptr, vek::GetCurrentGLFunctions().esDiscardFramebuffer);
    EXPECT_EQ(nullptr, vek::GetCurrentGLFunctions().esResolveMultisampleFramebuffer);
}

} // namespace
