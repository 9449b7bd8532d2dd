/*
 * Checks in which order, on which thread and with what outcome queued work runs. Work put on a
 * thread-affine object's queue waits there until the owning thread calls RunQueuedTasks, so the
 * tests queue first, look at what has not happened yet, run a pass and look again. Outcomes come
 * back through the future that Queue returns, including exceptions. The later tests cover work
 * that counts passes or ticks, and a processor that runs tasks on a worker thread. Results shared
 * between threads are read only after a join, a get or the processor's destruction.
 */
#include "vek/gfx/BackgroundTaskProcessor.h"
#include "vek/gfx/DelayedTask.h"
#include "vek/gfx/LowPriorityAction.h"
#include "vek/gfx/MainTaskQueue.h"
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/ThreadAffineObject.h"

#include "testsupport/DefaultLogCapture.h"
#include "vek/gfx/tests/MessageOf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using VekGfxTests::MessageOf;

// Adds nothing to its base. The thread that constructs one becomes the owner of the queue it hands
// out, so where a test declares it matters.
class TaskQueueAffine : public vek::ThreadAffineObject
{
};

TEST(SerialTaskQueue, TasksOfTwoThreadsRunInTheOrderTheyWereQueued)
{
    TaskQueueAffine owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    std::mutex orderMutex;
    std::vector<int> queuedOrder;
    std::vector<int> ranOrder;

    // Thread 1 produces the ids 100 to 149 and thread 2 the ids 200 to 249, so no id occurs twice
    // and equal vectors prove equal order.
    auto const producer = [&](int i_thread) {
        for (int i = 0; i < 50; ++i) {
            int const id = i_thread * 100 + i;
            // Our lock around Queue makes the order of queuing the order of taking the queue's lock.
            std::lock_guard<std::mutex> lock(orderMutex);
            // The id is copied because the loop variable is gone when the task runs. ranOrder
            // needs no lock, as the tasks run only in the pass on the test's thread.
            queue.Queue([&ranOrder, id] { ranOrder.push_back(id); });
            queuedOrder.push_back(id);
        }
    };
    std::thread a(producer, 1);
    std::thread b(producer, 2);
    // Both producers must be finished before the pass, so that one pass finds all 100 tasks and
    // queuedOrder can be read without the lock.
    a.join();
    b.join();

    queue.RunQueuedTasks();
    EXPECT_EQ(queuedOrder, ranOrder);
    EXPECT_EQ(100u, ranOrder.size());
}

TEST(SerialTaskQueue, TaskQueuedByATaskRunsInTheNextPass)
{
    TaskQueueAffine owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    std::vector<std::string> ran;
    queue.Queue([&] {
        ran.push_back("outer");
        // The queue's own Queue never runs a task inline here, even on the owner's thread. A pass
        // takes only what was queued before it began, so a task that queues itself again cannot
        // keep a pass from ending.
        queue.Queue([&] { ran.push_back("inner"); });
    });
    queue.RunQueuedTasks();
    EXPECT_EQ(std::vector<std::string>{"outer"}, ran);
    queue.RunQueuedTasks();
    EXPECT_EQ((std::vector<std::string>{"outer", "inner"}), ran);
}

TEST(SerialTaskQueue, ThrowingTaskIsLoggedItsFutureRethrowsAndTheBatchGoesOn)
{
    TestSupport::DefaultLogCapture log;
    TaskQueueAffine owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    bool lastRan = false;
    auto failed = queue.Queue([] { throw std::runtime_error("x"); });
    // An int is no std::exception, so there is no text to log and the message for unknown types is
    // expected.
    auto unknown = queue.Queue([] { throw 42; });
    // An empty function is accepted when queued. Calling it in the pass throws bad_function_call,
    // which is handled like the failure of a task.
    auto empty = queue.Queue(std::function<void()>());
    queue.Queue([&] { lastRan = true; });

    queue.RunQueuedTasks();

    EXPECT_TRUE(lastRan);
    EXPECT_EQ("x", MessageOf<std::runtime_error>([&] { failed.get(); }));
    EXPECT_THROW(unknown.get(), int);
    EXPECT_THROW(empty.get(), std::bad_function_call);
    std::vector<std::string> const lines = log.GetLines();
    // This must be an ASSERT, since the lines below index three entries.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("WARNING: Unhandled exception thrown from dispatched queued action:x", lines[0]);
    EXPECT_EQ("WARNING: Unhandled exception of unknown type thrown from dispatched queued action.", lines[1]);
    // The text of bad_function_call differs between standard libraries, so only the start of the
    // line is compared: rfind from position 0 gives 0 only for a prefix.
    EXPECT_EQ(0u, lines[2].rfind("WARNING: Unhandled exception thrown from dispatched queued action:", 0));
}

TEST(SerialTaskQueue, RunningOffTheOwnerThrowsAndLeavesTheQueue)
{
    TaskQueueAffine owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    bool ran = false;
    queue.Queue([&] { ran = true; });

    // launch::async forces a second thread, where the default policy could run the lambda on this
    // one. The get waits for it, so the captured locals stay alive.
    std::async(std::launch::async, [&] {
        char const* const expected = "Attempt to dispatch queued actions on wrong thread.";
        EXPECT_EQ(expected, MessageOf<std::runtime_error>([&] { queue.RunQueuedTasks(); }));
        // A task is already queued, so the wait could return at once. It still throws, which shows
        // that the thread is checked even when there is work.
        EXPECT_EQ(expected, MessageOf<std::runtime_error>([&] { queue.WaitForTasks(); }));
    }).get();

    EXPECT_FALSE(ran);
    queue.RunQueuedTasks();
    EXPECT_TRUE(ran);
}

TEST(SerialTaskQueue, WaitForTasksReturnsOnceATaskArrives)
{
    TaskQueueAffine owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    // The task may arrive before or after the wait begins. The wait has to return in both cases,
    // otherwise the test hangs.
    std::thread producer([&] { queue.Queue([] {}); });
    queue.WaitForTasks();
    producer.join();
    queue.RunQueuedTasks();
}

TEST(ThreadAffineObject, QueueOnTheOwnerRunsInlineAndPostponeDoesNot)
{
    TaskQueueAffine object;
    bool queued = false;
    bool postponed = false;
    // On the owner's thread the object runs the task before Queue returns, so the future is ready
    // with a wait of zero. An exception also ends up in the future instead of leaving Queue.
    auto done = object.Queue([&] { queued = true; });
    EXPECT_TRUE(queued);
    EXPECT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(0)));
    auto failed = object.Queue([] { throw std::runtime_error("inline"); });
    EXPECT_EQ("inline", MessageOf<std::runtime_error>([&] { failed.get(); }));

    object.Postpone([&] { postponed = true; });
    EXPECT_FALSE(postponed);
    object.GetTaskQueue()->RunQueuedTasks();
    EXPECT_TRUE(postponed);
}

TEST(ThreadAffineObject, OtherThreadsQueueAndAreRefusedAccess)
{
    TaskQueueAffine object;
    EXPECT_NO_THROW(object.CheckAccess());
    std::atomic<bool> ran{false};
    std::future<void> result;
    std::async(std::launch::async, [&] {
        // The future is assigned on the other thread and used on this one only after the outer
        // get, which orders the two accesses.
        result = object.Queue([&] { ran = true; });
        EXPECT_EQ("call to CheckAccess on a thread other than the ThreadAffineObject's associated thread",
                  MessageOf<std::runtime_error>([&] { object.CheckAccess(); }));
    }).get();
    EXPECT_FALSE(ran);
    object.GetTaskQueue()->RunQueuedTasks();
    EXPECT_TRUE(ran);
    EXPECT_NO_THROW(result.get());
}

TEST(ThreadAffineObject, ObjectsOfAThreadShareOneQueueUntilTheLastDies)
{
    // A fresh thread has no other affine objects, so the two made here alone decide how long its
    // queue lives.
    std::async(std::launch::async, [] {
        auto first = std::make_unique<TaskQueueAffine>();
        auto second = std::make_unique<TaskQueueAffine>();
        EXPECT_EQ(first->GetTaskQueue(), second->GetTaskQueue());
        EXPECT_EQ(std::this_thread::get_id(), first->GetAssociatedThreadId());

        auto pending = first->GetTaskQueue()->Queue([] {});
        first.reset();
        // The first object's death neither runs nor drops the task: a timeout means that it is
        // still pending.
        EXPECT_EQ(std::future_status::timeout, pending.wait_for(std::chrono::seconds(0)));
        // The last object takes the queue with it. The task is destroyed without having run, so
        // its future reports a broken promise instead of blocking forever.
        second.reset();
        try {
            pending.get();
            ADD_FAILURE() << "the task of a dead queue reported success";
        } catch (std::future_error const& e) {
            EXPECT_EQ(std::future_errc::broken_promise, e.code());
        }

        EXPECT_EQ("MainTaskQueue::Unregister without prior call to Register",
                  MessageOf<std::runtime_error>([] { vek::MainTaskQueue::Unregister(); }));
    }).get();
}

TEST(DelayedTask, DelayCountsQueuePasses)
{
    TaskQueueAffine object;
    std::vector<std::string> ran;
    object.Postpone(vek::DelayedTask(
        object, [&] { ran.push_back("delay 0"); }, 0));
    object.Postpone(vek::DelayedTask(
        object, [&] { ran.push_back("delay 2"); }, 2));

    std::vector<std::vector<std::string>> passes;
    // Each pass stores a copy of everything run so far. Delay 0 runs in the first pass and delay 2
    // in the third, after two passes have gone by; the fourth shows that neither runs again.
    for (int pass = 0; pass < 4; ++pass) {
        object.GetTaskQueue()->RunQueuedTasks();
        passes.push_back(ran);
    }
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"delay 0"}, {"delay 0"}, {"delay 0", "delay 2"}, {"delay 0", "delay 2"}}),
              passes);
}

TEST(DelayedTask, RefusesEmptyActionsAndNegativeDelays)
{
    TaskQueueAffine object;
    EXPECT_EQ("i_action cannot be empty",
              MessageOf<std::invalid_argument>([&] { vek::DelayedTask(object, nullptr, 1); }));
    EXPECT_EQ("i_delay must be positive", MessageOf<std::out_of_range>([&] {
                  vek::DelayedTask(
                      object, [] {}, -1);
              }));
}

// Returns the ticks, counted from 1, during which io_runs changed. The action must increment that
// same counter; its starting value does not matter, so two actions can share it.
std::vector<int> TicksThatRun(vek::LowPriorityAction& io_action, int& io_runs, bool i_busy, int i_ticks)
{
    std::vector<int> ticks;
    for (int tick = 1; tick <= i_ticks; ++tick) {
        int const before = io_runs;
        io_action.Tick(i_busy);
        if (io_runs != before)
            ticks.push_back(tick);
    }
    return ticks;
}

TEST(LowPriorityAction, RunsAfterTheTypicalIntervalWhenIdleAndTheMaximumWhenBusy)
{
    // The count of ticks has to exceed the interval and then starts again: with 10 the runs fall
    // on 11, 22 and 33, and 44 lies beyond the 40 ticks. Busy ticks use 100 instead, giving 101
    // and 202.
    int runs = 0;
    vek::LowPriorityAction idle([&] { ++runs; }, 10, 100);
    EXPECT_EQ((std::vector<int>{11, 22, 33}), TicksThatRun(idle, runs, false, 40));

    vek::LowPriorityAction busy([&] { ++runs; }, 10, 100);
    EXPECT_EQ((std::vector<int>{101, 202}), TicksThatRun(busy, runs, true, 250));
}

TEST(LowPriorityAction, RefusesBadIntervalsAndKeepsTheOldOnes)
{
    vek::LowPriorityAction action([] {}, 10, 100);
    struct Case
    {
        int typical;
        int maximum;
        char const* message;
    };
    // The last case also has a maximum below the typical interval, yet the message about its sign
    // is expected, so the signs are checked before the two are compared.
    Case const cases[] = {
        {5, 4, "i_max_interval must be >= i_typical_interval"},
        {-1, -1, "i_typical_interval must be positive"},
        {1, -1, "i_max_interval must be positive"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.message, MessageOf<std::out_of_range>([&] { action.SetIntervals(c.typical, c.maximum); }));
        EXPECT_EQ(10, action.GetTypicalInterval());
        EXPECT_EQ(100, action.GetMaxInterval());
    }
    EXPECT_EQ("i_action cannot be empty",
              MessageOf<std::invalid_argument>([] { vek::LowPriorityAction(nullptr, 1, 2); }));
    // Zero is allowed for both, and the maximum may equal the typical interval.
    action.SetIntervals(0, 0);
    EXPECT_EQ(0, action.GetMaxInterval());
}

TEST(BackgroundTaskProcessor, DestructionRunsTheQueuedTasksFirst)
{
    // The gate holds the first task until all three are queued. It and the counters are declared
    // outside the block because the tasks use them until the processor is destroyed.
    std::promise<void> gate;
    std::shared_future<void> const opened = gate.get_future().share();
    std::atomic<int> ran{0};
    std::thread::id worker;
    {
        vek::BackgroundTaskProcessor processor;
        processor.Queue([&, opened] {
            opened.wait();
            worker = std::this_thread::get_id();
            ++ran;
        });
        processor.Queue([&] { ++ran; });
        processor.Queue([&] { ++ran; });
        // The gate must open before the block ends, or the destructor would wait forever for the
        // first task.
        gate.set_value();
    }
    EXPECT_EQ(3, ran);
    EXPECT_NE(std::this_thread::get_id(), worker);
}

TEST(BackgroundTaskProcessor, QueueFromAWorkerTaskRunsInline)
{
    vek::BackgroundTaskProcessor processor;
    std::vector<std::string> order;
    // Had the inner task been queued behind the running one, it would come after "outer end". The
    // get makes the vector complete before it is read.
    processor
        .Queue([&] {
            order.push_back("outer start");
            processor.Queue([&] { order.push_back("inner"); });
            order.push_back("outer end");
        })
        .get();
    EXPECT_EQ((std::vector<std::string>{"outer start", "inner", "outer end"}), order);
}

} // namespace
