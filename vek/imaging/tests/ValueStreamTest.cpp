/*
 * Tests the way from a volume's raw bytes to typed values. A BinaryStreamValueReader turns the
 * bytes into chunks of values, a ValueStream hands those chunks out in whatever amounts the caller
 * asks for until its count is reached, and ReadVoxels sets up such a stream on a volume, in the
 * volume's own type or as doubles. The cases concentrate on the borders: the last chunk, requests
 * beyond the end, streams that are too short and formats that do not match.
 */
#include "vek/imaging/ValueStream.h"
#include "VekUtility/MemoryStreamBuffer.h"
#include "vek/imaging/DenseVolume.h"
#include "vek/imaging/IDenseVolumeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace vek;

namespace {

template <typename Exception, typename Function>
void ValueStreamExpectThrowWith(Function&& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const Exception& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

// A source over caller-given bytes, which may be fewer than its size asks for.
class BytesVolume : public IDenseVolumeSource
{
public:
    BytesVolume(PixelFormat i_format, SizeVoxels const& i_size, std::string i_bytes)
        : IDenseVolumeSource(i_size), m_format(i_format), m_bytes(std::move(i_bytes))
    {
    }

    PixelFormat GetVoxelFormat() const override { return m_format; }
    VoxelStream GetVoxelStream_() const override
    {
        // The cast is needed because m_bytes is const inside this const method while the buffer
        // takes a pointer to mutable characters.
        return VoxelStream(std::make_unique<MemoryStreamBuffer>(const_cast<char*>(m_bytes.data()), m_bytes.size()));
    }

private:
    PixelFormat m_format;
    std::string m_bytes;
};

// Value i stands at position i, so a lost or shifted value is visible. Up to 65536 values fit
// without wrapping.
std::vector<unsigned short> Iota16(std::size_t i_count)
{
    std::vector<unsigned short> values(i_count);
    std::iota(values.begin(), values.end(), 0);
    return values;
}

} // namespace

TEST(ValueStream, ReadsInChunksOf512)
{
    const DenseVolume<PixelFormat::UInt16> volume(Iota16(1000), SizeVoxels(10, 10, 10));
    internal::BinaryStreamValueReader<unsigned short, unsigned short> same(volume.GetVoxelStream_());
    internal::BinaryStreamValueReader<unsigned short, double> converting(volume.GetVoxelStream_());
    std::vector<unsigned short> chunk;
    std::vector<double> doubles;
    // 1000 values arrive as 512 and then the remaining 488; an empty chunk marks the end. Both
    // readers must agree, since the chunk size counts values and not converted bytes.
    for (std::size_t expected : {512u, 488u, 0u}) {
        same(chunk);
        converting(doubles);
        EXPECT_EQ(expected, chunk.size());
        EXPECT_EQ(expected, doubles.size());
    }

    ValueStream<unsigned short> stream = volume.ReadVoxels<PixelFormat::UInt16>();
    // One more than the stream holds: Read returns the number delivered instead of failing. The
    // extra element is then removed before the comparison.
    std::vector<unsigned short> values(1001);
    EXPECT_EQ(1000u, stream.Read(values.data(), 1001));
    values.pop_back();
    EXPECT_EQ(Iota16(1000), values);
    EXPECT_EQ(0u, stream.Read(values.data(), 1));
}

TEST(ValueStream, DeliversExactlyItsCount)
{
    // The source offers 512 values per call but the stream's count is 6, so the reads give 2, then
    // 4, then 0. The surplus is dropped, and a single source call shows that the stream does not
    // ask again once its count is reached.
    std::size_t calls = 0;
    ValueStream<int> stream(
        [&calls](std::vector<int>& o_values) {
            ++calls;
            o_values.assign(512, 7);
        },
        6);
    int values[10] = {};
    EXPECT_EQ(2u, stream.Read(values, 2));
    EXPECT_EQ(4u, stream.Read(values, 10));
    EXPECT_EQ(0u, stream.Read(values, 10));
    EXPECT_EQ(1u, calls);

    ValueStream<int> empty([](std::vector<int>& o_values) { o_values.clear(); }, 0);
    EXPECT_EQ(0u, empty.Read(values, 10));
}

TEST(ValueStream, StreamThatEndsEarlyFailsWhenTheValueIsDue)
{
    const std::vector<unsigned short> values = Iota16(700);
    std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * 2);
    // Leaves 1399 bytes: 699 whole values and half of the last one. The gap lies in the second
    // chunk, whose 187 complete values must still be delivered; the error may appear only when
    // value 700 is requested.
    bytes.pop_back();
    const BytesVolume volume(PixelFormat::UInt16, SizeVoxels(700, 1, 1), bytes);
    for (bool asDouble : {false, true}) {
        std::vector<double> doubles(700);
        std::vector<unsigned short> raw(700);
        if (asDouble) {
            ValueStream<double> stream = volume.ReadVoxels();
            EXPECT_EQ(699u, stream.Read(doubles.data(), 699));
            ValueStreamExpectThrowWith<std::runtime_error>([&] { stream.Read(doubles.data(), 1); },
                                                           "Unexpected end-of-stream");
        } else {
            ValueStream<unsigned short> stream = volume.ReadVoxels<PixelFormat::UInt16>();
            EXPECT_EQ(699u, stream.Read(raw.data(), 699));
            ValueStreamExpectThrowWith<std::runtime_error>([&] { stream.Read(raw.data(), 1); },
                                                           "Unexpected end-of-stream");
        }
    }
}

TEST(IDenseVolumeSource, ReadsVoxelsAsDoublesOrInTheirOwnType)
{
    // Covers the whole range of unsigned short, so values above 32767 would come out negative if
    // they were converted as signed.
    const DenseVolume<PixelFormat::UInt16> volume(Iota16(65536), SizeVoxels(256, 256, 1));
    ValueStreamExpectThrowWith<std::domain_error>(
        [&] { volume.ReadVoxels<PixelFormat::Int16>(); },
        "Requested value format is not Double and does not match volume source's format");
    ValueStream<double> stream = volume.ReadVoxels();
    std::vector<double> values(65536);
    EXPECT_EQ(65536u, stream.Read(values.data(), 65536));
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(double(i), values[i]);
    }

    // A double represents these floats exactly, so they are compared without tolerance. The
    // expected value is written as double(1e30f) because the float nearest to 1e30 is not the
    // double 1e30.
    const std::vector<float> floats = {-1.5f, 2.25f, 1e30f};
    const DenseVolume<PixelFormat::Float> floatVolume(floats, SizeVoxels(3, 1, 1));
    std::vector<double> converted(3);
    floatVolume.ReadVoxels().Read(converted.data(), 3);
    EXPECT_EQ(std::vector<double>({-1.5, 2.25, double(1e30f)}), converted);

    const DenseVolume<PixelFormat::Double> doubleVolume({0.125, -7.0}, SizeVoxels(1, 2, 1));
    std::vector<double> same(2);
    doubleVolume.ReadVoxels<PixelFormat::Double>().Read(same.data(), 2);
    EXPECT_EQ(std::vector<double>({0.125, -7.0}), same);

    // The format is forced by a cast, and ReadVoxels must refuse it with an error instead of
    // choosing some conversion.
    const BytesVolume invalid(static_cast<PixelFormat>(9), SizeVoxels(1, 1, 1), "x");
    ValueStreamExpectThrowWith<std::invalid_argument>([&] { invalid.ReadVoxels(); },
                                                      "Invalid value for PixelFormat or incomplete switch!");
}
