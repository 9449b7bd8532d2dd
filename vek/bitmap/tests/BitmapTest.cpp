/*
 * Checks how bitmap sources measure, own and write their pixels. Most tests build a source over a
 * handful of bytes, then compare what it writes, or the exact text of the exception it throws,
 * with values worked out by hand. Two rules run through them: a row may be followed by padding but
 * the last row needs none, and a buffer is released once, when its last holder goes. The helpers
 * supply a shared padded bitmap, a way to capture written bytes and a deleter that counts its
 * calls.
 */
#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vek;

namespace {

// One past the last valid value: the format loop in the first test covers 0 to 8. A tenth format
// would make this value valid and the tests for the invalid case would fail.
const PixelFormat InvalidFormat = static_cast<PixelFormat>(9);

// The message is compared in full, so rewording an exception in the library breaks the tests that
// use this. An exception of an unrelated type is not caught here and leaves the helper, so the
// test framework reports it instead.
template <typename Exception, typename Function> void ExpectThrowWithMessage(Function&& i_function, const char* i_what)
{
    try {
        i_function();
        ADD_FAILURE() << "expected an exception: " << i_what;
    } catch (const Exception& e) {
        EXPECT_STREQ(i_what, e.what());
    }
}

// A 3 x 2 UInt8 bitmap stored with stride 4: rows 1 2 3 and 4 5 6, padding byte 99.
CachedBitmapSource PaddedBitmap()
{
    // Seven bytes are enough for two rows at stride 4: 4 for the first row with its padding, 3 for
    // the last without.
    return CachedBitmapSource::Create(PixelFormat::UInt8, std::vector<char>{1, 2, 3, 99, 4, 5, 6}, SizePixels(3, 2), 4);
}

std::string Written(IBitmapSource const& i_bitmap, unsigned long i_row_stride)
{
    std::ostringstream stream;
    i_bitmap.WritePixels(stream, i_row_stride);
    return stream.str();
}

// Counts the calls of the deleters made from it.
struct DeleterCount
{
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::function<void(const char*)> Deleter() const
    {
        // The lambda holds its own share of the counter, so a deleter may run after this object is
        // gone and still count safely. It frees nothing, which lets the tests pass arrays on the
        // stack or null as the buffer.
        auto counter = calls;
        return [counter](const char*) { ++*counter; };
    }
};

} // namespace

TEST(PixelFormat, BufferLengths)
{
    struct Case
    {
        PixelFormat format;
        unsigned long stride;
        SizePixels size;
        unsigned long expected;
    };
    // The expected length is stride * (height - 1) plus the bytes of one row. For Int32 at 4 x 3
    // and stride 20 that is 20 * 2 + 16 = 56. With a single row the stride drops out, so Int16 at
    // 5 x 1 needs 10 bytes despite a stride of 1000, and with no rows the length is 0.
    const Case cases[] = {
        {PixelFormat::UInt8, 4, SizePixels(3, 2), 7},    {PixelFormat::UInt8, 100, SizePixels(3, 0), 0},
        {PixelFormat::Double, 0, SizePixels(0, 0), 0},   {PixelFormat::Int16, 1000, SizePixels(5, 1), 10},
        {PixelFormat::Double, 24, SizePixels(3, 4), 96}, {PixelFormat::Int32, 20, SizePixels(4, 3), 56},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, MinBitmapBufferLength(c.format, c.stride, c.size));
    }
    // Indexed by the numeric value of the format, so the entries must follow the order of the
    // enumeration.
    const unsigned long bytesPerPixel[] = {1, 1, 2, 2, 2, 4, 4, 4, 8};
    for (unsigned format = 0; format < 9; ++format) {
        EXPECT_EQ(bytesPerPixel[format] * 7, MinBitmapRowStride(static_cast<PixelFormat>(format), 7));
        EXPECT_EQ(bytesPerPixel[format] * 21,
                  MinBitmapBufferLength(static_cast<PixelFormat>(format), SizePixels(7, 3)));
    }
    const char* message = "Invalid value for PixelFormat or incomplete switch!";
    ExpectThrowWithMessage<std::invalid_argument>([] { MinBitmapRowStride(InvalidFormat, 1); }, message);
    ExpectThrowWithMessage<std::invalid_argument>([] { MinBitmapBufferLength(InvalidFormat, SizePixels(1, 1)); },
                                                  message);
    // The overload with an explicit stride has to refuse the format too, not only the one that
    // derives the stride.
    ExpectThrowWithMessage<std::invalid_argument>([] { MinBitmapBufferLength(InvalidFormat, 1, SizePixels(1, 1)); },
                                                  message);
}

TEST(CachedBitmapSource, WritesRowsAtTheRequestedStride)
{
    const CachedBitmapSource bitmap = PaddedBitmap();
    // A stride wider than the source's own fills the gap with zeros, and nothing follows the last
    // row: 5 + 3 = 8 bytes.
    EXPECT_EQ(std::string({1, 2, 3, 0, 0, 4, 5, 6}), Written(bitmap, 5));
    // At the source's own stride the stored padding byte, 99, comes out as it is instead of being
    // zeroed.
    EXPECT_EQ(std::string({1, 2, 3, 99, 4, 5, 6}), Written(bitmap, 4));
    EXPECT_EQ(std::string({1, 2, 3, 4, 5, 6}), Written(bitmap, 3));
    std::ostringstream packed;
    bitmap.WritePixels(packed);
    EXPECT_EQ(std::string({1, 2, 3, 4, 5, 6}), packed.str());
    ExpectThrowWithMessage<std::invalid_argument>([&] { Written(bitmap, 2); },
                                                  "i_row_stride is less than the size in bytes of a single row.");
}

TEST(CachedBitmapSource, WritesIntoCallerBuffers)
{
    const CachedBitmapSource bitmap = PaddedBitmap();
    // One byte more than needed: the byte after the last row stays untouched, padding is zeroed.
    std::vector<char> buffer(9, 42);
    // Two rows at stride 5 need 5 + 3 = 8 bytes, so a size of 8 is the smallest accepted and 7 is
    // refused below.
    bitmap.WritePixels(buffer.data(), 8, 5);
    EXPECT_EQ(std::vector<char>({1, 2, 3, 0, 0, 4, 5, 6, 42}), buffer);

    std::vector<char> packed(6, 42);
    bitmap.WritePixels(packed.data(), 6);
    EXPECT_EQ(std::vector<char>({1, 2, 3, 4, 5, 6}), packed);

    ExpectThrowWithMessage<std::invalid_argument>([&] { bitmap.WritePixels(buffer.data(), 7, 5); },
                                                  "i_buffer_size is not enough to store all pixel data.");
    // Stride 1 is too short as well, so the message also pins that the null check comes first.
    ExpectThrowWithMessage<std::invalid_argument>([&] { bitmap.WritePixels(nullptr, 100, 1); },
                                                  "iop_output_buffer cannot be nullptr.");
    // The size given is larger than the real buffer of 9 bytes, so the stride must be refused
    // before anything is written.
    ExpectThrowWithMessage<std::invalid_argument>([&] { bitmap.WritePixels(buffer.data(), 100, 2); },
                                                  "i_row_stride is less than the size in bytes of a single row.");
}

TEST(CachedBitmapSource, ConstructorChecksItsArguments)
{
    DeleterCount count;
    // A null buffer is accepted when no bytes are needed: no width at stride 0, or no rows at any
    // stride.
    EXPECT_NO_THROW(CachedBitmapSource(PixelFormat::UInt8, nullptr, count.Deleter(), SizePixels(0, 5), 0));
    EXPECT_NO_THROW(CachedBitmapSource(PixelFormat::UInt8, nullptr, count.Deleter(), SizePixels(5, 0), 5));
    // The deleter also runs for a null buffer.
    EXPECT_EQ(2, *count.calls);

    const char pixels[25] = {};
    // A width of zero is not enough to count as empty here. At stride 5 the rows before the last
    // still take up space, 5 * 4 = 20 bytes for 0 x 5 and 5 bytes for 0 x 2, so a null buffer is
    // refused.
    for (const SizePixels& size : {SizePixels(5, 5), SizePixels(0, 5), SizePixels(0, 2)}) {
        SCOPED_TRACE(::testing::Message() << size.GetWidth() << " x " << size.GetHeight());
        ExpectThrowWithMessage<std::invalid_argument>(
            [&] { CachedBitmapSource(PixelFormat::UInt8, nullptr, count.Deleter(), size, 5); },
            "Bitmap must be empty if ip_buffer is null.");
    }
    ExpectThrowWithMessage<std::invalid_argument>(
        [&] { CachedBitmapSource(PixelFormat::UInt8, pixels, nullptr, SizePixels(5, 5), 5); },
        "i_deleter must be callable.");
    *count.calls = 0;
    // The count was reset so that only this refusal is measured. Three Int16 samples take 6 bytes,
    // one more than the stride of 5.
    ExpectThrowWithMessage<std::invalid_argument>(
        [&] { CachedBitmapSource(PixelFormat::Int16, pixels, count.Deleter(), SizePixels(3, 2), 5); },
        "Row stride is too short.");
    // The refused buffer was adopted already, so it is released.
    EXPECT_EQ(1, *count.calls);
}

TEST(CachedBitmapSource, DeleterRunsOnceWhenTheLastCopyGoes)
{
    DeleterCount count;
    const char pixels[6] = {1, 2, 3, 4, 5, 6};
    {
        // The block ends the life of each holder before the final count is read. Inside it the
        // pixels are shared by copying, moving, wrapping in a typed bitmap and assigning, and none
        // of these may run the deleter.
        CachedBitmapSource original(PixelFormat::UInt8, pixels, count.Deleter(), SizePixels(3, 2), 3);
        CachedBitmapSource copy(original);
        EXPECT_EQ(original.GetBuffer(), copy.GetBuffer());
        CachedBitmapSource moved(std::move(original));
        Bitmap<PixelFormat::UInt8> typed(copy);
        CachedBitmapSource assigned = CachedBitmapSource::CreateEmpty(PixelFormat::UInt8);
        assigned = moved;
        EXPECT_EQ(0, *count.calls);

        // A moved-from bitmap keeps its format but is otherwise empty, and it can still be queried
        // and written.
        EXPECT_EQ(PixelFormat::UInt8, original.GetPixelFormat());
        EXPECT_EQ(0u, original.GetSize().GetWidth());
        EXPECT_EQ(0u, original.GetSize().GetHeight());
        EXPECT_EQ(0u, original.GetRowStride());
        EXPECT_EQ(nullptr, original.GetBuffer());
        EXPECT_EQ("", Written(original, 0));
        EXPECT_EQ(pixels, moved.GetBuffer());
    }
    EXPECT_EQ(1, *count.calls);
}

TEST(CachedBitmapSource, EmptyBitmapWritesNothing)
{
    const CachedBitmapSource empty = CachedBitmapSource::CreateEmpty(PixelFormat::Float);
    EXPECT_EQ(PixelFormat::Float, empty.GetPixelFormat());
    EXPECT_EQ(0u, empty.GetSize().GetWidth());
    EXPECT_EQ(0u, empty.GetSize().GetHeight());
    EXPECT_EQ(0u, empty.GetRowStride());
    EXPECT_EQ(0u, empty.GetBufferSize());
    EXPECT_EQ("", Written(empty, 0));
    // Copying an empty source must work too and gives an empty buffer.
    EXPECT_EQ(0u, CachedBitmapSource::Create(empty).GetBufferSize());
}

TEST(CachedBitmapSource, CopyOfASourceIsPackedAndShareNothing)
{
    const CachedBitmapSource padded = PaddedBitmap();
    const CachedBitmapSource copy = CachedBitmapSource::Create(padded);
    // The copy drops the padding: stride 4 becomes 3 and 7 bytes become 6.
    EXPECT_EQ(3u, copy.GetRowStride());
    EXPECT_EQ(6u, copy.GetBufferSize());
    EXPECT_NE(padded.GetBuffer(), copy.GetBuffer());
    EXPECT_EQ(std::string({1, 2, 3, 4, 5, 6}), std::string(copy.GetBuffer(), 6));
}

TEST(CachedBitmapSource, FactoriesRefuseShortBuffers)
{
    const char* message = "Buffer is smaller than the requested bitmap size.";
    // Each buffer is just short of its need: 11 doubles for 12 pixels, 6 bytes where 4 + 3 = 7 are
    // needed, and 5 shorts, or 10 bytes, where 6 + 6 = 12 are needed.
    ExpectThrowWithMessage<std::invalid_argument>(
        [] { CachedBitmapSource::Create<PixelFormat::Double>(std::vector<double>(11), SizePixels(3, 4)); }, message);
    ExpectThrowWithMessage<std::invalid_argument>(
        [] { CachedBitmapSource::Create(PixelFormat::UInt8, std::vector<char>(6), SizePixels(3, 2), 4); }, message);
    ExpectThrowWithMessage<std::invalid_argument>(
        [] { CachedBitmapSource::Create<short>(PixelFormat::Int16, std::vector<short>(5), SizePixels(3, 2), 6); },
        message);

    // Without a stride argument the rows are taken as packed, 3 * 8 = 24 bytes each.
    const CachedBitmapSource exact =
        CachedBitmapSource::Create<PixelFormat::Double>(std::vector<double>(12, 0.5), SizePixels(3, 4));
    EXPECT_EQ(24u, exact.GetRowStride());
    EXPECT_EQ(PixelFormat::Double, exact.GetPixelFormat());
    EXPECT_NO_THROW(CachedBitmapSource::Create(PixelFormat::UInt8, std::vector<char>(7), SizePixels(3, 2), 4));
}

TEST(CachedBitmapSource, ContainerLivesAsLongAsTheBitmap)
{
    using Container = std::shared_ptr<std::vector<char>>;
    const std::function<const char*(Container const&)> provider = [](Container const& i_container) {
        return i_container->data();
    };
    auto pixels = std::make_shared<std::vector<char>>(std::vector<char>{7, 8, 9, 10});
    // The weak pointer observes the container without keeping it alive. Once the pixels are moved
    // into the bitmap, expiry shows exactly when the bitmap lets go.
    std::weak_ptr<std::vector<char>> watch = pixels;
    {
        const CachedBitmapSource bitmap =
            CachedBitmapSource::Create<Container>(PixelFormat::UInt8, std::move(pixels), provider, SizePixels(2, 2), 2);
        EXPECT_FALSE(watch.expired());
        // The same address means that the bitmap uses the container's own memory and not a copy.
        EXPECT_EQ(watch.lock()->data(), bitmap.GetBuffer());
    }
    EXPECT_TRUE(watch.expired());

    auto refused = std::make_shared<std::vector<char>>(4);
    watch = refused;
    // Two UInt16 samples need 4 bytes a row, so stride 2 is refused. The container was handed over
    // by then and must be freed with the failed call, not leaked.
    EXPECT_THROW(
        CachedBitmapSource::Create<Container>(PixelFormat::UInt16, std::move(refused), provider, SizePixels(2, 2), 2),
        std::invalid_argument);
    EXPECT_TRUE(watch.expired());

    ExpectThrowWithMessage<std::invalid_argument>(
        [] { CachedBitmapSource::Create<Container>(PixelFormat::UInt8, Container(), nullptr, SizePixels(1, 1), 1); },
        "i_pixels_provider is not callable.");
}

TEST(Bitmap, ReadsTypedPixelsAtTheRowStride)
{
    // Each row has 6 bytes of samples and 4 of padding. A reader that ignored the stride would
    // take the second row from the padding.
    std::vector<char> bytes(2 * 10, 0);
    // Negative values and values above 255 show that both bytes and the sign of a sample survive.
    const short values[2][3] = {{-1, 2, 300}, {4, -5, 32767}};
    for (int row = 0; row < 2; ++row) {
        std::memcpy(bytes.data() + row * 10, values[row], sizeof(values[row]));
    }
    const Bitmap<PixelFormat::Int16> bitmap(
        CachedBitmapSource::Create(PixelFormat::Int16, bytes, SizePixels(3, 2), 10));
    EXPECT_EQ(PixelFormat::Int16, bitmap.GetPixelFormat());
    for (unsigned long row = 0; row < 2; ++row) {
        for (unsigned long column = 0; column < 3; ++column) {
            EXPECT_EQ(values[row][column], bitmap.GetPixel(row, column));
        }
    }
    std::ostringstream packed;
    bitmap.WritePixels(packed);
    EXPECT_EQ(12u, packed.str().size());

    // Both indices are out of range, and the row is the one reported.
    ExpectThrowWithMessage<std::out_of_range>([&] { bitmap.GetPixel(2, 3); },
                                              "i_row is equal or larger than image height.");
    ExpectThrowWithMessage<std::out_of_range>([&] { bitmap.GetPixel(1, 3); },
                                              "i_column is equal or larger than image width.");
    ExpectThrowWithMessage<std::invalid_argument>(
        [&] {
            // Int16 and UInt16 samples have the same size, so the refusal has to come from
            // comparing the formats, not the buffer lengths.
            Bitmap<PixelFormat::UInt16> wrong(CachedBitmapSource::Create(PixelFormat::Int16, bytes, SizePixels(3, 2)));
        },
        "Cached bitmap source has different pixel format.");
}
