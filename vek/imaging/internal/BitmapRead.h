#pragma once

#include "VekImagingExport.h"
#include "vek/bitmap/IBitmapSource.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace vek {
namespace internal {

// One read of a bitmap's packed rows, run once by whichever thread comes to it first: one of the shared
// read-ahead threads, or the consumer that needs the rows and finds the read not yet started, so that a
// consumer never waits for a read that no thread has taken.
// Threads: Run and Take may be called from any threads at once; Take by one consumer only.
class VEKIMAGING_EXPORT BitmapRead
{
public:
    // Reads into i_memory where it has room.
    BitmapRead(std::shared_ptr<IBitmapSource> i_bitmap, std::vector<char> i_memory);
    BitmapRead(BitmapRead const&) = delete;
    BitmapRead& operator=(BitmapRead const&) = delete;

    // Runs the read unless a thread already has.
    void Run();

    // The rows, once the read has ended, running it first on this thread if no thread has started it; rethrows
    // the read's failure.
    std::vector<char> Take();

    // Hands the read to the shared read-ahead threads: at most the hardware's thread count of them exist in the
    // process, started when first needed and kept for later reads; reads start in the order they were handed
    // over. Throws the system error of a thread that cannot be started.
    static void StartOnSharedThreads(std::shared_ptr<BitmapRead> const& ip_read);

private:
    enum class State
    {
        Waiting,
        Running,
        Done
    };

    void Read_();

    std::shared_ptr<IBitmapSource> mp_bitmap;
    std::vector<char> m_bytes;
    std::exception_ptr m_failure;
    std::mutex m_mutex;
    std::condition_variable m_done;
    State m_state = State::Waiting;
};

} // namespace internal
} // namespace vek
