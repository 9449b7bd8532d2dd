#include "vek/slicing/internal/ParallelRows.h"

#include "vek/slicing/SliceThreadCount.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace vek {
namespace {

std::atomic<unsigned> g_configured_count{0};

unsigned HardwareThreads()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Worker threads started by all slice computations together.
class WorkerBudget
{
public:
    static WorkerBudget& Instance()
    {
        static WorkerBudget budget;
        return budget;
    }

    // Grants up to i_wanted workers out of the count minus those in use.
    unsigned long Acquire(unsigned long i_wanted, unsigned long i_limit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const unsigned long available = i_limit > m_in_use ? i_limit - m_in_use : 0;
        const unsigned long granted = std::min(i_wanted, available);
        m_in_use += granted;
        return granted;
    }

    void Release(unsigned long i_count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_in_use -= i_count;
    }

private:
    std::mutex m_mutex;
    unsigned long m_in_use = 0;
};

class BudgetLease
{
public:
    BudgetLease(unsigned long i_wanted, unsigned long i_limit)
        : m_count(WorkerBudget::Instance().Acquire(i_wanted, i_limit))
    {
    }
    ~BudgetLease() { WorkerBudget::Instance().Release(m_count); }
    BudgetLease(BudgetLease const&) = delete;
    BudgetLease& operator=(BudgetLease const&) = delete;

    unsigned long GetCount() const { return m_count; }

private:
    unsigned long m_count;
};

// One block of rows handed to a worker, and where the worker reports its end.
struct RowTask
{
    std::function<void(unsigned long, unsigned long)> const* compute = nullptr;
    unsigned long first = 0;
    unsigned long count = 0;
    std::exception_ptr failure;
    std::mutex* mutex = nullptr;
    std::condition_variable* finished = nullptr;
    std::size_t* remaining = nullptr;
};

class RowWorkers;

// A thread that runs one task at a time and then waits for the next.
class RowWorker
{
public:
    explicit RowWorker(RowWorkers& i_workers) : m_workers(i_workers), m_thread([this] { Loop(); }) {}
    ~RowWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    RowWorker(RowWorker const&) = delete;
    RowWorker& operator=(RowWorker const&) = delete;

    void Start(RowTask& io_task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            mp_task = &io_task;
        }
        m_wake.notify_one();
    }

private:
    void Loop();

    RowWorkers& m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    RowTask* mp_task = nullptr;
    bool m_stopping = false;
    // Last, so that the thread starts once everything it uses exists.
    std::thread m_thread;
};

// Worker threads that outlive the computations using them: a computation takes idle workers, one per block
// beyond its own, and a worker is started only where none is idle. The budget bounds how many are taken at
// once, so the pool never grows past the largest budget granted.
class RowWorkers
{
public:
    static RowWorkers& Instance()
    {
        static RowWorkers workers;
        return workers;
    }

    // Idle workers, one per block; starts those missing.
    std::vector<RowWorker*> Take(std::size_t i_count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_idle.size() < i_count) {
            m_all.push_back(std::make_unique<RowWorker>(*this));
            m_idle.push_back(m_all.back().get());
        }
        std::vector<RowWorker*> taken(m_idle.end() - static_cast<std::ptrdiff_t>(i_count), m_idle.end());
        m_idle.resize(m_idle.size() - i_count);
        return taken;
    }

    void GiveBack(RowWorker* ip_worker)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(ip_worker);
    }

private:
    RowWorkers() = default;

    std::mutex m_mutex;
    std::vector<RowWorker*> m_idle;
    std::vector<std::unique_ptr<RowWorker>> m_all;
};

void RowWorker::Loop()
{
    for (;;) {
        RowTask* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return mp_task != nullptr || m_stopping; });
            if (mp_task == nullptr) {
                return;
            }
            task = mp_task;
            mp_task = nullptr;
        }
        try {
            (*task->compute)(task->first, task->count);
        } catch (...) {
            task->failure = std::current_exception();
        }
        // Idle again before the computation learns it is done, so that its next call finds this worker.
        m_workers.GiveBack(this);
        std::lock_guard<std::mutex> lock(*task->mutex);
        if (--*task->remaining == 0) {
            task->finished->notify_all();
        }
    }
}

} // namespace

void SetSliceThreadCount(unsigned i_count)
{
    g_configured_count.store(i_count);
}

unsigned GetSliceThreadCount()
{
    const unsigned configured = g_configured_count.load();
    return configured == 0 ? HardwareThreads() : configured;
}

namespace internal {

std::vector<std::pair<unsigned long, unsigned long>> SplitRows(unsigned long i_rows, unsigned long i_threads)
{
    std::vector<std::pair<unsigned long, unsigned long>> blocks;
    if (i_rows == 0 || i_threads == 0) {
        return blocks;
    }
    const unsigned long threads = std::min(i_threads, i_rows);
    const unsigned long quotient = i_rows / threads;
    const unsigned long remainder = i_rows % threads;
    blocks.emplace_back(0, quotient);
    unsigned long first = quotient;
    for (unsigned long worker = 0; worker + 1 < threads; ++worker) {
        const unsigned long count = worker < remainder ? quotient + 1 : quotient;
        blocks.emplace_back(first, count);
        first += count;
    }
    return blocks;
}

void ComputeRowsInParallel(unsigned long i_rows,
                           std::function<void(unsigned long, unsigned long)> const& i_compute_rows)
{
    if (i_rows == 0) {
        return;
    }
    const unsigned long threadCount = std::min<unsigned long>(GetSliceThreadCount(), i_rows);
    // Every computation may use the calling thread; workers come out of one shared budget.
    const BudgetLease workers(threadCount - 1, GetSliceThreadCount() - 1);
    const auto blocks = SplitRows(i_rows, workers.GetCount() + 1);

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t remaining = blocks.size() - 1;
    std::vector<RowTask> tasks(blocks.size() - 1);
    if (!tasks.empty()) {
        // A worker that cannot start leaves through here, before any block has been handed out.
        const std::vector<RowWorker*> taken = RowWorkers::Instance().Take(tasks.size());
        for (std::size_t task = 0; task < tasks.size(); ++task) {
            tasks[task].compute = &i_compute_rows;
            tasks[task].first = blocks[task + 1].first;
            tasks[task].count = blocks[task + 1].second;
            tasks[task].mutex = &mutex;
            tasks[task].finished = &finished;
            tasks[task].remaining = &remaining;
            taken[task]->Start(tasks[task]);
        }
    }
    std::exception_ptr failure;
    try {
        i_compute_rows(blocks.front().first, blocks.front().second);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&remaining] { return remaining == 0; });
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    for (const RowTask& task : tasks) {
        if (task.failure) {
            std::rethrow_exception(task.failure);
        }
    }
}

} // namespace internal
} // namespace vek
