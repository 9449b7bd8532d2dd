/*
 * Checks the render settings and the life of a RenderContext against a real OpenGL driver:
 * construction, nested binds, state that is applied again, the hidden window and teardown. The
 * context tests build their object from Render::getSurfaceFormat() and then watch it from outside,
 * through Qt's current context, direct GL queries, the window list and captured log messages. The
 * current context is shared by everything on the thread, so each bind() here is paired with a
 * release(). The tests expect the llvmpipe driver, and two of them read MESA_GL_VERSION_OVERRIDE
 * to decide whether to run.
 */
#include "VekComponents/RenderContext.h"
#include "VekComponents/Settings/Render.h"

#include "testsupport/LogCapture4cplus.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/gl/ContextState.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using VekComponents::RenderContext;
using VekComponents::Settings::Render;

TEST(RenderSettings, SurfaceFormatIsCoreThreeTwoWithoutMultisampling)
{
    const QSurfaceFormat format = Render::getSurfaceFormat();
    EXPECT_EQ(format.majorVersion(), 3);
    EXPECT_EQ(format.minorVersion(), 2);
    EXPECT_EQ(format.renderableType(), QSurfaceFormat::OpenGL);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(format.samples(), 0);
    EXPECT_EQ(format.redBufferSize(), 8);
    EXPECT_EQ(format.greenBufferSize(), 8);
    EXPECT_EQ(format.blueBufferSize(), 8);
    EXPECT_EQ(format.alphaBufferSize(), 8);
    EXPECT_EQ(format.depthBufferSize(), 24);
    EXPECT_EQ(format.stencilBufferSize(), 8);
    EXPECT_EQ(Render::getSamplesNumber(), 0);
    // The three formats are compared as numbers, so reordering the enumerators fails here even if
    // their names stay the same.
    EXPECT_EQ(static_cast<int>(Render::getColorFormat()), 2);
    EXPECT_EQ(static_cast<int>(Render::getDepthFormat()), 5);
    EXPECT_EQ(static_cast<int>(Render::getStencilFormat()), 5);
}

TEST(RenderSettings, LlvmpipeOffersTheRequiredVersion)
{
    if (std::getenv("MESA_GL_VERSION_OVERRIDE"))
        GTEST_SKIP() << "the driver's version is overridden in this process";
    // The capture has to exist before the check runs, because the messages are written during that
    // call.
    TestSupport::LogCapture4cplus log;
    EXPECT_TRUE(Render::isOpenGLVersionCompatible());
    EXPECT_TRUE(log.contains("RenderSettings: initialized version "));
    EXPECT_FALSE(log.contains("cannot create OpenGL context"));
}

// Registered as a test entry of its own with MESA_GL_VERSION_OVERRIDE=3.1 in its environment.
TEST(RenderSettingsOldMesa, RefusesOpenGL31)
{
    const char* override = std::getenv("MESA_GL_VERSION_OVERRIDE");
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (!override || std::string(override) != "3.1")
        GTEST_SKIP() << "runs only with MESA_GL_VERSION_OVERRIDE=3.1";
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(Render::isOpenGLVersionCompatible());
    EXPECT_TRUE(log.contains("RenderSettings: initialized version 3.1")) << ::testing::PrintToString(log.messages());
}

// Finds a window by difference: the caller takes a snapshot of allWindows() before it builds a
// RenderContext, and the first window missing from that snapshot is returned, or null if none was
// added.
QWindow* newWindowSince(const QWindowList& before)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (!before.contains(window))
            return window;
    return nullptr;
}

TEST(RenderContextGL, ConstructionLogsVersionProfileAndDriver)
{
    TestSupport::LogCapture4cplus log;
    RenderContext context(Render::getSurfaceFormat());
    // The profile is logged as a number, and 1 is the value of QSurfaceFormat::CoreProfile.
    for (const char* line :
         {"RenderContext: current OpenGL version: ", "RenderContext: current OpenGL profile: 1",
          "RenderContext: current video driver vendor: ", "RenderContext: current video driver renderer: ",
          "RenderContext: current video driver version: "})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_TRUE(log.contains("llvmpipe")) << ::testing::PrintToString(log.messages());
    EXPECT_FALSE(log.contains("(none)"));
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "construction leaves the context released";
    // Qt's view above and the engine's own view here must agree that nothing is current.
    EXPECT_FALSE(context.getDeviceContext().IsCurrent());
    EXPECT_TRUE(context.getVekRenderContext()->GetDevice() != nullptr);
}

// Binds are counted: the first makes the context current and the last release lets it go. The
// count runs 1, 2, 1, 0, and the test changes the current context by hand in between to see which
// calls really touch it.
TEST(RenderContextGL, NestedBindsMakeTheContextCurrentOnceAndReleaseItOnce)
{
    RenderContext context(Render::getSurfaceFormat());
    context.bind();
    QOpenGLContext* qtContext = QOpenGLContext::currentContext();
    ASSERT_NE(qtContext, nullptr);
    // Read before doneCurrent(), after which the context no longer reports a surface;
    // makeCurrent() below needs it.
    QSurface* surface = qtContext->surface();
    // Released behind the engine's back: a second makeCurrent would show as a current context again.
    qtContext->doneCurrent();
    context.bind();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Made current again by hand, so that the two releases below have something to keep and then
    // to drop.
    qtContext->makeCurrent(surface);
    context.release();
    EXPECT_EQ(QOpenGLContext::currentContext(), qtContext) << "the inner release keeps the context current";
    context.release();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // The engine's scoped users nest with bind() the same way.
    context.bind();
    {
        // The user comes and goes inside the outer bind, so the count returns to 1 and not to 0.
        vek::ScopedContextUser user(context.getDeviceContext());
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), qtContext);
    context.release();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST(RenderContextGL, DeviceContextWithoutItsDeviceStillBinds)
{
    // As during teardown, when the Device is gone and its device context not yet: nothing may reach the Device.
    RenderContext::DeviceContext context(Render::getSurfaceFormat());
    // The users are added and removed directly here, with no RenderContext and no Device around
    // them.
    context.AddUser();
    EXPECT_NE(QOpenGLContext::currentContext(), nullptr);
    EXPECT_TRUE(context.IsCurrent());
    context.RemoveUser();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// GL state that Qt changes on the engine's context between two binds is the engine's again at its next commit, and
// from creation on GL holds the scissor box the engine's cache believes it holds.
TEST(RenderContextGL, StateChangedBehindTheCacheIsAppliedAgainAfterTheNextBind)
{
    RenderContext context(Render::getSurfaceFormat());
    const std::shared_ptr<vek::ContextState> state = context.getVekRenderContext()->GetDevice()->GetContextState();
    context.bind();
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    const auto scissorBox = [gl] {
        // Starts at -1, which is no valid width or height, so a query that writes nothing cannot
        // pass for a real box.
        GLint box[4] = {-1, -1, -1, -1};
        gl->glGetIntegerv(GL_SCISSOR_BOX, box);
        return std::vector<GLint>(box, box + 4);
    };
    // Compared before the first Commit(), so the match cannot come from the cache writing its
    // value at that point.
    const vek::RectPixels assumed = state->ScissorRect.GetAppliedValue();
    EXPECT_EQ(scissorBox(),
              (std::vector<GLint>{assumed.GetOriginX(), assumed.GetOriginY(), static_cast<GLint>(assumed.GetWidth()),
                                  static_cast<GLint>(assumed.GetHeight())}));
    // Leaves nothing pending, so the second Commit() below has to write values that the cache
    // already counted as applied.
    state->Commit();

    // As a painter on the same context would leave it.
    gl->glEnable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_SCISSOR_TEST);
    // Each value set here differs from the one expected later: the box 1, 2, 3, 4 against 0, 0,
    // 100, 100, GL_ALWAYS against GL_LESS, and red writes off against on.
    gl->glScissor(1, 2, 3, 4);
    gl->glDepthFunc(GL_ALWAYS);
    gl->glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The count falls to zero here, which makes the next bind a real one and not a nested one.
    context.release();

    context.bind();
    state->Commit();
    EXPECT_FALSE(gl->glIsEnabled(GL_BLEND));
    EXPECT_FALSE(gl->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(gl->glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(scissorBox(), (std::vector<GLint>{0, 0, 100, 100}));
    GLint depthFunction = 0;
    gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LESS);
    // Starts all false, so a GL_TRUE can only come from the query.
    GLboolean colourMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_EQ(colourMask[0], GL_TRUE);
    // GL keeps an error until it is read, so this one check also covers calls made before it.
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    context.release();
}

// Counts the events that reach the object it watches.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count;
        // Returning false lets the event go on to its target, so counting does not change
        // delivery.
        return false;
    }
    int count = 0;
};

TEST(RenderContextGL, HiddenWindowGetsNoEventsAndOthersDo)
{
    const QWindowList before = QGuiApplication::allWindows();
    RenderContext context(Render::getSurfaceFormat());
    QWindow* hidden = newWindowSince(before);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    // The window type is a value spread over several bits, so it is masked out and compared whole.
    EXPECT_EQ(hidden->flags() & Qt::WindowType_Mask, Qt::Popup);

    EventCounter hiddenCounter;
    // Qt runs the filter installed last first, so a count of zero means the event was stopped
    // before it reached the window's own filters.
    hidden->installEventFilter(&hiddenCounter);
    // The control case: a plain object must still get all four events, which shows that only the
    // window is cut off.
    QObject other;
    EventCounter otherCounter;
    other.installEventFilter(&otherCounter);
    for (QEvent::Type type : {QEvent::Expose, QEvent::Move, QEvent::Close, QEvent::User}) {
        QEvent toHidden(type);
        QCoreApplication::sendEvent(hidden, &toHidden);
        QEvent toOther(type);
        QCoreApplication::sendEvent(&other, &toOther);
    }
    EXPECT_EQ(hiddenCounter.count, 0);
    EXPECT_EQ(otherCounter.count, 4);
    EXPECT_FALSE(hidden->isVisible());
}

TEST(RenderContextGL, ResizeReachesTheHiddenWindowOnly)
{
    const QWindowList before = QGuiApplication::allWindows();
    RenderContext context(Render::getSurfaceFormat());
    QWindow* hidden = newWindowSince(before);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->size(), QSize(1, 1));
    // A size of zero must arrive as it is, without being raised to one.
    context.resize(QSize(0, 0));
    EXPECT_EQ(hidden->width(), 0);
    EXPECT_EQ(hidden->height(), 0);
    context.resize(QSize(300, 200));
    EXPECT_EQ(hidden->size(), QSize(300, 200));
    EXPECT_FALSE(hidden->isVisible());
}

TEST(RenderContextGL, ContextsMadeOneAfterTheOtherBothDraw)
{
    // Held by pointer so that the first can be destroyed first; plain locals would go in reverse
    // order.
    auto first = std::make_unique<RenderContext>(Render::getSurfaceFormat());
    auto second = std::make_unique<RenderContext>(Render::getSurfaceFormat());
    // Both contexts exist before either draws, so making the second must not spoil the first.
    for (RenderContext* context : {first.get(), second.get()}) {
        context->bind();
        EXPECT_TRUE(context->getDeviceContext().IsCurrent());
        context->present();
        context->release();
        EXPECT_FALSE(context->getDeviceContext().IsCurrent());
    }
    // Teardown releases the Device before its device context: nothing may touch the Device then.
    first.reset();
    second.reset();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

} // namespace
