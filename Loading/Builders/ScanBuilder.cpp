/*
 * Loads the selected slices of a scan as 8-bit filtered bitmaps and passes them with their table
 * positions to the document object in one call. build() gives the list of slices to a SliceLoader,
 * whose threads read, check and decode them in parallel. The builder's thread takes the results in
 * slice order, so a failure is reported for the earliest failing slice, whichever worker finishes
 * first. Both sides share the SliceLoad entries, guarded by one mutex and a condition variable.
 * initialize() has to run before calculateWorkSize() and build(), since it computes the weight per
 * slice that both use.
 */
#include "Loading/Builders/ScanBuilder.h"

#include "Loading/Builders/internal/FragmentReading.h"
#include "Loading/Builders/internal/WorkSize.h"
#include "Loading/ErrorCodes.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "ProjectSchema/Scan.h"
#include "VekUtility/MemoryStream.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/bitmap/JpegImageCodec.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace Loading {
namespace Builders {

namespace {

const char* const kScanBuilderClassName = "ScanBuilder";
// Loaded slices may differ this much from the spacing of the first two.
constexpr double kSpacingTolerance = 0.0002;
// Bytes before the JPEG stream of a slice fragment; not interpreted.
constexpr std::size_t kSliceHeaderSize = 4;

// A slice must have the scan's frame: a header declaring a huge one would cost seconds and gigabytes before
// the decoding failed, and slices larger than the image size would make a volume of the wrong extent.
void checkSliceFrame(std::string& content, const vek::Size<int, 2>& imageSize)
{
    // Too short for a header: decodeSlice(), called next, throws the error for this case. Exactly
    // four bytes pass, because indexing a string at its size yields the terminator, and the stream
    // is then empty.
    if (content.size() < kSliceHeaderSize)
        return;
    vek::MemoryStream stream(&content[kSliceHeaderSize], content.size() - kSliceHeaderSize);
    const vek::SizePixels frame = vek::JpegImageCodec::ReadFrameSize(stream);
    if (std::int64_t(frame.GetWidth()) != imageSize[0] || std::int64_t(frame.GetHeight()) != imageSize[1])
        throw std::runtime_error("slice image frame is " + std::to_string(frame.GetWidth()) + " x " +
                                 std::to_string(frame.GetHeight()) + " pixels, the scan's image size is " +
                                 std::to_string(imageSize[0]) + " x " + std::to_string(imageSize[1]));
}

std::shared_ptr<vek::IBitmapSource> decodeSlice(std::string& content)
{
    // Without this test the unsigned subtraction below would wrap around to a huge length.
    if (content.size() < kSliceHeaderSize)
        throw std::runtime_error("slice image fragment holds " + std::to_string(content.size()) +
                                 " bytes, fewer than its header");
    vek::MemoryStream stream(&content[kSliceHeaderSize], content.size() - kSliceHeaderSize);
    vek::CachedBitmapSource decoded = vek::JpegImageCodec::Decode(stream);
    // The bitmap takes over the decoded image and gets filterSliceValue() as its filter for the
    // samples.
    return std::make_shared<vek::FilteredBitmap<vek::PixelFormat::UInt8>>(
        vek::FilteredBitmap<vek::PixelFormat::UInt8>::Create(std::move(decoded), &ScanBuilder::filterSliceValue));
}

// One slice to load: whether its stored image has been read and decoded, and why either failed.
struct SliceLoad
{
    std::string name;
    bool read = false;
    bool decoded = false;
    bool readFailed = false;
    bool decodeFailed = false;
    // Message of the failed step, reading or decoding; meaningful when one of the two failure
    // flags is set.
    std::string error;
    // Set when decoding succeeded; build() moves it out.
    std::shared_ptr<vek::IBitmapSource> bitmap;
};

// Reads and decodes the slices on worker threads, each worker taking the next slice in list order, while the
// builder's thread waits for them in that order and reports them as a single thread would. The destructor stops
// the workers after their current slice and waits for them.
class SliceLoader
{
public:
    SliceLoader(const Context& context, std::vector<SliceLoad> slices, const vek::Size<int, 2>& imageSize)
        : m_context(context), m_slices(std::move(slices)), m_imageSize(imageSize)
    {
        // hardware_concurrency() may return 0, hence at least one worker, and never more workers
        // than slices: 8 cores and 3 slices give 3 threads, an empty list gives none.
        const std::size_t workers =
            std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), m_slices.size());
        // When starting a thread throws, the destructor does not run for the half-built object,
        // and destroying a joinable std::thread ends the process. The threads already started are
        // therefore joined here first.
        try {
            for (std::size_t worker = 0; worker < workers; ++worker)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }

    ~SliceLoader() { stopAndJoin(); }

    SliceLoader(const SliceLoader&) = delete;
    SliceLoader& operator=(const SliceLoader&) = delete;

    // The slice once its reading (SliceLoad::read) or its decoding (SliceLoad::decoded) has ended.
    SliceLoad& waitUntil(std::size_t slice, bool SliceLoad::*ended)
    {
        // The reference stays valid after the lock is released because the list never changes its
        // size. After waiting for the read flag, use just readFailed and, when it is set, the
        // error: the worker may still be writing the decoding results.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_slices[slice].*ended; });
        return m_slices[slice];
    }

private:
    void work()
    {
        for (;;) {
            // The atomic increment gives each slice to exactly one worker. A worker ends when the
            // counter has passed the list or a stop was requested.
            const std::size_t slice = m_next.fetch_add(1);
            if (slice >= m_slices.size() || m_stopping.load())
                return;
            std::string content;
            std::string error;
            bool failed = false;
            try {
                // Runs without the lock, so the workers read in parallel; the name is set before
                // the threads start and is not changed afterwards.
                content = internal::readFragment(m_context, m_slices[slice].name);
            } catch (const std::exception& readError) {
                error = readError.what();
                failed = true;
            }
            {
                // The flags change under the mutex that waitUntil() holds while testing them, so a
                // notification cannot slip in between its test and its sleep.
                std::lock_guard<std::mutex> lock(m_mutex);
                SliceLoad& load = m_slices[slice];
                load.read = true;
                load.readFailed = failed;
                load.error = std::move(error);
                // A slice that cannot be read is not decoded either.
                load.decoded = failed;
            }
            m_changed.notify_all();
            if (failed)
                continue;
            std::shared_ptr<vek::IBitmapSource> bitmap;
            try {
                // The frame check comes first, so an image of the wrong size is rejected before it
                // is decoded.
                checkSliceFrame(content, m_imageSize);
                bitmap = decodeSlice(content);
            } catch (const std::exception& decodeError) {
                error = decodeError.what();
                failed = true;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                SliceLoad& load = m_slices[slice];
                load.decoded = true;
                load.decodeFailed = failed;
                load.error = std::move(error);
                load.bitmap = std::move(bitmap);
            }
            m_changed.notify_all();
        }
    }

    void stopAndJoin()
    {
        // Workers look at the flag only between slices, so joining can take as long as the slices
        // now in work.
        m_stopping.store(true);
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    // Held by reference: the context must outlive the loader.
    const Context& m_context;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SliceLoad> m_slices;
    const vek::Size<int, 2> m_imageSize;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};

} // namespace

std::shared_ptr<ScanBuilder> ScanBuilder::create(const std::string& id, std::shared_ptr<Context> context)
{
    return createInitialized<ScanBuilder>(id, std::move(context));
}

ScanBuilder::ScanBuilder(const std::string& id, std::shared_ptr<Context> context)
    : ObjectBuilder(id, std::move(context))
{
}

ScanBuilder::~ScanBuilder() = default;

unsigned char ScanBuilder::filterSliceValue(double value)
{
    // Dividing by 16 and keeping the low byte wraps instead of clamping: 4095 gives 255, 4096
    // gives 256 and so 0, and -16 gives -1 and so 255.
    const double scaled = value * 0.0625;
    // Both bounds are exact in double precision; not-a-number fails the test.
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return 0;
    return static_cast<unsigned char>(static_cast<std::int32_t>(scaled) & 0xFF);
}

void ScanBuilder::setActiveImageIndices(std::set<unsigned long> indices)
{
    // Both calculateWorkSize() and build() read this set without a lock, so set it before either
    // is called.
    m_activeImageIndices = std::move(indices);
}

bool ScanBuilder::initialize()
{
    if (!ObjectBuilder::initialize())
        return false;
    const vantorel::Scan& data = *getDataObject();
    // Added in 64 bits, so two large int sides cannot overflow. A 512 x 512 image gives 1024 * 5 =
    // 5120 units per slice; a sum of zero or less gives 0.
    const std::int64_t sides = std::int64_t(data.ImageSize[0]) + std::int64_t(data.ImageSize[1]);
    m_weight = sides > 0 ? internal::toWorkSize(internal::saturatingMultiply(std::uint64_t(sides), 5)) : 0;
    return true;
}

int ScanBuilder::calculateWorkSize() const
{
    const std::shared_ptr<vantorel::Scan> data = getDataObject();
    const std::uint64_t slices = !m_activeImageIndices.empty() ? m_activeImageIndices.size()
                                 : data                        ? data->SliceImages.size()
                                                               : 0;
    const std::uint64_t weight = std::uint64_t(m_weight);
    // One weight per slice plus one for the final hand-over in build(): 100 slices of weight 5120
    // make 517120 units.
    return internal::toWorkSize(internal::saturatingAdd(internal::saturatingMultiply(slices, weight), weight));
}

bool ScanBuilder::build()
{
    ObjectBuilder::build();
    if (isCanceled())
        return false;
    const vantorel::Scan& data = *getDataObject();
    const std::size_t sliceCount = data.SliceImages.size();
    const std::size_t loadedCount = m_activeImageIndices.empty() ? sliceCount : m_activeImageIndices.size();
    std::vector<std::shared_ptr<vek::IBitmapSource>> bitmaps;
    std::vector<double> positions;
    // Capped at the slice count, because selected indices beyond the list match no slice.
    bitmaps.reserve(std::min(loadedCount, sliceCount));
    positions.reserve(std::min(loadedCount, sliceCount));
    // Reading reports a third, rounded down, and decoding the rest, so no unit is lost: 5120
    // splits into 1706 and 3414.
    const int readWeight = m_weight / 3;
    double referenceSpacing = 0.0;

    // Holds the selected slices only, so its positions differ from the scan's: with indices 2 and
    // 5 selected, entry 0 is slice 2 and entry 1 is slice 5.
    std::vector<SliceLoad> loads;
    for (std::size_t index = 0; index < sliceCount; ++index) {
        if (m_activeImageIndices.empty() || m_activeImageIndices.count(index) != 0) {
            loads.emplace_back();
            loads.back().name = data.SliceImages[index].ImageId.GetValue();
        }
    }
    // The workers run ahead; progress, cancellation and failures follow the slices one after another.
    SliceLoader loader(*getContext(), std::move(loads), data.ImageSize);
    // Position in the loader's list. It advances once per selected slice, so the test below has to
    // select the same slices as the loop above.
    std::size_t loaded = 0;
    for (std::size_t index = 0; index < sliceCount; ++index) {
        if (!m_activeImageIndices.empty() && m_activeImageIndices.count(index) == 0) {
            LOGGER_DEBUG(kScanBuilderClassName, "skipping image " << index);
            continue;
        }
        const vantorel::SliceImage& slice = data.SliceImages[index];
        const std::size_t load = loaded++;
        // Each early return from this loop destroys the loader, which stops and joins its workers.
        if (const SliceLoad& read = loader.waitUntil(load, &SliceLoad::read); read.readFailed) {
            LOGGER_WARN(kScanBuilderClassName, "failed to read compressed image: " << read.error);
            return false;
        }
        advanceProgress(std::uint64_t(readWeight));
        if (isCanceled())
            return false;
        SliceLoad& decoded = loader.waitUntil(load, &SliceLoad::decoded);
        if (decoded.decodeFailed) {
            LOGGER_WARN(kScanBuilderClassName, "failed to decompress image: " << decoded.error);
            return false;
        }
        // The worker has finished with this slice once decoding has ended, so its bitmap can be
        // moved out without the lock.
        bitmaps.push_back(std::move(decoded.bitmap));
        advanceProgress(std::uint64_t(m_weight - readWeight));
        if (isCanceled())
            return false;

        const double position = slice.TablePosition;
        // The second loaded slice sets the reference and later ones are compared with it, not with
        // their predecessor's spacing, so small deviations cannot add up. Positions 0, 1, 3 fail,
        // since 2 differs from 1; this also happens when the selection leaves out a slice of an
        // even scan.
        if (positions.size() == 1) {
            referenceSpacing = std::abs(position - positions.back());
        } else if (positions.size() > 1) {
            const double spacing = std::abs(position - positions.back());
            if (std::abs(referenceSpacing - spacing) > kSpacingTolerance) {
                LOGGER_WARN(kScanBuilderClassName, "variable slice distance detected.");
                // Unlike the read and decode failures above, which are just logged, this one also
                // sets an error code.
                getContext()->progress->setErrorCode(ErrorCodes::VariableSliceDistance);
                return false;
            }
        }
        positions.push_back(position);
    }

    if (!getDomObject()->setActiveImages(bitmaps, positions))
        return false;
    // The extra weight that calculateWorkSize() added to the slices' share.
    advanceProgress(std::uint64_t(m_weight));
    return true;
}

} // namespace Builders
} // namespace Loading
