/*
 * Reads bitmaps ahead of their consumer on a shared pool of threads. Whichever comes first, a pool
 * thread through Run or the consumer through Take, moves the read from Waiting to Running under
 * its mutex and does the work, so it happens once. The bytes or the exception are then published
 * together with Done, which Take waits for.
 */
#include "vek/imaging/internal/BitmapRead.h"

#include "vek/imaging/internal/BitmapSourcesReader.h"

#include <algorithm>
#include <deque>
#include <thread>

namespace vek {
namespace internal {
namespace {

// The read-ahead threads of all voxel streams together.
class SharedReadThreads
{
public:
    static SharedReadThreads& Instance()
    {
        static SharedReadThreads threads;
        return threads;
    }

    // Reads still queued are run before the threads leave, since Loop returns only on an empty
    // queue.
    ~SharedReadThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

    void Start(std::shared_ptr<BitmapRead> const& ip_read)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(ip_read);
            // A notified thread counts as idle until it wakes, so the queue length is compared:
            // one idle thread and two queued reads start another thread.
            if (m_idle < m_queue.size() && m_threads.size() < m_limit) {
                try {
                    m_threads.emplace_back([this] { Loop(); });
                } catch (...) {
                    // The lock is still held, so the last entry is the read just added.
                    m_queue.pop_back();
                    throw;
                }
            }
        }
        m_wake.notify_one();
    }

private:
    // hardware_concurrency may return 0, and the pool needs at least one thread.
    SharedReadThreads() : m_limit(std::max(std::thread::hardware_concurrency(), 1u)) {}

    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            --m_idle;
            if (m_queue.empty()) {
                return;
            }
            std::shared_ptr<BitmapRead> read = std::move(m_queue.front());
            m_queue.pop_front();
            // Other threads can queue and fetch reads while this one runs.
            lock.unlock();
            read->Run();
            // Dropped before the lock is taken again: the last reference may end a bitmap.
            read.reset();
            lock.lock();
        }
    }

    const std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<BitmapRead>> m_queue;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace

BitmapRead::BitmapRead(std::shared_ptr<IBitmapSource> i_bitmap, std::vector<char> i_memory)
    : mp_bitmap(std::move(i_bitmap)), m_bytes(std::move(i_memory))
{
}

void BitmapRead::Run()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Take has already claimed this read while it sat in the queue.
        if (m_state != State::Waiting) {
            return;
        }
        m_state = State::Running;
    }
    Read_();
}

std::vector<char> BitmapRead::Take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A read nobody has begun is done on the calling thread instead of waiting for the pool.
    if (m_state == State::Waiting) {
        m_state = State::Running;
        // Read_ locks the same non-recursive mutex to publish its result.
        lock.unlock();
        Read_();
        lock.lock();
    }
    m_done.wait(lock, [this] { return m_state == State::Done; });
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
    return std::move(m_bytes);
}

void BitmapRead::StartOnSharedThreads(std::shared_ptr<BitmapRead> const& ip_read)
{
    SharedReadThreads::Instance().Start(ip_read);
}

void BitmapRead::Read_()
{
    std::vector<char> bytes;
    std::exception_ptr failure;
    try {
        // m_bytes is used without the lock because only the caller that set Running gets here.
        bytes = BitmapSourcesReader::ReadBitmap(*mp_bitmap, std::move(m_bytes));
    } catch (...) {
        // An exception leaving a pool thread would end the program, so it is kept for Take to
        // rethrow.
        failure = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes = std::move(bytes);
        m_failure = failure;
        m_state = State::Done;
    }
    m_done.notify_all();
}

} // namespace internal
} // namespace vek
