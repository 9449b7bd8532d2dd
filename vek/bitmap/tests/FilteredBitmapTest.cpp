/*
 * Checks a bitmap that runs source samples, read as doubles, through a function and hands out the
 * resulting bytes. The tests build small in-memory sources, wrap them with Create, and read single
 * pixels through GetPixel or the whole image through WritePixels. The two paths are held against
 * each other, so a change to one must keep the other in step. Later tests call Create without a
 * function and pin the default mapping, which rounds and clamps floating samples but cuts integer
 * samples to their low byte.
 */
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vek;

namespace {

using Filtered = FilteredBitmap<PixelFormat::UInt8>;

// A 1 x 2 bitmap of the format whose second pixel holds the raw bytes of the value.
template <typename T> CachedBitmapSource TwoPixels(PixelFormat i_format, T i_value)
{
    std::vector<char> bytes(2 * sizeof(T), 0);
    std::memcpy(bytes.data() + sizeof(T), &i_value, sizeof(T));
    return CachedBitmapSource::Create(i_format, bytes, SizePixels(2, 1));
}

double SampleSeen(const CachedBitmapSource& i_source)
{
    // None of the values passed in is -1, so a function that is never called shows up as a
    // mismatch.
    double seen = -1.0;
    const Filtered filtered = Filtered::Create(i_source, [&seen](double i_value) {
        seen = i_value;
        return static_cast<unsigned char>(7);
    });
    EXPECT_EQ(filtered.GetPixel(0, 1), 7);
    return seen;
}

TEST(FilteredBitmap, ReadsEachFormatsSampleAsADouble)
{
    // The values sit where a wrong sample type would show: -100 read as unsigned would be 156, 200
    // read as signed would be -56, and 4294967295 does not fit a signed 32-bit integer.
    EXPECT_EQ(SampleSeen(TwoPixels<signed char>(PixelFormat::Int8, -100)), -100.0);
    EXPECT_EQ(SampleSeen(TwoPixels<unsigned char>(PixelFormat::UInt8, 200)), 200.0);
    EXPECT_EQ(SampleSeen(TwoPixels<unsigned short>(PixelFormat::UInt12, 4095)), 4095.0);
    EXPECT_EQ(SampleSeen(TwoPixels<short>(PixelFormat::Int16, -32)), -32.0);
    EXPECT_EQ(SampleSeen(TwoPixels<unsigned short>(PixelFormat::UInt16, 65535)), 65535.0);
    EXPECT_EQ(SampleSeen(TwoPixels<int>(PixelFormat::Int32, -70000)), -70000.0);
    EXPECT_EQ(SampleSeen(TwoPixels<unsigned int>(PixelFormat::UInt32, 4294967295u)), 4294967295.0);
    EXPECT_EQ(SampleSeen(TwoPixels<float>(PixelFormat::Float, 0.5f)), 0.5);
    EXPECT_EQ(SampleSeen(TwoPixels<double>(PixelFormat::Double, 1e12)), 1e12);
}

TEST(FilteredBitmap, IsAnEightBitBitmapOfTheSourcesSize)
{
    const Filtered filtered =
        Filtered::Create(TwoPixels<short>(PixelFormat::Int16, 3), [](double) { return static_cast<unsigned char>(0); });
    EXPECT_EQ(filtered.GetPixelFormat(), PixelFormat::UInt8);
    EXPECT_EQ(filtered.GetSize().GetWidth(), 2u);
    EXPECT_EQ(filtered.GetSize().GetHeight(), 1u);
}

TEST(FilteredBitmap, WritesRowsWithZeroFillBetweenThemOnly)
{
    const CachedBitmapSource source =
        CachedBitmapSource::Create(PixelFormat::UInt8, std::vector<char>{1, 2, 3, 4, 5, 6}, SizePixels(3, 2));
    const Filtered doubled =
        Filtered::Create(source, [](double i_value) { return static_cast<unsigned char>(2 * i_value); });
    std::ostringstream stream;
    // A stride of 4 leaves one zero byte after the first 3-pixel row and none after the last, so 3
    // + 1 + 3 = 7 bytes come out. The expected string needs its explicit length because it
    // contains a zero byte.
    doubled.WritePixels(stream, 4);
    EXPECT_EQ(stream.str(), std::string("\x02\x04\x06\x00\x08\x0a\x0c", 7));

    std::ostringstream packed;
    doubled.WritePixels(packed, 3);
    EXPECT_EQ(packed.str(), std::string("\x02\x04\x06\x08\x0a\x0c", 6));
}

TEST(FilteredBitmap, RefusesAnEmptyTransferFunctionAndPixelsOutside)
{
    const CachedBitmapSource source = TwoPixels<unsigned char>(PixelFormat::UInt8, 1);
    try {
        Filtered(source, nullptr);
        ADD_FAILURE() << "an empty transfer function was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "i_transfer_function is not callable.");
    }
    const Filtered filtered = Filtered::Create(source, [](double) { return static_cast<unsigned char>(0); });
    try {
        // Row 1 and column 2 are both one past the end of this image; the message shows that the
        // row is checked first.
        filtered.GetPixel(1, 2);
        ADD_FAILURE() << "a pixel outside was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "i_row is equal or larger than image height.");
    }
}

} // namespace

// Whole images are written a row at a time; they must hold what reading every pixel gives, through streams and
// buffers alike, padding included.
TEST(FilteredBitmap, WrittenImagesHoldEveryPixelRead)
{
    const SizePixels size(7, 5);
    const auto transfer = [](double i_value) {
        // Going through long keeps the conversion defined for negative and large products, which a
        // direct cast to unsigned char would not. A sample of -1518 gives -561.66, cut to -561,
        // whose low byte is 207.
        return static_cast<unsigned char>(static_cast<long>(i_value * 0.37) & 0xFF);
    };
    std::vector<CachedBitmapSource> sources;
    std::vector<short> shorts(size.GetNbPixels());
    std::vector<float> floats(size.GetNbPixels());
    std::vector<unsigned short> twelve(size.GetNbPixels());
    for (std::size_t i = 0; i < shorts.size(); ++i) {
        // The remainder is unsigned, so it is made an int before 2500 is taken off; otherwise
        // small remainders would wrap round. For i = 6, 5982 % 5000 = 982 gives -1518.
        shorts[i] = static_cast<short>(int(i * 997 % 5000) - 2500);
        floats[i] = static_cast<float>(i) * 13.25f - 100.0f;
        twelve[i] = static_cast<unsigned short>(i * 331 % 4096);
    }
    sources.push_back(CachedBitmapSource::Create<PixelFormat::Int16>(shorts, size));
    sources.push_back(CachedBitmapSource::Create<PixelFormat::Float>(floats, size));
    sources.push_back(CachedBitmapSource::Create<PixelFormat::UInt12>(twelve, size));
    for (const CachedBitmapSource& source : sources) {
        SCOPED_TRACE(static_cast<int>(source.GetPixelFormat()));
        const Filtered filtered = Filtered::Create(source, transfer);
        // Stride 7 is packed; stride 10 adds three zeros after each row but the last, giving 5 * 7
        // + 4 * 3 = 47 bytes.
        for (unsigned long stride : {7ul, 10ul}) {
            std::string expected;
            for (unsigned long row = 0; row < size.GetHeight(); ++row) {
                for (unsigned long column = 0; column < size.GetWidth(); ++column)
                    expected.push_back(static_cast<char>(filtered.GetPixel(row, column)));
                if (row + 1 < size.GetHeight())
                    expected.append(stride - size.GetWidth(), '\0');
            }
            std::ostringstream stream;
            filtered.WritePixels(stream, stride);
            EXPECT_EQ(expected, stream.str());
            // Sized to the exact output, without padding for the last row, and filled with a
            // non-zero byte so that padding the writer leaves untouched is noticed.
            std::string buffer(expected.size(), '\x55');
            filtered.WritePixels(&buffer[0], buffer.size(), stride);
            EXPECT_EQ(expected, buffer);
        }
    }
}

// A transfer function that throws leaves the pixels before the failing one written, as a pixel-by-pixel write
// would, and its exception reaches the caller.
TEST(FilteredBitmap, ThrowingTransferLeavesThePixelsBeforeIt)
{
    const CachedBitmapSource source =
        CachedBitmapSource::Create(PixelFormat::UInt8, std::vector<char>{1, 2, 3, 4, 5, 6}, SizePixels(3, 2));
    const Filtered failing = Filtered::Create(source, [](double i_value) {
        // The 5 is the second pixel of the second row, so the failure comes in the middle of a
        // row: 1 to 4 must be out and the last two buffer bytes still 0x55.
        if (i_value == 5)
            throw std::runtime_error("no five");
        return static_cast<unsigned char>(i_value);
    });
    std::ostringstream stream;
    EXPECT_THROW(failing.WritePixels(stream, 3), std::runtime_error);
    EXPECT_EQ(stream.str(), std::string("\x01\x02\x03\x04", 4));
    std::string buffer(6, '\x55');
    EXPECT_THROW(failing.WritePixels(&buffer[0], buffer.size(), 3), std::runtime_error);
    EXPECT_EQ(buffer, std::string("\x01\x02\x03\x04\x55\x55", 6));
}

namespace {

// The default transfer of a one-pixel source of the format holding the value.
template <typename T> int DefaultFiltered(PixelFormat i_format, T i_value)
{
    // The value sits in the second pixel, hence column 1. Returning an int makes a mismatch print
    // as a number rather than a character.
    return Filtered::Create(TwoPixels<T>(i_format, i_value)).GetPixel(0, 1);
}

} // namespace

TEST(FilteredBitmap, DefaultTransferRoundsAndSaturatesFloatingSamples)
{
    struct Case
    {
        double value;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Halves go up: 127.5 gives 128 and 0.5 gives 1, where rounding to even would give 0. Finite
    // values are clamped to 0 and 255, but NaN and both infinities give 0, so plus infinity does
    // not saturate as 1e30 does.
    const Case cases[] = {{127.5, 128}, {127.4, 127}, {-0.4, 0}, {-0.5, 0},     {255.4, 255},   {255.6, 255},
                          {-1.2, 0},    {1e30, 255},  {nan, 0},  {infinity, 0}, {-infinity, 0}, {0.5, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DefaultFiltered<double>(PixelFormat::Double, c.value)) << c.value;
        EXPECT_EQ(c.expected, DefaultFiltered<float>(PixelFormat::Float, static_cast<float>(c.value))) << c.value;
    }
}

TEST(FilteredBitmap, DefaultTransferKeepsTheLowByteOfIntegerSamples)
{
    // Integers are cut, not clamped: 0x1234 gives 0x34 rather than 255, and -100 keeps its bit
    // pattern, 256 - 100 = 156.
    EXPECT_EQ(200, DefaultFiltered<unsigned char>(PixelFormat::UInt8, 200));
    EXPECT_EQ(156, DefaultFiltered<signed char>(PixelFormat::Int8, -100));
    EXPECT_EQ(0x34, DefaultFiltered<unsigned short>(PixelFormat::UInt16, 0x1234));
    EXPECT_EQ(0xFF, DefaultFiltered<short>(PixelFormat::Int16, -1));
    EXPECT_EQ(0x78, DefaultFiltered<int>(PixelFormat::Int32, 0x12345678));
    EXPECT_EQ(0xFE, DefaultFiltered<unsigned int>(PixelFormat::UInt32, 0xFFFFFFFEu));
}

TEST(FilteredBitmap, DefaultTransferRefusesAFormatOutsideTheEnumeration)
{
    try {
        Filtered::DefaultTransfer(static_cast<PixelFormat>(42));
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("Invalid value for PixelFormat or incomplete switch!", error.what());
    }
}
