/*
 * Compares vek::SerialTaskQueue with a plain locked deque on the same work, for throughput and for
 * the delay from post to run. A fresh producer thread posts while the benchmark thread waits and
 * runs the tasks, through one queue and then the other. Both queues pass through the same timing
 * templates, which take the post and run steps as callables. Times add up over the iterations and
 * end as counters.
 */
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/ThreadAffineObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class Owner : public vek::ThreadAffineObject
{
};

// The plainest hand-over of tasks between threads: a locked deque and a condition variable, no futures.
class PlainQueue
{
public:
    void Queue(std::function<void()> i_task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool const wasEmpty = m_tasks.empty();
        m_tasks.push_back(std::move(i_task));
        // The waiter takes the whole deque at once, so only a task that finds it empty has to send
        // a wake-up.
        if (wasEmpty)
            m_arrived.notify_all();
    }

    void WaitAndRun()
    {
        std::deque<std::function<void()>> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_arrived.wait(lock, [this] { return !m_tasks.empty(); });
            // Swapping leaves m_tasks empty, so the next Queue notifies again, and the batch runs
            // with the mutex free for posters.
            batch.swap(m_tasks);
        }
        for (auto& task : batch)
            task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_tasks;
};

constexpr int kTasks = 20000;

// Seconds for kTasks posted by another thread and run by this one.
template <class PostAll, class WaitAndRun>
double RunAcrossThreads(std::atomic<int>& io_done, PostAll i_post, WaitAndRun i_run)
{
    io_done = 0;
    auto const start = Clock::now();
    std::thread producer(i_post);
    // The tasks raise the count on this thread, so a count below kTasks means more are still to
    // come and the wait inside i_run will end. After batches of 300 and 700, 19000 remain.
    while (io_done.load(std::memory_order_relaxed) < kTasks)
        i_run();
    producer.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SerialTaskQueueThroughputAcrossThreads(benchmark::State& io_state)
{
    Owner owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    PlainQueue plain;
    std::atomic<int> done{0};
    double engine = 0;
    double reference = 0;
    for (auto _ : io_state) {
        engine += RunAcrossThreads(
            done,
            [&] {
                for (int i = 0; i < kTasks; ++i)
                    queue.Queue([&done] { done.fetch_add(1, std::memory_order_relaxed); });
            },
            [&] {
                queue.WaitForTasks();
                queue.RunQueuedTasks();
            });
        reference += RunAcrossThreads(
            done,
            [&] {
                for (int i = 0; i < kTasks; ++i)
                    plain.Queue([&done] { done.fetch_add(1, std::memory_order_relaxed); });
            },
            [&] { plain.WaitAndRun(); });
    }
    double const tasks = static_cast<double>(io_state.iterations()) * kTasks;
    io_state.counters["engine_tasks_per_s"] = tasks / engine;
    io_state.counters["plain_tasks_per_s"] = tasks / reference;
    // Time over time, so above 1 the engine queue is the slower: 0.2 s against 0.1 s gives 2.
    io_state.counters["ratio"] = engine / reference;
}

constexpr int kRoundTrips = 2000;

// Mean seconds from posting on another thread to the start of the task, one task in flight at a time.
template <class Post, class WaitAndRun> double MeanLatency(Post i_post, WaitAndRun i_run)
{
    std::atomic<bool> finished{false};
    double total = 0;
    std::thread producer([&] {
        for (int i = 0; i < kRoundTrips; ++i) {
            std::promise<void> ran;
            auto const posted = Clock::now();
            i_post([&ran, &total, posted] {
                total += std::chrono::duration<double>(Clock::now() - posted).count();
                ran.set_value();
            });
            // The task holds a reference to ran, so this wait must come before ran goes out of
            // scope.
            ran.get_future().wait();
        }
        // The flag goes up before the empty task is posted: in the other order the loop below
        // could run that task, still read false and then block with nothing left to wake it.
        finished = true;
        i_post([] {});
    });
    while (!finished.load())
        i_run();
    producer.join();
    return total / kRoundTrips;
}

void SerialTaskQueuePostToRunLatency(benchmark::State& io_state)
{
    Owner owner;
    vek::SerialTaskQueue& queue = *owner.GetTaskQueue();
    PlainQueue plain;
    double engine = 0;
    double reference = 0;
    for (auto _ : io_state) {
        engine += MeanLatency([&](std::function<void()> i_task) { queue.Queue(std::move(i_task)); },
                              [&] {
                                  queue.WaitForTasks();
                                  queue.RunQueuedTasks();
                              });
        reference += MeanLatency([&](std::function<void()> i_task) { plain.Queue(std::move(i_task)); },
                                 [&] { plain.WaitAndRun(); });
    }
    double const runs = static_cast<double>(io_state.iterations());
    // engine sums one mean per iteration: means of 4, 5 and 6 us make 15 us, and over 3 runs give
    // 5.
    io_state.counters["engine_us"] = engine * 1e6 / runs;
    io_state.counters["plain_us"] = reference * 1e6 / runs;
    io_state.counters["ratio"] = engine / reference;
}

} // namespace

BENCHMARK(SerialTaskQueueThroughputAcrossThreads)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SerialTaskQueuePostToRunLatency)->Unit(benchmark::kMillisecond)->Iterations(3);
