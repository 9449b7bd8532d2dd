#include "vek/slicing/internal/ParallelRows.h"

#include "vek/slicing/SliceThreadCount.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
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

    std::vector<std::future<void>> tasks;
    tasks.reserve(blocks.size() - 1);
    for (std::size_t block = 1; block < blocks.size(); ++block) {
        // A thread that cannot start leaves through here; the futures already made wait for theirs.
        tasks.push_back(std::async(std::launch::async, [&i_compute_rows, range = blocks[block]] {
            i_compute_rows(range.first, range.second);
        }));
    }
    std::exception_ptr failure;
    try {
        i_compute_rows(blocks.front().first, blocks.front().second);
    } catch (...) {
        failure = std::current_exception();
    }
    std::exception_ptr workerFailure;
    for (std::future<void>& task : tasks) {
        try {
            task.get();
        } catch (...) {
            if (!workerFailure) {
                workerFailure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (workerFailure) {
        std::rethrow_exception(workerFailure);
    }
}

} // namespace internal
} // namespace vek
