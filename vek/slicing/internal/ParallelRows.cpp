#include "vek/slicing/internal/ParallelRows.h"

#include "vek/slicing/SliceThreadCount.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace vek {
namespace {

std::atomic<unsigned> g_configured_count{0};

// Waking a sleeping thread costs the waker a system call and, on a virtual machine, the woken thread a tenth of
// a millisecond or more before it runs: as long as a small slice's blocks take. So the calling thread wakes a few
// workers, each woken worker a few more, and the calling thread yields for a while before it sleeps on the last
// blocks, which end within about one block's time. A worker yields for a while before it sleeps too: views ask
// for several slices one after another, and a worker still awake joins the next one without a wake-up.
const std::size_t CallerWakes = 3;
const std::size_t WorkerWakes = 2;
const std::chrono::microseconds CallerYieldsBeforeSleeping(500);
const std::chrono::microseconds WorkerYieldsBeforeSleeping(200);

// Yields the processor until i_done() holds or i_time has passed; other threads ready to run get it first.
template <typename Condition> void YieldUntil(Condition const& i_done, std::chrono::microseconds i_time)
{
    const auto sleepAt = std::chrono::steady_clock::now() + i_time;
    while (!i_done() && std::chrono::steady_clock::now() < sleepAt) {
        std::this_thread::yield();
    }
}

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

class RowWorker;

// One call's row blocks, shared by its calling thread and the workers taken for it. Each block goes to whichever
// of them claims it first, in block order, so a worker that the scheduler wakes late finds its block already
// done instead of holding the call up.
class RowCall
{
public:
    RowCall(std::vector<std::pair<unsigned long, unsigned long>> const& i_blocks,
            std::function<void(unsigned long, unsigned long)> const& i_compute_rows,
            std::vector<RowWorker*> const& i_workers)
        : m_blocks(i_blocks), m_compute_rows(i_compute_rows), m_workers(i_workers), m_failures(i_blocks.size())
    {
    }

    // Computes unclaimed blocks until none is left.
    void RunBlocks()
    {
        for (std::size_t block = m_next++; block < m_blocks.size(); block = m_next++) {
            RunBlock(block);
        }
    }

    // The calling thread's own block, which nobody else claims.
    void RunFirstBlock() { RunBlock(0); }

    // Wakes up to i_count more of the call's workers while blocks are left. Every thread that joins the call
    // wakes a few, so that the wake-ups do not all fall on the calling thread before it starts its own block.
    void WakeWorkers(std::size_t i_count);

    // Ends the waking; the workers before the returned index were woken, or are being woken, the others never.
    std::size_t CloseWaking() { return m_next_wake.exchange(m_workers.size()); }

    // Called by a worker that took the call, once it has stopped touching the blocks.
    void WorkerFinished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_finished_workers;
        m_finished.notify_all();
    }

    // Returns once i_count workers have finished and released the call's mutex.
    void WaitForWorkers(std::size_t i_count)
    {
        YieldUntil([&] { return m_finished_workers.load() == i_count; }, CallerYieldsBeforeSleeping);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [&] { return m_finished_workers.load() == i_count; });
    }

    // The first failure in block order; only once every block has finished.
    std::exception_ptr GetFailure() const
    {
        for (const std::exception_ptr& failure : m_failures) {
            if (failure) {
                return failure;
            }
        }
        return nullptr;
    }

private:
    void RunBlock(std::size_t i_block)
    {
        try {
            m_compute_rows(m_blocks[i_block].first, m_blocks[i_block].second);
        } catch (...) {
            m_failures[i_block] = std::current_exception();
        }
    }

    std::vector<std::pair<unsigned long, unsigned long>> const& m_blocks;
    std::function<void(unsigned long, unsigned long)> const& m_compute_rows;
    std::vector<RowWorker*> const& m_workers;
    std::atomic<std::size_t> m_next_wake{0};
    // Each written by the thread that ran its block, read after the workers reported through the mutex.
    std::vector<std::exception_ptr> m_failures;
    std::atomic<std::size_t> m_next{1};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    // Changed under the mutex; read without it while the calling thread yields.
    std::atomic<std::size_t> m_finished_workers{0};
};

class RowWorkers;

// A thread that helps one call at a time and then waits for the next.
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

    void Start(RowCall& io_call)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            mp_call = &io_call;
            m_called.store(true);
        }
        m_wake.notify_one();
    }

    // Takes the call back if the worker has not taken it yet: then the worker never touches it.
    bool Withdraw(RowCall const& i_call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (mp_call != &i_call) {
            return false;
        }
        mp_call = nullptr;
        m_called.store(false);
        return true;
    }

private:
    void Loop();

    RowWorkers& m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    RowCall* mp_call = nullptr;
    // Whether mp_call is set, for the worker to watch without the mutex while it yields.
    std::atomic<bool> m_called{false};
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

void RowCall::WakeWorkers(std::size_t i_count)
{
    for (std::size_t woken = 0; woken < i_count && m_next.load() < m_blocks.size(); ++woken) {
        std::size_t next = m_next_wake.load();
        while (next < m_workers.size() && !m_next_wake.compare_exchange_weak(next, next + 1)) {
        }
        if (next >= m_workers.size()) {
            return;
        }
        m_workers[next]->Start(*this);
    }
}

void RowWorker::Loop()
{
    for (;;) {
        RowCall* call = nullptr;
        YieldUntil([this] { return m_called.load(); }, WorkerYieldsBeforeSleeping);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return mp_call != nullptr || m_stopping; });
            if (mp_call == nullptr) {
                return;
            }
            call = mp_call;
            mp_call = nullptr;
            m_called.store(false);
        }
        call->WakeWorkers(WorkerWakes);
        call->RunBlocks();
        // Idle again before the computation learns it is done, so that its next call finds this worker.
        m_workers.GiveBack(this);
        call->WorkerFinished();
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
                           std::function<void(unsigned long, unsigned long)> const& i_compute_rows,
                           unsigned long i_min_rows_per_block)
{
    if (i_rows == 0) {
        return;
    }
    const unsigned long blockLimit = std::max(1ul, i_rows / std::max(1ul, i_min_rows_per_block));
    const unsigned long threadCount = std::min<unsigned long>({GetSliceThreadCount(), i_rows, blockLimit});
    // Every computation may use the calling thread; workers come out of one shared budget.
    const BudgetLease workers(threadCount - 1, GetSliceThreadCount() - 1);
    const auto blocks = SplitRows(i_rows, workers.GetCount() + 1);

    // A worker that cannot start leaves through here, before any block has been handed out.
    const std::vector<RowWorker*> taken = RowWorkers::Instance().Take(blocks.size() - 1);
    RowCall call(blocks, i_compute_rows, taken);
    call.WakeWorkers(CallerWakes);
    call.RunFirstBlock();
    call.RunBlocks();
    // Every block is claimed by now; the workers that never came to the call go straight back.
    const std::size_t woken = call.CloseWaking();
    std::size_t joined = 0;
    for (std::size_t index = 0; index < taken.size(); ++index) {
        if (index >= woken || taken[index]->Withdraw(call)) {
            RowWorkers::Instance().GiveBack(taken[index]);
        } else {
            ++joined;
        }
    }
    call.WaitForWorkers(joined);
    if (const std::exception_ptr failure = call.GetFailure()) {
        std::rethrow_exception(failure);
    }
}

} // namespace internal
} // namespace vek
