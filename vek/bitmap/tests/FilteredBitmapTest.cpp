#include "vek/bitmap/FilteredBitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <gtest/gtest.h>

#include <cstring>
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
        filtered.GetPixel(1, 2);
        ADD_FAILURE() << "a pixel outside was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "i_row is equal or larger than image height.");
    }
}

} // namespace
