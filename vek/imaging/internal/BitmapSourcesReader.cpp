/*
 * Chains the pixel bytes of several bitmaps into one byte stream. A call copies from the current
 * bitmap's vector; once that is used up, Underflow_ puts the vector aside for reuse and fetches
 * the next one, from the front of the read queue or, with nothing queued, by reading on the
 * calling thread. m_next is the index of the first bitmap not yet handed out, so queued reads
 * precede it in the list and draining the queue first keeps the order.
 */
#include "vek/imaging/internal/BitmapSourcesReader.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace vek {
namespace internal {

// hardware_concurrency() may return 0 when the count is unknown; the limit is then 0, nothing is
// queued and NextBitmapBytes_ reads on the calling thread.
BitmapSourcesReader::BitmapSourcesReader(std::vector<std::shared_ptr<IBitmapSource>> i_bitmaps,
                                         unsigned long i_preload_count)
    : m_bitmaps(std::move(i_bitmaps)),
      m_preload_count(std::min<unsigned long>(i_preload_count, std::thread::hardware_concurrency()))
{
    StartReadAhead_();
}

BitmapSourcesReader::BitmapSourcesReader(BitmapSourcesReader&& io_other) noexcept
    : m_bitmaps(std::move(io_other.m_bitmaps)), m_next(io_other.m_next), m_current(std::move(io_other.m_current)),
      m_spare(std::move(io_other.m_spare)), m_cursor(io_other.m_cursor), m_end(io_other.m_end),
      m_queue(std::exchange(io_other.m_queue, {})), m_preload_count(io_other.m_preload_count),
      m_started(io_other.m_started)
{
}

BitmapSourcesReader& BitmapSourcesReader::operator=(BitmapSourcesReader&& io_other) noexcept
{
    FinishReads_();
    m_bitmaps = std::move(io_other.m_bitmaps);
    m_next = io_other.m_next;
    m_current = std::move(io_other.m_current);
    m_spare = std::move(io_other.m_spare);
    m_cursor = io_other.m_cursor;
    m_end = io_other.m_end;
    // The exchange leaves the other queue empty, so the other reader's destructor does not take
    // reads that now belong here.
    m_queue = std::exchange(io_other.m_queue, {});
    m_preload_count = io_other.m_preload_count;
    m_started = io_other.m_started;
    return *this;
}

BitmapSourcesReader::~BitmapSourcesReader()
{
    FinishReads_();
}

void BitmapSourcesReader::FinishReads_() noexcept
{
    for (const std::shared_ptr<BitmapRead>& read : m_queue) {
        try {
            read->Take();
        } catch (...) {
            // Nobody wants these rows any more, nor their failure.
        }
    }
    m_queue.clear();
}

std::vector<char> BitmapSourcesReader::ReadBitmap(IBitmapSource const& i_bitmap, std::vector<char> i_memory)
{
    std::vector<char> bytes = std::move(i_memory);
    bytes.assign(i_bitmap.GetSize().GetNbPixels() * GetBytesPerPixel(i_bitmap.GetPixelFormat()), 0);
    if (!bytes.empty()) {
        i_bitmap.WritePixels(bytes.data(), bytes.size());
    }
    return bytes;
}

void BitmapSourcesReader::StartReadAhead_()
{
    // Compared before subtracting because the values are unsigned. With a preload count of 3 and 2
    // reads still queued, one more is started.
    const std::size_t room = m_preload_count > m_queue.size() ? m_preload_count - m_queue.size() : 0;
    const std::size_t count = std::min(room, m_bitmaps.size() - m_next);
    for (std::size_t i = 0; i < count; ++i) {
        auto read = std::make_shared<BitmapRead>(m_bitmaps[m_next], TakeSpare_());
        BitmapRead::StartOnSharedThreads(read);
        m_queue.push_back(std::move(read));
        ++m_next;
    }
}

std::vector<char> BitmapSourcesReader::TakeSpare_()
{
    if (m_spare.empty()) {
        return {};
    }
    std::vector<char> memory = std::move(m_spare.back());
    m_spare.pop_back();
    return memory;
}

std::optional<std::vector<char>> BitmapSourcesReader::NextBitmapBytes_()
{
    if (!m_queue.empty()) {
        // Removed from the queue before Take, which may rethrow the read's failure, so that a
        // failed read is not taken a second time.
        const std::shared_ptr<BitmapRead> front = std::move(m_queue.front());
        m_queue.pop_front();
        std::vector<char> bytes = front->Take();
        StartReadAhead_();
        return bytes;
    }
    if (m_next < m_bitmaps.size()) {
        return ReadBitmap(*m_bitmaps[m_next++], TakeSpare_());
    }
    return std::nullopt;
}

bool BitmapSourcesReader::Underflow_()
{
    if (m_current.capacity() > 0) {
        m_spare.push_back(std::move(m_current));
    }
    // Emptied before the next fetch: if that throws, cursor and end are both 0 and no stale bytes
    // can be delivered.
    m_current.clear();
    m_cursor = 0;
    m_end = 0;
    std::optional<std::vector<char>> next = NextBitmapBytes_();
    if (!next) {
        return false;
    }
    m_current = std::move(*next);
    m_end = m_current.size();
    return !m_current.empty();
}

void BitmapSourcesReader::operator()(char*& io_begin, char* i_end)
{
    if (!m_started) {
        m_started = true;
        if (!Underflow_()) {
            return;
        }
    }
    for (;;) {
        // A request may span bitmaps: for 30 bytes over bitmaps of 24, the first pass copies 24,
        // the second 6, and the cursor stays at 6 for the next call.
        const std::size_t count = std::min<std::size_t>(m_end - m_cursor, static_cast<std::size_t>(i_end - io_begin));
        if (count > 0) {
            std::memcpy(io_begin, m_current.data() + m_cursor, count);
            m_cursor += count;
            io_begin += count;
        }
        if (io_begin == i_end || !Underflow_()) {
            return;
        }
    }
}

} // namespace internal
} // namespace vek
