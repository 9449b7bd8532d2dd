/*
 * Checks that a voxel volume, whether held in memory or assembled from a list of bitmaps, delivers
 * its voxels as one byte stream in which columns vary fastest, then rows, then slices. The
 * bitmap-backed volume reads slices ahead on other threads, so the later cases use fake bitmaps
 * that count, delay, block or fail their reads and report through objects owned by the test. Those
 * objects are declared before the volumes and streams that use them, because destroying a stream
 * waits for its reads and these still touch the shared state.
 */
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/DenseVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace vek;

namespace {

// Catches by const reference, so a type derived from Exception passes as well; an unrelated
// exception leaves the helper and fails the test through the framework. A missing exception is a
// non-fatal failure, so the checks after it still run.
template <typename Exception, typename Function>
void VolumeSourcesExpectThrowWith(Function&& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const Exception& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

// The iterator reads raw characters from the stream buffer, so voxel bytes that happen to equal
// whitespace are kept.
std::string ReadAll(IDenseVolumeSource const& i_source)
{
    VoxelStream stream = i_source.GetVoxelStream_();
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Pixels count up from i_first: 2 x 2 starting at 10 holds 10, 11, 12, 13. Distinct starting
// values let a test tell slices apart.
std::shared_ptr<IBitmapSource> Bitmap16(SizePixels const& i_size, unsigned short i_first)
{
    std::vector<unsigned short> values(i_size.GetNbPixels());
    std::iota(values.begin(), values.end(), i_first);
    return std::make_shared<CachedBitmapSource>(CachedBitmapSource::Create<PixelFormat::UInt16>(values, i_size));
}

// One char is allocated per pixel, so only formats of one byte per pixel fit. A size with a zero
// side gives an empty buffer.
std::shared_ptr<IBitmapSource> Bitmap8(PixelFormat i_format, SizePixels const& i_size)
{
    return std::make_shared<CachedBitmapSource>(
        CachedBitmapSource::Create(i_format, std::vector<char>(i_size.GetNbPixels(), 1), i_size));
}

// Builds the reference for a stream comparison by copying each bitmap into a CachedBitmapSource
// and joining the buffers in list order, without going through a volume.
std::string Bytes(std::vector<std::shared_ptr<IBitmapSource>> const& i_bitmaps)
{
    std::string bytes;
    for (const auto& bitmap : i_bitmaps) {
        const CachedBitmapSource packed = CachedBitmapSource::Create(*bitmap);
        bytes.append(packed.GetBuffer(), packed.GetBufferSize());
    }
    return bytes;
}

// A slow bitmap that records how many of its kind are being read at once.
struct ReadStatistics
{
    // Reads run on several threads at once, hence the atomics. This one rises and falls with each
    // read, the next keeps its highest value, and the last two only grow.
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
};

class SlowBitmap : public IBitmapSource
{
public:
    // Keeps a reference to the statistics, which must therefore outlive the bitmap and any stream
    // still reading it.
    SlowBitmap(ReadStatistics& io_statistics, unsigned char i_value, bool i_fails = false)
        : m_statistics(io_statistics), m_value(i_value), m_fails(i_fails)
    {
    }

    PixelFormat GetPixelFormat() const override { return PixelFormat::UInt8; }
    SizePixels GetSize() const override { return SizePixels(600, 2); }

protected:
    void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const override
    {
        ++m_statistics.started;
        const int now = ++m_statistics.inFlight;
        int seen = m_statistics.maxInFlight.load();
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once
        // this count is stored or another thread has stored one at least as high: with now = 3,
        // seeing 2 retries and seeing 4 stops.
        while (now > seen && !m_statistics.maxInFlight.compare_exchange_weak(seen, now)) {
        }
        // Long enough for reads started together to overlap, otherwise the maximum would say
        // little about concurrency.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Both counters are settled before the possible throw, so a failing read also counts as
        // finished.
        --m_statistics.inFlight;
        ++m_statistics.finished;
        if (m_fails) {
            throw std::runtime_error("slice unreadable");
        }
        // Needs a stride of at least 600. All bytes are equal, so it does not matter which row
        // carries the padding: the total is 600 plus the stride, 1200 bytes for a stride of 600.
        const std::string row(i_row_stride, static_cast<char>(m_value));
        io_stream.write(row.data(), 600);
        io_stream.write(row.data(), static_cast<std::streamsize>(i_row_stride));
    }

private:
    ReadStatistics& m_statistics;
    unsigned char m_value;
    bool m_fails;
};

// Returned as unsigned long to match the other operand of std::min in the tests. The standard
// allows a result of 0 when the number of threads is unknown.
unsigned long HardwareThreads()
{
    return std::thread::hardware_concurrency();
}

} // namespace

TEST(DenseVolume, RandomAccessInStreamOrder)
{
    std::vector<short> values(2 * 3 * 4);
    std::iota(values.begin(), values.end(), short(-5));
    const DenseVolume<PixelFormat::Int16> volume(values, SizeVoxels(2, 3, 4));
    EXPECT_EQ(PixelFormat::Int16, volume.GetVoxelFormat());
    // The values run from -5 to 18; column 1, row 2, slice 3 is index 1 + 2 * (2 + 3 * 3) = 23,
    // the last one.
    EXPECT_EQ(short(-5 + 1 + 2 * (2 + 3 * 3)), volume.GetVoxel(1, 2, 3));

    using Octet = DenseVolume<PixelFormat::Int16>::Octet;
    auto at = [&](unsigned long c, unsigned long r, unsigned long s) { return values[c + 2 * (r + 3 * s)]; };
    EXPECT_EQ(
        Octet({at(0, 1, 2), at(1, 1, 2), at(0, 2, 2), at(1, 2, 2), at(0, 1, 3), at(1, 1, 3), at(0, 2, 3), at(1, 2, 3)}),
        volume.GetVoxelOctet(0, 1, 2));
    // At the far corner every neighbour lies outside the volume, and the octet repeats the edge
    // voxel in their place.
    const Octet last = volume.GetVoxelOctet(1, 2, 3);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [&](short v) { return v == at(1, 2, 3); }));

    // The three calls fix the order of the checks. With all indices too large the column is
    // reported, with a valid column the row, and the slice comes last.
    VolumeSourcesExpectThrowWith<std::out_of_range>(
        [&] { volume.GetVoxelOctet(2, 3, 4); },
        "i_column is equal or larger than than the volume's number of columns.");
    VolumeSourcesExpectThrowWith<std::out_of_range>([&] { volume.GetVoxel(1, 3, 4); },
                                                    "i_row is equal or larger than volume's number of rows.");
    VolumeSourcesExpectThrowWith<std::out_of_range>([&] { volume.GetVoxel(1, 2, 4); },
                                                    "i_slice is equal or larger than volume's number of slices.");

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(short)),
              ReadAll(volume));
    // 2 * 3 * 4 needs 24 values, so 23 is one short.
    VolumeSourcesExpectThrowWith<std::invalid_argument>(
        [] { DenseVolume<PixelFormat::Int16>(std::vector<short>(23), SizeVoxels(2, 3, 4)); },
        "i_data does not match i_size.");
}

TEST(BitmapSourcesDenseVolumeSource, RefusesListsThatAreNoVolume)
{
    using List = std::vector<std::shared_ptr<IBitmapSource>>;
    VolumeSourcesExpectThrowWith<std::invalid_argument>([] { BitmapSourcesDenseVolumeSource(List{}); },
                                                        "i_bitmaps cannot be empty");
    VolumeSourcesExpectThrowWith<std::invalid_argument>(
        [] {
            BitmapSourcesDenseVolumeSource(List{Bitmap16(SizePixels(2, 2), 0), nullptr});
        },
        "One or more nullptrs in i_bitmaps");
    // Equal widths with different heights are refused too; only the exception type is checked
    // here.
    EXPECT_THROW(BitmapSourcesDenseVolumeSource(List{Bitmap16(SizePixels(4, 4), 0), Bitmap16(SizePixels(4, 5), 0)}),
                 std::invalid_argument);
    VolumeSourcesExpectThrowWith<std::invalid_argument>(
        [] {
            BitmapSourcesDenseVolumeSource(
                List{Bitmap8(PixelFormat::UInt8, SizePixels(4, 4)), Bitmap8(PixelFormat::Int8, SizePixels(4, 4))});
        },
        "multiple different PixelFormats found in i_bitmaps");

    // Bitmaps without pixels are accepted although their sizes differ, 0 x 7 and 5 x 0. The volume
    // takes columns and rows from the first and still counts two slices.
    const BitmapSourcesDenseVolumeSource empty(
        List{Bitmap8(PixelFormat::UInt8, SizePixels(0, 7)), Bitmap8(PixelFormat::UInt8, SizePixels(5, 0))});
    EXPECT_EQ(SizeVoxels(0, 7, 2), empty.GetSize());
    EXPECT_EQ("", ReadAll(empty));
}

TEST(BitmapSourcesDenseVolumeSource, StreamsSlicesInOrderWhateverThePreload)
{
    // Three 2 x 2 bitmaps give 24 bytes; larger ones cross many 512-byte refills and one is padded.
    std::vector<std::shared_ptr<IBitmapSource>> small = {Bitmap16(SizePixels(2, 2), 0), Bitmap16(SizePixels(2, 2), 10),
                                                         Bitmap16(SizePixels(2, 2), 20)};
    // A row has 37 * 2 = 74 bytes of pixels in a stride of 80, so 6 bytes of padding follow it and
    // must not reach the stream.
    std::vector<char> padded(29 * 80);
    for (std::size_t i = 0; i < padded.size(); ++i) {
        // Neighbouring bytes differ, so a shifted row or leaked padding changes the result.
        padded[i] = static_cast<char>(i * 7);
    }
    std::vector<std::shared_ptr<IBitmapSource>> large = {
        Bitmap16(SizePixels(37, 29), 100), Bitmap16(SizePixels(37, 29), 2000),
        std::make_shared<CachedBitmapSource>(
            CachedBitmapSource::Create(PixelFormat::UInt16, padded, SizePixels(37, 29), 80)),
        Bitmap16(SizePixels(37, 29), 7000)};
    const std::string smallBytes = Bytes(small);
    ASSERT_EQ(24u, smallBytes.size());
    std::vector<unsigned short> first(12);
    std::memcpy(first.data(), smallBytes.data(), 24);
    // Checks the reference bytes against literal values first, since the comparisons below rely on
    // the same helper.
    EXPECT_EQ(std::vector<unsigned short>({0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}), first);

    // From no read-ahead at all to far more than there are bitmaps; the bytes must not depend on
    // it. A large slice has 37 * 29 * 2 = 2146 bytes, no multiple of 512, so refills also straddle
    // slice borders.
    for (unsigned long preload : {0ul, 1ul, 2ul, 1000ul}) {
        SCOPED_TRACE(testing::Message() << "preload " << preload);
        BitmapSourcesDenseVolumeSource smallVolume(small);
        smallVolume.SetPreloadingBitmapCount(preload);
        EXPECT_EQ(smallBytes, ReadAll(smallVolume));

        BitmapSourcesDenseVolumeSource largeVolume(large);
        largeVolume.SetPreloadingBitmapCount(preload);
        EXPECT_EQ(SizeVoxels(37, 29, 4), largeVolume.GetSize());
        EXPECT_EQ(Bytes(large), ReadAll(largeVolume));
    }
}

TEST(BitmapSourcesDenseVolumeSource, PreloadCountIsBoundByHardwareThreads)
{
    BitmapSourcesDenseVolumeSource volume({Bitmap16(SizePixels(2, 2), 0)});
    // Without a call to the setter, the count equals the number of hardware threads.
    EXPECT_EQ(HardwareThreads(), volume.GetPreloadingBitmapCount());
    volume.SetPreloadingBitmapCount(1000);
    EXPECT_EQ(std::min(1000ul, HardwareThreads()), volume.GetPreloadingBitmapCount());
    volume.SetPreloadingBitmapCount(0);
    EXPECT_EQ(0u, volume.GetPreloadingBitmapCount());
}

TEST(BitmapSourcesDenseVolumeSource, ReadAheadStaysWithinThePreloadCount)
{
    ReadStatistics statistics;
    std::vector<std::shared_ptr<IBitmapSource>> bitmaps;
    for (unsigned char i = 0; i < 8; ++i) {
        bitmaps.push_back(std::make_shared<SlowBitmap>(statistics, i));
    }
    BitmapSourcesDenseVolumeSource volume(bitmaps);
    volume.SetPreloadingBitmapCount(2);
    const std::string bytes = ReadAll(volume);
    ASSERT_EQ(8u * 1200u, bytes.size());
    for (std::size_t i = 0; i < 8; ++i) {
        // Slice i fills bytes i * 1200 to i * 1200 + 1199 with the value i, so its first and last
        // byte show both order and length.
        EXPECT_EQ(static_cast<char>(i), bytes[i * 1200]);
        EXPECT_EQ(static_cast<char>(i), bytes[i * 1200 + 1199]);
    }
    // Compared with the getter rather than with 2, because the setter may have lowered the count
    // on a machine with fewer threads.
    EXPECT_LE(statistics.maxInFlight.load(), static_cast<int>(volume.GetPreloadingBitmapCount()));
    // Exactly one read per bitmap; reading a slice again would raise this.
    EXPECT_EQ(8, statistics.finished.load());
}

TEST(BitmapSourcesDenseVolumeSource, DestroyingAStreamWaitsForItsReads)
{
    ReadStatistics statistics;
    std::vector<std::shared_ptr<IBitmapSource>> bitmaps;
    for (unsigned char i = 0; i < 8; ++i) {
        bitmaps.push_back(std::make_shared<SlowBitmap>(statistics, i));
    }
    auto volume = std::make_unique<BitmapSourcesDenseVolumeSource>(bitmaps);
    {
        VoxelStream stream = volume->GetVoxelStream_();
        // The stream keeps the bitmaps alive without the volume.
        volume.reset();
        bitmaps.clear();
    }
    // Checked after the stream's scope has ended. A read still running here would go on using
    // statistics after the test has returned.
    EXPECT_EQ(0, statistics.inFlight.load());
    EXPECT_EQ(statistics.started.load(), statistics.finished.load());
    // Creating the stream starts as many reads as the preload count allows, at most one per
    // bitmap. Nothing was consumed, so no further read was started.
    EXPECT_EQ(std::min(8ul, HardwareThreads()), static_cast<unsigned long>(statistics.started.load()));
}

TEST(BitmapSourcesDenseVolumeSource, FailedReadShowsAsAShortStream)
{
    ReadStatistics statistics;
    for (unsigned long preload : {0ul, 2ul}) {
        std::vector<std::shared_ptr<IBitmapSource>> bitmaps = {std::make_shared<SlowBitmap>(statistics, 1),
                                                               std::make_shared<SlowBitmap>(statistics, 2, true),
                                                               std::make_shared<SlowBitmap>(statistics, 3)};
        BitmapSourcesDenseVolumeSource volume(bitmaps);
        volume.SetPreloadingBitmapCount(preload);
        VoxelStream stream = volume.GetVoxelStream_();
        std::vector<char> bytes(3 * 1200);
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The exception from the second bitmap does not reach the caller of read; it shows only in
        // the stream's state, with and without read-ahead.
        EXPECT_TRUE(stream.bad());
        // An upper bound, since only the first slice comes before the failure. Nothing of the
        // third slice may be delivered in place of the second.
        EXPECT_LE(stream.gcount(), 1200);
    }
}

namespace {

// A bitmap whose read records the kernel's id of the thread running it, and waits while its gate is closed.
class Gate
{
public:
    void Open()
    {
        {
            // The flag changes under the mutex that Pass waits with, so a waiter cannot check it
            // and then miss the notification. The gate never closes again.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate lets a caller through at once when the gate is already open and sends it
        // back to waiting after a spurious wakeup.
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

class RecordingBitmap : public IBitmapSource
{
public:
    RecordingBitmap(std::mutex& io_mutex, std::set<long>& io_threads, Gate& io_gate, unsigned char i_value)
        : m_mutex(io_mutex), m_threads(io_threads), m_gate(io_gate), m_value(i_value)
    {
    }
    PixelFormat GetPixelFormat() const override { return PixelFormat::UInt8; }
    SizePixels GetSize() const override { return SizePixels(4, 1); }

protected:
    void WritePixels_(std::ostream& io_stream, unsigned long) const override
    {
        {
            // The inner scope releases the mutex before the gate. Bitmaps with different gates
            // share this mutex, so holding it at a closed gate would also stop the reads that are
            // free to go on.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_threads.insert(static_cast<long>(syscall(SYS_gettid)));
        }
        m_gate.Pass();
        // The bitmap has a single row, so the stride plays no part.
        const std::string row(4, static_cast<char>(m_value));
        io_stream.write(row.data(), 4);
    }

private:
    std::mutex& m_mutex;
    std::set<long>& m_threads;
    Gate& m_gate;
    unsigned char m_value;
};

} // namespace

TEST(BitmapSourcesDenseVolumeSource, ReadAheadReusesABoundedSetOfThreads)
{
    std::mutex mutex;
    std::set<long> threads;
    Gate open;
    // Opened up front: this test is about which threads do the reading, not about blocking them.
    open.Open();
    std::vector<std::shared_ptr<IBitmapSource>> bitmaps;
    std::string expected;
    for (unsigned char i = 0; i < 40; ++i) {
        bitmaps.push_back(std::make_shared<RecordingBitmap>(mutex, threads, open, i));
        expected.append(4, static_cast<char>(i));
    }
    BitmapSourcesDenseVolumeSource volume(bitmaps);
    volume.SetPreloadingBitmapCount(4);
    for (int stream = 0; stream < 3; ++stream) {
        EXPECT_EQ(expected, ReadAll(volume));
    }
    // 120 reads; the consumer may run some itself.
    threads.erase(static_cast<long>(syscall(SYS_gettid)));
    // A new thread for each read could leave up to 120 ids here. The bound holds over all three
    // streams together, so threads have to be shared between streams.
    EXPECT_LE(threads.size(), HardwareThreads());
}

TEST(BitmapSourcesDenseVolumeSource, StreamKeepsGoingWhileEveryReadAheadThreadIsBusy)
{
    std::mutex mutex;
    std::set<long> threads;
    Gate closed;
    Gate open;
    open.Open();
    std::vector<std::shared_ptr<IBitmapSource>> stuck;
    // One bitmap more than there are hardware threads, so the default preload count can occupy
    // every read-ahead thread with a read that waits at the closed gate.
    for (unsigned long i = 0; i <= HardwareThreads(); ++i) {
        stuck.push_back(std::make_shared<RecordingBitmap>(mutex, threads, closed, 1));
    }
    const BitmapSourcesDenseVolumeSource stuckVolume(stuck);
    // Held by pointer so that it can be destroyed at a chosen moment: its destructor waits for
    // reads that cannot end before the gate opens.
    auto stuckStream = std::make_unique<VoxelStream>(stuckVolume.GetVoxelStream_());

    // Queued behind reads that cannot end: the consumer reads them itself.
    BitmapSourcesDenseVolumeSource volume({std::make_shared<RecordingBitmap>(mutex, threads, open, 7),
                                           std::make_shared<RecordingBitmap>(mutex, threads, open, 8),
                                           std::make_shared<RecordingBitmap>(mutex, threads, open, 9)});
    volume.SetPreloadingBitmapCount(2);
    // Runs on a thread of its own, so a consumer that waits for the busy threads gives a timeout
    // instead of hanging the test.
    std::future<std::string> bytes = std::async(std::launch::async, [&] { return ReadAll(volume); });
    const bool ended = bytes.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Has to come before the stream is destroyed and before the assertion, which may leave the
    // function: the future's destructor waits for the consumer, and that could be stuck behind the
    // closed gate.
    closed.Open();
    stuckStream.reset();
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::string("\x07\x07\x07\x07\x08\x08\x08\x08\x09\x09\x09\x09"), bytes.get());
}
