/*
 * Exercises Core::Task and Core::TaskManager with small tasks that count their runs, block at a
 * gate or throw. The Task tests call perform() directly on the test's thread; the TaskManager
 * tests queue shared tasks and compare run counts, the listed queue, the recorded requests or the
 * order of execution. Because workers run beside the test's thread, the tests poll with a time
 * limit or meet a task at its gate before they check, and several stop the manager first so that
 * no worker still changes what they read.
 */
#include "Core/Task.h"
#include "Core/TaskManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class CountingTask : public Core::Task
{
public:
    // Atomic because a worker increments it while the test's thread may read it.
    std::atomic<int> runs{0};

protected:
    bool performImpl() override
    {
        ++runs;
        return true;
    }
};

// Blocks in performImpl until released, so that a test can catch it running on a worker.
class GatedTask : public Core::Task
{
public:
    // Returns at once if the run has already begun: the flag is tested under the mutex before
    // waiting, so an earlier notification is not missed.
    void waitUntilRunning()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_running; });
    }

    // Opens the gate for good: nothing sets m_released back, so a run that begins after this call
    // does not block.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    std::atomic<int> runs{0};

protected:
    bool performImpl() override
    {
        ++runs;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_running = true;
        m_changed.notify_all();
        // The wait gives up the mutex while it blocks; otherwise release() could not lock it to
        // set the flag.
        m_changed.wait(lock, [this] { return m_released; });
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_released = false;
};

class ThrowingTask : public Core::Task
{
protected:
    bool performImpl() override { throw std::runtime_error("broken"); }
};

// Polls every 5 ms for up to 2000 rounds, so a condition that stays false fails after roughly ten
// seconds instead of hanging the test. One that holds at the start costs no sleep. The condition
// is evaluated once more for the result, so it has to stay true once it has become true.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

} // namespace

TEST(Task, PerformRunsOncePerCycle)
{
    CountingTask task;
    EXPECT_TRUE(task.perform());
    EXPECT_TRUE(task.perform());
    // The second perform() reported the first run's success without calling performImpl again;
    // reset() is what allows another run.
    EXPECT_EQ(task.runs, 1);
    EXPECT_TRUE(task.isDone());
    task.reset();
    EXPECT_FALSE(task.isDone());
    task.perform();
    EXPECT_EQ(task.runs, 2);
}

TEST(Task, ExceptionCountsAsFailure)
{
    ThrowingTask task;
    // perform() turns the exception into a false result, and the task is done all the same.
    EXPECT_FALSE(task.perform());
    EXPECT_TRUE(task.isDone());
}

TEST(TaskManager, WorkersRunQueuedTasksOnlyWhileStarted)
{
    Core::TaskManager manager;
    auto task = std::make_shared<CountingTask>();
    manager.addTask(task, Core::TaskManager::NormalPriority);
    // Leaves time for a worker to take the task wrongly; without the pause the check could pass
    // only because it came too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(task->runs, 0) << "not started yet";
    manager.start();
    EXPECT_TRUE(eventually([&task] { return task->isDone(); }));
    EXPECT_EQ(task->runs, 1);
    manager.stop();
    EXPECT_FALSE(manager.isStarted());
}

TEST(TaskManager, ConsumerPerformsAQueuedTaskItselfAndTheWorkerSkipsIt)
{
    Core::TaskManager manager;
    auto task = std::make_shared<CountingTask>();
    manager.addTask(task);
    EXPECT_TRUE(task->perform());
    manager.start();
    // The marker is queued after the task at the same default priority, so its completion shows
    // that the workers are serving the queue. A second run of the task would raise its count to 2.
    auto marker = std::make_shared<CountingTask>();
    manager.addTask(marker);
    EXPECT_TRUE(eventually([&marker] { return marker->isDone(); }));
    manager.stop();
    EXPECT_EQ(task->runs, 1);
}

TEST(TaskManager, PerformWaitsForTheRunOnAWorker)
{
    Core::TaskManager manager;
    auto task = std::make_shared<GatedTask>();
    manager.addTask(task);
    manager.start();
    // From here the run is certainly in progress on a worker, so the consumer's perform() below
    // meets a running task and not a queued one.
    task->waitUntilRunning();

    std::atomic<bool> returned{false};
    std::thread consumer([&] {
        task->perform();
        returned = true;
    });
    // Gives the consumer time to enter perform(); it cannot return before release(), however long
    // this takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned) << "the consumer waits for the worker's run";
    task->release();
    consumer.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(task->runs, 1);
}

TEST(TaskManager, RemovedTasksAreNotRun)
{
    Core::TaskManager manager;
    auto first = std::make_shared<CountingTask>();
    auto second = std::make_shared<CountingTask>();
    auto kept = std::make_shared<CountingTask>();
    manager.addTask(first);
    manager.addTask(second);
    manager.addTask(kept, Core::TaskManager::HighPriority);
    // Both withdrawals come before start(), so no worker can have taken the tasks yet.
    manager.removeTask(first);
    manager.removeTasks({second});
    manager.start();
    EXPECT_TRUE(eventually([&kept] { return kept->isDone(); }));
    manager.stop();
    EXPECT_EQ(first->runs, 0);
    EXPECT_EQ(second->runs, 0);
}

TEST(TaskManager, RestartsAfterStop)
{
    Core::TaskManager manager;
    manager.start();
    manager.stop();
    manager.start();
    auto task = std::make_shared<CountingTask>();
    manager.addTask(task);
    // The manager is still started when it goes out of scope, so its destructor has to deal with
    // live workers.
    EXPECT_TRUE(eventually([&task] { return task->isDone(); }));
}

TEST(TaskManager, RecorderSeesEveryRequestAndTheQueueCanBeListed)
{
    Core::TaskManager manager;
    std::vector<Core::TaskManager::Call> calls;
    // The manager is not started in this test, so the queue changes only through the requests made
    // here.
    manager.setRecorder([&calls](const Core::TaskManager::Call& call) { calls.push_back(call); });
    auto low = std::make_shared<CountingTask>();
    auto high = std::make_shared<CountingTask>();
    auto other = std::make_shared<CountingTask>();
    manager.addTask(low);
    manager.addTask(high, Core::TaskManager::HighPriority);
    manager.addTask(low); // already queued: recorded, not queued twice
    manager.addTask(other);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ((QList<std::shared_ptr<Core::Task>>{high, low, other}), manager.getQueuedTasks());

    manager.removeTask(low);
    manager.removeTasks({high, other});
    EXPECT_TRUE(manager.getQueuedTasks().isEmpty());

    // Four additions, one single removal and one removal of several make six calls, at indices 0
    // to 5. The repeated addition of low is index 2.
    ASSERT_EQ(6u, calls.size());
    EXPECT_EQ(Core::TaskManager::Call::Add, calls[0].kind);
    EXPECT_EQ(QList<std::shared_ptr<Core::Task>>{low}, calls[0].tasks);
    EXPECT_EQ(Core::TaskManager::NormalPriority, calls[0].priority);
    EXPECT_EQ(Core::TaskManager::HighPriority, calls[1].priority);
    EXPECT_EQ(Core::TaskManager::Call::Add, calls[2].kind);
    EXPECT_EQ(Core::TaskManager::Call::Remove, calls[4].kind);
    EXPECT_EQ(QList<std::shared_ptr<Core::Task>>{low}, calls[4].tasks);
    EXPECT_EQ(Core::TaskManager::Call::RemoveMany, calls[5].kind);
    EXPECT_EQ((QList<std::shared_ptr<Core::Task>>{high, other}), calls[5].tasks);

    manager.setRecorder({});
    manager.addTask(low);
    EXPECT_EQ(6u, calls.size());
}

TEST(TaskManager, WorkerCountCanBeChosen)
{
    EXPECT_EQ(1, Core::TaskManager(1).getWorkerCount());
    // A count of 0 is raised to one worker, as a manager without workers would never run its
    // queue.
    EXPECT_EQ(1, Core::TaskManager(0).getWorkerCount());
    EXPECT_EQ(5, Core::TaskManager(5).getWorkerCount());
    Core::TaskManager manager(2);
    manager.start();
    auto task = std::make_shared<CountingTask>();
    manager.addTask(task);
    EXPECT_TRUE(eventually([&task] { return task->isDone(); }));
}

// Workers take the higher priority first and, within a priority, the order of queueing; a task withdrawn and queued
// again goes behind its priority's others, and one queued twice keeps its first place.
TEST(TaskManager, QueueKeepsPriorityThenArrivalOrder)
{
    // With a single worker the tasks run one after another, which makes the order of execution
    // below predictable.
    Core::TaskManager manager(1);
    std::vector<std::shared_ptr<CountingTask>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(std::make_shared<CountingTask>());
    const int priorities[] = {0, 2, 1, 0, 2, 1, 0, 1};
    for (int i = 0; i < 8; ++i)
        manager.addTask(tasks[i], priorities[i]);
    manager.addTask(tasks[1], 0);
    manager.removeTask(tasks[2]);
    manager.addTask(tasks[2], 1);
    manager.removeTasks({tasks[3], tasks[3]});
    manager.removeTask(std::make_shared<CountingTask>());

    // By priority the queue began as 1, 4 (priority 2), then 2, 5, 7 (priority 1), then 0, 3, 6
    // (priority 0). Task 1 keeps its place despite the second addition at 0, task 2 moves behind
    // 7, and task 3 is gone; removing it twice or removing a task that was never queued changes
    // nothing.
    const QList<std::shared_ptr<Core::Task>> expected{tasks[1], tasks[4], tasks[5], tasks[7],
                                                      tasks[2], tasks[0], tasks[6]};
    EXPECT_EQ(expected, manager.getQueuedTasks());

    std::vector<Core::Task*> order;
    std::mutex orderMutex;
    class OrderTask : public Core::Task
    {
    public:
        OrderTask(std::vector<Core::Task*>& order, std::mutex& mutex) : m_order(order), m_mutex(mutex) {}

    protected:
        bool performImpl() override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_order.push_back(this);
            return true;
        }

    private:
        // Both refer to locals of the test that are destroyed before the manager, so the workers
        // must be stopped before the test ends.
        std::vector<Core::Task*>& m_order;
        std::mutex& m_mutex;
    };
    QList<std::shared_ptr<Core::Task>> queued;
    for (int i = 0; i < 6; ++i) {
        queued.append(std::make_shared<OrderTask>(order, orderMutex));
        manager.addTask(queued.back(), i % 3);
    }
    manager.removeTasks(expected);
    manager.start();
    EXPECT_TRUE(eventually([&queued] {
        return std::all_of(queued.begin(), queued.end(), [](const auto& task) { return task->isDone(); });
    }));
    manager.stop();
    // The priorities i % 3 are 0, 1, 2, 0, 1, 2, so tasks 2 and 5 run first, then 1 and 4, then 0
    // and 3.
    const std::vector<Core::Task*> ran{queued[2].get(), queued[5].get(), queued[1].get(),
                                       queued[4].get(), queued[0].get(), queued[3].get()};
    EXPECT_EQ(ran, order);
    EXPECT_TRUE(manager.getQueuedTasks().isEmpty());
}
