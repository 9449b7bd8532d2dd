/*
 * Checks the wrappers that run a given function on request, on a thread pool, on a thread of its
 * own or at scope exit. Captured counters and flags record what ran, and they are atomic where
 * another thread writes them. The thread tests have no running event loop, so two helpers process
 * events by hand.
 */
#include "Utilities/FunctionObject.h"
#include "Utilities/RunnableFunction.h"
#include "Utilities/ScopeGuard.h"
#include "Utilities/ThreadFunction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

// Runs the event loop until the condition holds or five seconds pass.
template <class Condition> bool processEventsUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Without a running event loop, processEvents leaves deferred deletions waiting, so an
        // object released by deleteLater would never go away unless they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

// Runs the event loop for a while, delivering deferred deletions.
void processEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

TEST(FunctionObject, InvokesItsFunctionUntilItIsCleared)
{
    int calls = 0;
    Utilities::FunctionObject object([&calls] { ++calls; });
    object.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(static_cast<bool>(object.getFunction()));

    object.setFunction({});
    object.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(static_cast<bool>(object.getFunction()));
}

TEST(RunnableFunction, RunsOnThePoolAndIsDeletedThere)
{
    // Counts the deletions of the functions the pool held, so the pool's ownership shows.
    struct CountsDeletion
    {
        std::atomic<int>& deletions;
        ~CountsDeletion() { ++deletions; }
    };
    QThreadPool pool;
    std::atomic<int> calls{0};
    std::atomic<int> deletions{0};
    for (int i = 0; i < 4; ++i) {
        // The loop's own reference ends with each pass, leaving the function held by the pool as
        // the last owner. Four deletions therefore mean that all four runnables were destroyed.
        const std::shared_ptr<CountsDeletion> token(new CountsDeletion{deletions});
        pool.start(new Utilities::RunnableFunction([&calls, token] { ++calls; }));
    }
    pool.start(new Utilities::RunnableFunction({}));
    ASSERT_TRUE(pool.waitForDone(5000));
    EXPECT_EQ(calls.load(), 4) << "an empty function runs without effect";
    EXPECT_EQ(deletions.load(), 4);
}

TEST(ThreadFunction, DeletesItselfAfterItsBodyWhenAsked)
{
    std::atomic<bool> ran{false};
    auto* thread = new Utilities::ThreadFunction([&ran] { ran = true; }, true);
    bool destroyed = false;
    QObject::connect(thread, &QObject::destroyed, [&destroyed] { destroyed = true; });
    // From here on the object may delete itself, so the test looks only at its own flags and not
    // at the pointer.
    thread->start();
    EXPECT_TRUE(processEventsUntil([&destroyed] { return destroyed; }));
    EXPECT_TRUE(ran);
}

TEST(ThreadFunction, StaysAfterItsBodyWithoutTheFlag)
{
    std::atomic<bool> ran{false};
    // QPointer becomes null when the thread object is destroyed, so an unwanted deletion can be
    // detected without touching freed memory.
    QPointer<Utilities::ThreadFunction> thread = new Utilities::ThreadFunction([&ran] { ran = true; }, false);
    thread->start();
    ASSERT_TRUE(thread->wait(5000));
    // Gives a deletion that was queued by mistake time to be delivered before the check.
    processEventsFor(100);
    ASSERT_FALSE(thread.isNull());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread->isFinished());
    delete thread.data();
}

TEST(ThreadFunctionDeathTest, EmptyFunctionAborts)
{
    EXPECT_DEATH(Utilities::ThreadFunction({}, false), "");
}

TEST(ScopeGuard, CallsOnScopeExitUnlessDisarmedAndMovesOwnership)
{
    int calls = 0;
    {
        Utilities::ScopeGuard guard([&calls] { ++calls; });
    }
    EXPECT_EQ(calls, 1);
    {
        Utilities::ScopeGuard guard([&calls] { ++calls; });
        guard.disarm();
    }
    EXPECT_EQ(calls, 1);
    {
        Utilities::ScopeGuard outer;
        {
            Utilities::ScopeGuard inner([&calls] { ++calls; });
            // The function moves to the outer guard, so the end of the inner scope calls nothing
            // and the count goes from 1 to 2 only when the outer guard ends.
            outer = std::move(inner);
        }
        EXPECT_EQ(calls, 1) << "the moved-from guard holds nothing";
    }
    EXPECT_EQ(calls, 2);
}

TEST(ScopeGuard, SwallowsTheFunctionsException)
{
    // Destructors are noexcept by default, so an exception leaving the guard's would end the whole
    // test program through std::terminate.
    EXPECT_NO_THROW({ Utilities::ScopeGuard guard([] { throw std::runtime_error("clean-up failed"); }); });
}
