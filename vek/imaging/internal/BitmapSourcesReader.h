#pragma once

#include "VekImagingExport.h"
#include "vek/bitmap/IBitmapSource.h"
#include "vek/imaging/internal/BitmapRead.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vek {
namespace internal {

// Delivers the packed rows of a list of bitmaps, one after the other, reading up to the preload count of
// the following bitmaps ahead on the shared read-ahead threads (BitmapRead). Results arrive in list order; a
// read no thread has started yet runs on the consumer's thread when its rows are due. Destroying the reader
// waits for the reads handed out.
// Threads: used by one consumer thread; the read-ahead threads only touch their own bitmap and vector.
class VEKIMAGING_EXPORT BitmapSourcesReader
{
public:
    BitmapSourcesReader(std::vector<std::shared_ptr<IBitmapSource>> i_bitmaps, unsigned long i_preload_count);
    BitmapSourcesReader(BitmapSourcesReader&&) noexcept;
    BitmapSourcesReader& operator=(BitmapSourcesReader&&) noexcept;
    BitmapSourcesReader(BitmapSourcesReader const&) = delete;
    BitmapSourcesReader& operator=(BitmapSourcesReader const&) = delete;
    ~BitmapSourcesReader();

    // Writes up to i_end - io_begin bytes at io_begin and advances io_begin past them.
    void operator()(char*& io_begin, char* i_end);

    // The packed rows of one bitmap, top row first, in the given vector's memory when it has room.
    static std::vector<char> ReadBitmap(IBitmapSource const& i_bitmap, std::vector<char> i_memory = {});

private:
    // Waits for the reads handed out, running those no thread has started, and drops them.
    void FinishReads_() noexcept;
    void StartReadAhead_();
    std::vector<char> TakeSpare_();
    std::optional<std::vector<char>> NextBitmapBytes_();
    bool Underflow_();

    std::vector<std::shared_ptr<IBitmapSource>> m_bitmaps;
    std::size_t m_next = 0;
    std::vector<char> m_current;
    // Vectors already consumed, refilled by the next reads: fresh memory costs a page fault per page.
    std::vector<std::vector<char>> m_spare;
    std::size_t m_cursor = 0;
    std::size_t m_end = 0;
    std::deque<std::shared_ptr<BitmapRead>> m_queue;
    unsigned long m_preload_count;
    bool m_started = false;
};

} // namespace internal
} // namespace vek
