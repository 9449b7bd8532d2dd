/*
 * Checks how calls are handed to a thread's event loop and how asynchronous steps are chained. The
 * Invokator tests request a call, then run the event loop until a flag shows that it ran, and
 * compare the thread it ran on. The SequentialInvokator tests queue steps that each report through
 * a finished function, which lets the next step begin or ends the sequence with a single
 * completion. Flags and logs are captured by reference, so a test waits for the pending call
 * before its locals go away.
 */
#include "testsupport/EventLoop.h"

#include "Core/Invokator.h"
#include "Core/SequentialInvokator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

TEST(Invokator, GuiThreadCallRunsLaterFromTheEventLoop)
{
    bool ran = false;
    Core::Invokator::invokeInGuiThread([&ran] { ran = true; });
    EXPECT_FALSE(ran) << "never inside the call, also on the GUI thread";
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&ran] { return ran; }));
}

TEST(Invokator, CallFromWorkerRunsOnTheGuiThread)
{
    std::atomic<QThread*> ranOn{nullptr};
    std::thread worker(
        [&ranOn] { Core::Invokator::invokeInGuiThread([&ranOn] { ranOn = QThread::currentThread(); }); });
    // The worker has ended before the event loop runs, so the queued call must not depend on the
    // thread that requested it.
    worker.join();
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&ranOn] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}

// Under the thread sanitizer: what the worker made for the call is seen by the call, although the worker lives on
// (no join orders the two threads) and only Qt's queue, unseen by the sanitizer, orders them.
TEST(Invokator, CallFromALiveWorkerSeesWhatTheWorkerMadeForIt)
{
    std::atomic<bool> called{false};
    long long sum = 0;
    std::thread worker([&called, &sum] {
        // 1000 elements of 7 add up to the 7000 expected below, so a sum read too early or from a
        // freed vector would show.
        auto values = std::make_shared<std::vector<int>>(1000, 7);
        Core::Invokator::invokeInGuiThread([values, &called, &sum] {
            sum = std::accumulate(values->begin(), values->end(), 0LL);
            called = true;
        });
        // The worker gives up its own reference, leaving the vector to the copy held by the queued
        // function.
        values.reset();
        // Keeps the worker alive until the call has run, so that no thread exit can order the two
        // threads.
        while (!called)
            std::this_thread::yield();
    });
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&called] { return called.load(); }));
    worker.join();
    EXPECT_EQ(sum, 7000);
}

TEST(Invokator, CallIsDroppedWhenItsContextDied)
{
    bool ranDead = false;
    bool ranAlive = false;
    auto dead = std::make_unique<QObject>();
    QObject alive;
    Core::Invokator::invokeInGuiThread([&ranDead] { ranDead = true; }, dead.get());
    Core::Invokator::invokeInCurrentThread([&ranDead] { ranDead = true; }, dead.get());
    // Requested after the two calls bound to the dying object, so that once this one has run they
    // have had their chance too. The processEvents below gives a straggler one more.
    Core::Invokator::invokeInGuiThread([&ranAlive] { ranAlive = true; }, &alive);
    // The context dies after the requests but before the event loop gets to them, which is the
    // case under test.
    dead.reset();
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&ranAlive] { return ranAlive; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranDead);
}

TEST(Invokator, CallInTheThreadOfAContextRunsThereOrNotAtAll)
{
    QObject alive;
    auto dead = std::make_unique<QObject>();
    std::atomic<QThread*> ranOn{nullptr};
    bool ranDead = false;
    std::thread worker([&alive, &ranOn] {
        Core::Invokator::invokeInThreadOf(&alive, [&ranOn] { ranOn = QThread::currentThread(); });
    });
    worker.join();
    // The context is still alive at the request and is destroyed before the event loop runs, so
    // the call has to be dropped at delivery.
    Core::Invokator::invokeInThreadOf(dead.get(), [&ranDead] { ranDead = true; });
    dead.reset();
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&ranOn] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn.load(), alive.thread());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranDead);
}

TEST(Invokator, CurrentThreadCallRunsLaterOnThatThread)
{
    QThread* worker = nullptr;
    QThread* ranOn = nullptr;
    bool ranInsideCall = false;
    // A joined std::thread rather than a QThread: the thread sanitizer cannot see QThread::wait().
    std::thread thread([&] {
        worker = QThread::currentThread();
        // Constructing a QEventLoop gives a plain std::thread its event dispatcher. Without one
        // the call would run at once, as the test after this one shows, and ranInsideCall would be
        // true.
        QEventLoop givesTheThreadAnEventDispatcher;
        Core::Invokator::invokeInCurrentThread([&ranOn] { ranOn = QThread::currentThread(); });
        // Taken before the loop runs, and checked after the join, which also makes the plain
        // variables safe to read from the test's thread.
        ranInsideCall = ranOn != nullptr;
        TestSupport::runEventLoopUntil([&ranOn] { return ranOn != nullptr; });
    });
    thread.join();
    EXPECT_FALSE(ranInsideCall);
    ASSERT_NE(nullptr, worker);
    EXPECT_EQ(worker, ranOn);
}

TEST(Invokator, CurrentThreadCallWithoutEventLoopRunsAtOnce)
{
    bool ran = false;
    // This thread has no event dispatcher, so a queued call would never be delivered; it runs
    // inside invokeInCurrentThread instead.
    std::thread worker([&ran] { Core::Invokator::invokeInCurrentThread([&ran] { ran = true; }); });
    worker.join();
    EXPECT_TRUE(ran);
}

namespace {

// A step that logs its name and finishes with the result, at once or from the event loop.
Core::SequentialInvokator::Step step(QStringList& io_log, const QString& i_name, bool i_result = true,
                                     bool i_later = false)
{
    return [&io_log, i_name, i_result, i_later](const Core::FinishedFunction& finished) {
        io_log << i_name;
        if (i_later)
            QTimer::singleShot(1, [finished, i_result] { finished(i_result); });
        else
            finished(i_result);
    };
}

} // namespace

TEST(SequentialInvokator, RunsStepsOneAfterTheOtherAndCompletesOnce)
{
    QStringList log;
    int completions = 0;
    std::optional<bool> result;
    Core::SequentialInvokator invokator([&](bool success) {
        ++completions;
        result = success;
    });
    invokator.pushBack(step(log, "first", true, true));
    // Finishes inside its own call, between two steps that finish from the event loop, so both
    // ways of going on are covered in one sequence.
    invokator.pushBack(step(log, "second"));
    invokator.pushBack(step(log, "third", true, true));
    invokator.start();
    EXPECT_EQ(log, QStringList{"first"}) << "the next step waits for the finished function";
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(log, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(completions, 1);
}

TEST(SequentialInvokator, FailedStepDropsTheRest)
{
    QStringList log;
    std::optional<bool> result;
    Core::SequentialInvokator invokator([&result](bool success) { result = success; });
    invokator.pushBack(step(log, "first"));
    // Fails from the event loop, after start has returned. The completion then gets false, and the
    // third step never logs.
    invokator.pushBack(step(log, "second", false, true));
    invokator.pushBack(step(log, "third"));
    invokator.start();
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(log, (QStringList{"first", "second"}));
    EXPECT_EQ(result, std::optional<bool>(false));
}

TEST(SequentialInvokator, StepsPushedToTheFrontRunNextLastPushedFirst)
{
    QStringList log;
    std::optional<bool> result;
    Core::SequentialInvokator invokator([&result](bool success) { result = success; });
    invokator.pushBack([&](const Core::FinishedFunction& finished) {
        log << "first";
        // Pushed while the first step is still running, ahead of the waiting one: the queue
        // becomes "pushed second", "pushed first", "last". All steps finish at once, so the log is
        // complete when start returns.
        invokator.pushFront(step(log, "pushed first"));
        invokator.pushFront(step(log, "pushed second"));
        finished(true);
    });
    invokator.pushBack(step(log, "last"));
    invokator.start();
    EXPECT_EQ(log, (QStringList{"first", "pushed second", "pushed first", "last"}));
    EXPECT_EQ(result, std::optional<bool>(true));
}

TEST(SequentialInvokator, WithoutStepsCompletesAtStart)
{
    std::optional<bool> result;
    Core::SequentialInvokator invokator([&result](bool success) { result = success; });
    // An empty sequence completes in start, not on construction.
    EXPECT_FALSE(result.has_value());
    invokator.start();
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_FALSE(invokator.isRunning());
}

TEST(SequentialInvokator, OwnerMayDestroyItInsideItsCompletion)
{
    // With false the completion runs inside start itself, with true from the timer after start has
    // returned; the destruction must work in both.
    for (const bool later : {false, true}) {
        QStringList log;
        bool completed = false;
        std::unique_ptr<Core::SequentialInvokator> invokator;
        // The pointer is declared before the object is made so that the completion can capture it.
        // The completion still uses its captures after the reset, when the invokator is already
        // gone.
        invokator = std::make_unique<Core::SequentialInvokator>([&](bool) {
            invokator.reset();
            completed = true;
        });
        invokator->pushBack(step(log, "only", true, later));
        invokator->start();
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&completed] { return completed; }));
        EXPECT_EQ(invokator, nullptr);
    }
}

TEST(SequentialInvokator, FinishedFunctionCalledTwiceOrAfterDestructionIsIgnored)
{
    QStringList log;
    int completions = 0;
    Core::FinishedFunction kept;
    auto invokator = std::make_unique<Core::SequentialInvokator>([&completions](bool) { ++completions; });
    invokator->pushBack([&](const Core::FinishedFunction& finished) {
        kept = finished;
        // The second step and the completion both run inside this call, so the finished(false)
        // after it arrives when the sequence is already over. It neither repeats a step nor
        // completes again.
        finished(true);
        finished(false);
    });
    invokator->pushBack(step(log, "second"));
    invokator->start();
    EXPECT_EQ(log, QStringList{"second"});
    EXPECT_EQ(completions, 1);
    invokator.reset();
    // The kept copy outlives the invokator, and calling it must do nothing.
    kept(true);
    EXPECT_EQ(completions, 1);
}
