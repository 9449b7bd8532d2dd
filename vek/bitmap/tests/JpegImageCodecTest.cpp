/*
 * Exercises JPEG coding of single-channel bitmaps at 8, 12 and 16 bits in both directions. Sources
 * are generated as a gradient or repeatable noise, encoded into a string and decoded again for
 * comparison. Failure tests alter the string in between: they cut it short, patch its frame
 * header, flip bytes, or take it apart with Split, damage a segment and put it together with
 * Joined. Where decoding must fail, one exception type and one message are expected, whatever is
 * wrong with the stream. GDCM's own decoder serves as a second reference for the decoded bytes.
 */
#include "vek/bitmap/JpegImageCodec.h"
#include "vek/bitmap/internal/JpegCodec.h"

#include <gdcmJPEG8Codec.h>
#include <gdcmJPEGCodec.h>
#include <gdcmTransferSyntax.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vek;

namespace {

// Requires both the type and the exact text of the exception. An exception of another type is not
// caught here and passes to the caller, while a missing one is recorded as a failure without
// ending the test.
template <typename Exception, typename Function>
void JpegImageCodecExpectThrowWithMessage(Function&& i_function, const char* i_what)
{
    try {
        i_function();
        ADD_FAILURE() << "expected an exception: " << i_what;
    } catch (const Exception& e) {
        EXPECT_STREQ(i_what, e.what());
    }
}

// Gradient is smooth and compresses well; Noise gives neighbouring samples nothing in common, so
// predicting one from another fails.
enum class Pattern
{
    Gradient,
    Noise
};

// Samples below 2^bits of a diagonal ramp or of fixed-seed noise.
template <PixelFormat F> CachedBitmapSource Generate(Pattern i_pattern, unsigned i_bits, SizePixels const& i_size)
{
    using Raw = PixelRawTypeT<F>;
    std::vector<Raw> values(i_size.GetNbPixels());
    std::mt19937 random(1234);
    // With i_bits below the format's width the samples stay small: 7 bits in Int8 give at most
    // 127, so none turns negative.
    const unsigned long top = (1ul << i_bits) - 1;
    for (unsigned long row = 0; row < i_size.GetHeight(); ++row) {
        for (unsigned long column = 0; column < i_size.GetWidth(); ++column) {
            // The divisor exceeds the largest row + column by 2, so the ramp stays below top. For
            // 4 x 4 pixels of 8 bits the last one is 6 * 255 / 8 = 191.
            const unsigned long ramp = (row + column) * top / (i_size.GetWidth() + i_size.GetHeight());
            values[row * i_size.GetWidth() + column] =
                static_cast<Raw>(i_pattern == Pattern::Gradient ? ramp : random() & top);
        }
    }
    return CachedBitmapSource::Create<F>(std::move(values), i_size);
}

std::string Encoded(std::function<void(std::ostream&)> const& i_encode)
{
    std::ostringstream stream;
    i_encode(stream);
    return stream.str();
}

CachedBitmapSource Decoded(std::string const& i_bytes)
{
    std::istringstream stream(i_bytes);
    return JpegImageCodec::Decode(stream);
}

// Format and sizes are compared first, which also keeps memcmp within both buffers. Whole buffers
// are compared, row padding included, so images with equal pixels but different strides can count
// as different.
bool SamePixels(CachedBitmapSource const& i_a, CachedBitmapSource const& i_b)
{
    return i_a.GetPixelFormat() == i_b.GetPixelFormat() && i_a.GetSize() == i_b.GetSize() &&
           i_a.GetBufferSize() == i_b.GetBufferSize() &&
           std::memcmp(i_a.GetBuffer(), i_b.GetBuffer(), i_a.GetBufferSize()) == 0;
}

JpegCompressionParameters Quality(int i_quality)
{
    JpegCompressionParameters parameters;
    parameters.SetQuality(i_quality);
    return parameters;
}

std::string Lossless8(CachedBitmapSource const& i_bitmap)
{
    return Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, i_bitmap, Quality(100)); });
}

std::string Lossless12(CachedBitmapSource const& i_bitmap)
{
    return Encoded([&](std::ostream& o) { JpegImageCodec::Encode12(o, i_bitmap, Quality(100)); });
}

std::string Lossless16(CachedBitmapSource const& i_bitmap)
{
    return Encoded([&](std::ostream& o) { JpegImageCodec::Encode16(o, i_bitmap); });
}

// A stream cut into its marker segments up to and with its first scan header, and the coded data after it.
struct Segments
{
    // Each pair is a marker code and its payload, in stream order. The leading 0xFF and the two
    // length bytes are left out, since Joined writes them anew.
    std::vector<std::pair<unsigned char, std::string>> headers;
    std::string codedData;

    // Returns a reference into headers so that callers can edit the payload in place. Only the
    // first segment with the marker is reached; a missing one throws, so that an edit cannot
    // silently do nothing.
    std::string& Payload(unsigned char i_marker)
    {
        for (auto& header : headers) {
            if (header.first == i_marker) {
                return header.second;
            }
        }
        throw std::logic_error("no such segment");
    }

    // Unlike Payload, this affects all segments with the marker, and does nothing when there is
    // none.
    void Remove(unsigned char i_marker)
    {
        headers.erase(
            std::remove_if(headers.begin(), headers.end(), [&](auto const& h) { return h.first == i_marker; }),
            headers.end());
    }
};

Segments Split(std::string const& i_stream)
{
    Segments segments;
    std::size_t position = 2;
    for (;;) {
        const unsigned char marker = static_cast<unsigned char>(i_stream.at(position + 1));
        // The length is big-endian and counts its own two bytes but not the marker. For FF DB 00
        // 43 it is 67: the payload has 65 bytes and the next marker starts 69 bytes on.
        const std::size_t length = (std::size_t(static_cast<unsigned char>(i_stream.at(position + 2))) << 8) |
                                   static_cast<unsigned char>(i_stream.at(position + 3));
        segments.headers.emplace_back(marker, i_stream.substr(position + 4, length - 2));
        position += 2 + length;
        // After the scan header comes coded data without a length, so walking by segments ends
        // here. For a stream with no scan header, the exception from at() ends the loop instead.
        if (marker == 0xDA) {
            segments.codedData = i_stream.substr(position);
            return segments;
        }
    }
}

std::string Joined(Segments const& i_segments)
{
    std::string stream = "\xFF\xD8";
    for (auto const& header : i_segments.headers) {
        // Computed from the present payload, so an edited segment still has a matching length
        // field and the decoder has to notice the damage in the content itself. A 65-byte payload
        // gives 67, written as 00 43.
        const std::size_t length = header.second.size() + 2;
        stream += {char(0xFF), char(header.first), char(length >> 8), char(length & 0xFF)};
        stream += header.second;
    }
    return stream + i_segments.codedData;
}

} // namespace

TEST(JpegCompressionParameters, QualityFrom0To100And100IsLossless)
{
    const JpegCompressionParameters defaults;
    EXPECT_EQ(75, defaults.GetQuality());
    EXPECT_FALSE(defaults.IsLossless());

    JpegCompressionParameters parameters;
    for (int quality : {-1, 101}) {
        JpegImageCodecExpectThrowWithMessage<std::out_of_range>([&] { parameters.SetQuality(quality); },
                                                                "JPEG quality should be between 0 and 100");
    }
    parameters.SetQuality(0);
    EXPECT_FALSE(parameters.IsLossless());
    parameters.SetQuality(100);
    EXPECT_TRUE(parameters.IsLossless());
    EXPECT_EQ(100, parameters.GetQuality());
}

TEST(JpegImageCodec, LosslessRoundTripsAreBitExact)
{
    // A single pixel has no neighbour to predict from, and 37 x 23 has odd sides in both
    // directions.
    for (const SizePixels size : {SizePixels(1, 1), SizePixels(37, 23), SizePixels(128, 96)}) {
        for (const Pattern pattern : {Pattern::Gradient, Pattern::Noise}) {
            SCOPED_TRACE(testing::Message()
                         << size.GetWidth() << "x" << size.GetHeight() << " pattern " << static_cast<int>(pattern));
            const CachedBitmapSource bits8 = Generate<PixelFormat::UInt8>(pattern, 8, size);
            const CachedBitmapSource bits12 = Generate<PixelFormat::UInt12>(pattern, 12, size);
            const CachedBitmapSource bits16 = Generate<PixelFormat::UInt16>(pattern, 16, size);
            EXPECT_TRUE(SamePixels(bits8, Decoded(Lossless8(bits8))));
            EXPECT_TRUE(SamePixels(bits12, Decoded(Lossless12(bits12))));
            EXPECT_TRUE(SamePixels(bits16, Decoded(Lossless16(bits16))));
        }
    }
}

TEST(JpegImageCodec, LossyEightBitStaysCloseToTheSource)
{
    const SizePixels size(256, 192);
    const CachedBitmapSource source = Generate<PixelFormat::UInt8>(Pattern::Gradient, 8, size);
    const std::string lossy =
        Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, source, JpegCompressionParameters()); });
    EXPECT_LT(lossy.size(), Lossless8(source).size());

    const CachedBitmapSource decoded = Decoded(lossy);
    ASSERT_EQ(PixelFormat::UInt8, decoded.GetPixelFormat());
    ASSERT_EQ(size, decoded.GetSize());
    double squaredError = 0.0;
    for (unsigned long i = 0; i < source.GetBufferSize(); ++i) {
        // Converted through unsigned char because char may be signed: samples 127 and 128 would
        // otherwise differ by 255 instead of 1.
        const double difference = double(static_cast<unsigned char>(source.GetBuffer()[i])) -
                                  double(static_cast<unsigned char>(decoded.GetBuffer()[i]));
        squaredError += difference * difference;
    }
    const double meanSquaredError = squaredError / double(source.GetBufferSize());
    // Identical images have no error to divide by and count as infinitely good. The limit of 45 dB
    // below allows a mean squared error of about 2.06, or roughly 1.4 grey levels root mean
    // square.
    const double psnr = meanSquaredError == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / meanSquaredError);
    EXPECT_GT(psnr, 45.0);
}

TEST(JpegImageCodec, TwelveBitLossyKeepsItsFormat)
{
    const CachedBitmapSource source = Generate<PixelFormat::UInt12>(Pattern::Gradient, 12, SizePixels(64, 64));
    const CachedBitmapSource decoded =
        Decoded(Encoded([&](std::ostream& o) { JpegImageCodec::Encode12(o, source, JpegCompressionParameters()); }));
    EXPECT_EQ(PixelFormat::UInt12, decoded.GetPixelFormat());
    EXPECT_EQ(128u, decoded.GetRowStride());
}

TEST(JpegImageCodec, EncodersAcceptOnlyTheirFormat)
{
    const SizePixels size(4, 4);
    // These samples would fit 12 bits, and those of int8 are not negative, yet both bitmaps are
    // refused: the format decides, not the values.
    const CachedBitmapSource uint16 = Generate<PixelFormat::UInt16>(Pattern::Gradient, 12, size);
    const CachedBitmapSource uint12 = Generate<PixelFormat::UInt12>(Pattern::Gradient, 12, size);
    const CachedBitmapSource int8 = Generate<PixelFormat::Int8>(Pattern::Gradient, 7, size);
    const CachedBitmapSource doubles = CachedBitmapSource::Create<PixelFormat::Double>(std::vector<double>(16), size);
    std::ostringstream out;
    const JpegCompressionParameters parameters;
    const char* message8 = "i_bitmap can't be compressed as 8 bit JPEG.";
    const char* message12 = "i_bitmap can't be compressed as 12 bit JPEG.";
    const char* message16 = "i_bitmap can't be compressed as 16 bit JPEG.";
    JpegImageCodecExpectThrowWithMessage<std::invalid_argument>([&] { JpegImageCodec::Encode8(out, int8, parameters); },
                                                                message8);
    JpegImageCodecExpectThrowWithMessage<std::invalid_argument>(
        [&] { JpegImageCodec::Encode8(out, doubles, parameters); }, message8);
    JpegImageCodecExpectThrowWithMessage<std::invalid_argument>(
        [&] { JpegImageCodec::Encode12(out, uint16, parameters); }, message12);
    JpegImageCodecExpectThrowWithMessage<std::invalid_argument>([&] { JpegImageCodec::Encode16(out, uint12); },
                                                                message16);
    // One stream served all the refused calls, so this shows that the format is checked before a
    // byte is written. The call below goes straight to the inner encoder and is left out of this
    // check.
    EXPECT_TRUE(out.str().empty());

    JpegImageCodecExpectThrowWithMessage<std::runtime_error>(
        [&] {
            internal::JpegCodec::Encode(out, uint16, parameters, gdcm::PixelFormat::INT32,
                                        gdcm::PhotometricInterpretation::MONOCHROME2);
        },
        "Unsupported pixel format.");
}

TEST(JpegImageCodec, EmptyBitmapCannotBeEncoded)
{
    std::ostringstream out;
    // The format is right here, so the failure comes from the encoding step and is a
    // runtime_error, not the invalid_argument of a wrong format.
    JpegImageCodecExpectThrowWithMessage<std::runtime_error>(
        [&] { JpegImageCodec::Encode16(out, CachedBitmapSource::CreateEmpty(PixelFormat::UInt16)); },
        "Jpeg encoding failed.");
}

TEST(JpegImageCodec, PaddedRowsEncodeLikeThePackedCopy)
{
    const SizePixels size(13, 7);
    const CachedBitmapSource packed = Generate<PixelFormat::UInt8>(Pattern::Noise, 8, size);
    const unsigned long stride = 16;
    // Each row gets 16 - 13 = 3 padding bytes with a non-zero value, so an encoder that took them
    // for samples would produce different output.
    std::vector<char> bytes(stride * size.GetHeight(), char(0x5A));
    for (unsigned long row = 0; row < size.GetHeight(); ++row) {
        std::memcpy(bytes.data() + row * stride, packed.GetBuffer() + row * size.GetWidth(), size.GetWidth());
    }
    const CachedBitmapSource padded = CachedBitmapSource::Create(PixelFormat::UInt8, bytes, size, stride);
    const JpegCompressionParameters lossy;
    EXPECT_EQ(Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, packed, lossy); }),
              Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, padded, lossy); }));
    EXPECT_EQ(Lossless8(packed), Lossless8(padded));
}

TEST(JpegImageCodec, DecodesFromTheStreamPosition)
{
    const SizePixels size(9, 5);
    const CachedBitmapSource bits12 = Generate<PixelFormat::UInt12>(Pattern::Noise, 12, size);
    const CachedBitmapSource bits16 = Generate<PixelFormat::UInt16>(Pattern::Noise, 16, size);
    for (const auto& pair :
         {std::make_pair(&bits12, Lossless12(bits12)), std::make_pair(&bits16, Lossless16(bits16))}) {
        // Six bytes of other text come before the image and seekg moves past them; a decoder that
        // went back to the start would find "prefix" instead of an image.
        std::istringstream stream("prefix" + pair.second);
        stream.seekg(6);
        EXPECT_TRUE(SamePixels(*pair.first, JpegImageCodec::Decode(stream)));
    }
}

TEST(JpegImageCodec, BrokenStreamsFailCleanly)
{
    const CachedBitmapSource source = Generate<PixelFormat::UInt8>(Pattern::Noise, 8, SizePixels(32, 24));
    const CachedBitmapSource source12 = Generate<PixelFormat::UInt12>(Pattern::Noise, 12, SizePixels(32, 24));
    const std::string lossy =
        Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, source, JpegCompressionParameters()); });
    const std::string lossless = Lossless16(Generate<PixelFormat::UInt16>(Pattern::Noise, 16, SizePixels(32, 24)));
    const std::string lossless12 = Lossless12(source12);

    std::vector<std::string> broken = {"", "\xFF", "\xFF\xD8", "not a jpeg at all", lossy.substr(0, 10)};
    for (const std::string& stream : {lossy, lossless, lossless12}) {
        // Cuts from the first bytes to just before the end. A stream lacking only its last 10
        // bytes must fail too, rather than give a partly filled image.
        for (std::size_t length :
             {std::size_t(4), std::size_t(20), std::size_t(60), stream.size() / 2, stream.size() - 10}) {
            broken.push_back(stream.substr(0, length));
        }
    }
    // Lossless 16 bits marked as progressive: a frame the 16-bit coder does not read.
    std::string progressive = lossless;
    const std::size_t frame = progressive.find("\xFF\xC3");
    ASSERT_NE(std::string::npos, frame);
    // Only the second byte of the frame marker changes, from lossless 0xC3 to progressive 0xC2;
    // the rest of the header stays as it was.
    progressive[frame + 1] = char(0xC2);
    broken.push_back(progressive);

    for (std::size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i << ", " << broken[i].size() << " bytes");
        JpegImageCodecExpectThrowWithMessage<std::runtime_error>([&] { Decoded(broken[i]); }, "Jpeg decoding failed.");
    }
}

TEST(JpegImageCodec, ColourStreamIsRefused)
{
    gdcm::JPEG8Codec coder;
    // The qualified call picks the base class version and skips any override in the derived codec.
    // The format has three samples per pixel, 8 bits allocated and stored, high bit 7, unsigned.
    coder.gdcm::ImageCodec::SetPixelFormat(gdcm::PixelFormat(3, 8, 8, 7, 0));
    coder.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::RGB);
    coder.SetLossless(true);
    const unsigned int dimensions[3] = {16, 8, 1};
    coder.SetDimensions(dimensions);
    const std::vector<char> rgb(16 * 8 * 3, 50);
    std::ostringstream colour;
    ASSERT_TRUE(coder.InternalCode(rgb.data(), rgb.size(), colour));
    JpegImageCodecExpectThrowWithMessage<std::runtime_error>([&] { Decoded(colour.str()); }, "Jpeg decoding failed.");
}

TEST(JpegImageCodec, OversizedImageIsRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::string stream;
        unsigned rows;
        unsigned columns;
    };
    // One side too long, and both sides allowed but together a gigabyte claimed by a few dozen bytes.
    Case const cases[] = {
        {"60000 columns", Lossless8(Generate<PixelFormat::UInt8>(Pattern::Gradient, 8, SizePixels(8, 8))), 8, 60000},
        {"16384 x 12096", Lossless12(Generate<PixelFormat::UInt12>(Pattern::Gradient, 12, SizePixels(4, 3))), 12096,
         16384},
    };
    // Copied, since the stream is patched below while the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // The images are small and complete; only the size in the frame header is altered. 60000
        // is 0xEA60, so bytes 7 and 8 become EA and 60.
        const std::size_t frame = c.stream.find("\xFF\xC3");
        ASSERT_NE(std::string::npos, frame);
        // Rows at bytes 5 and 6 of the frame header, columns at 7 and 8.
        c.stream[frame + 5] = char(c.rows >> 8);
        c.stream[frame + 6] = char(c.rows & 0xFF);
        c.stream[frame + 7] = char(c.columns >> 8);
        c.stream[frame + 8] = char(c.columns & 0xFF);
        JpegImageCodecExpectThrowWithMessage<std::runtime_error>([&] { Decoded(c.stream); }, "Jpeg decoding failed.");
    }
}

TEST(JpegImageCodec, SignIsNotStoredInTheStream)
{
    // A stream coded from signed samples decodes as unsigned: the header has no sign.
    const CachedBitmapSource source = Generate<PixelFormat::UInt16>(Pattern::Noise, 16, SizePixels(5, 5));
    // The inner encoder is told INT16 for the same bytes. The noise uses all 16 bits, so a sample
    // with its top bit set would be negative if the sign were kept.
    const std::string stream = Encoded([&](std::ostream& o) {
        internal::JpegCodec::Encode(o, source, Quality(100), gdcm::PixelFormat::INT16,
                                    gdcm::PhotometricInterpretation::MONOCHROME2);
    });
    const CachedBitmapSource decoded = Decoded(stream);
    EXPECT_EQ(PixelFormat::UInt16, decoded.GetPixelFormat());
    EXPECT_TRUE(SamePixels(source, decoded));
}

TEST(JpegImageCodec, DecodesOnSeveralThreadsAtOnce)
{
    const CachedBitmapSource source = Generate<PixelFormat::UInt12>(Pattern::Noise, 12, SizePixels(64, 64));
    const std::string stream = Lossless12(source);
    // One counter per thread, written by that thread alone. A vector<bool> would not do, as its
    // elements can share bytes.
    std::vector<int> matches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < matches.size(); ++t) {
        // The index is captured by value because the loop changes it while threads run. An
        // exception leaving this function would end the whole test program.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                matches[t] += SamePixels(source, Decoded(stream)) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::vector<int>(4, 10), matches);
}

TEST(JpegImageCodec, CorruptedBytesEitherDecodeOrFail)
{
    const SizePixels size(12, 9);
    const std::string streams[] = {Encoded([&](std::ostream& o) {
                                       JpegImageCodec::Encode8(o, Generate<PixelFormat::UInt8>(Pattern::Noise, 8, size),
                                                               JpegCompressionParameters());
                                   }),
                                   Lossless12(Generate<PixelFormat::UInt12>(Pattern::Noise, 12, size)),
                                   Lossless16(Generate<PixelFormat::UInt16>(Pattern::Noise, 16, size))};
    for (const std::string& stream : streams) {
        for (std::size_t position = 0; position < stream.size(); ++position) {
            for (const char flip : {char(0x01), char(0x80), char(0xFF)}) {
                std::string corrupted = stream;
                corrupted[position] ^= flip;
                try {
                    const CachedBitmapSource decoded = Decoded(corrupted);
                    // A stream with a damaged size field may still decode, so the check uses the
                    // decoded image's own size; pixel values are not looked at. An undamaged 12 x
                    // 9 image of 12 bits has 108 * 2 = 216 bytes.
                    EXPECT_EQ(decoded.GetBufferSize(),
                              decoded.GetSize().GetNbPixels() * GetBytesPerPixel(decoded.GetPixelFormat()));
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ("Jpeg decoding failed.", error.what()) << "byte " << position;
                }
            }
        }
    }
}

namespace {

// GDCM's dispatching codec, the whole way: header, then its own stream decode and copy.
class DispatchingDecoder : public gdcm::JPEGCodec
{
public:
    // Returns the raw decoded bytes, or an empty string if reading the header or decoding fails.
    std::string Decode(std::string const& i_bytes, gdcm::PixelFormat::ScalarType i_type)
    {
        SetPixelFormat(gdcm::PixelFormat(i_type));
        std::istringstream input(i_bytes);
        gdcm::TransferSyntax unused;
        if (!GetHeaderInfo(input, unused)) {
            return std::string();
        }
        // Reading the header has moved the stream and may have set its state flags. Clearing comes
        // first, as seekg does nothing on a failed stream; decoding then starts again from the
        // first byte.
        input.clear();
        input.seekg(0);
        std::ostringstream output;
        return DecodeByStreams(input, output) ? output.str() : std::string();
    }
};

} // namespace

TEST(JpegImageCodec, DecodesTheBytesOfGdcmsOwnDecoder)
{
    const SizePixels size(37, 23);
    struct Case
    {
        const char* name;
        gdcm::PixelFormat::ScalarType type;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (Pattern pattern : {Pattern::Gradient, Pattern::Noise}) {
        const auto eight = Generate<PixelFormat::UInt8>(pattern, 8, size);
        const auto twelve = Generate<PixelFormat::UInt12>(pattern, 12, size);
        const auto sixteen = Generate<PixelFormat::UInt16>(pattern, 16, size);
        cases.push_back({"lossless 8", gdcm::PixelFormat::UINT8, Lossless8(eight)});
        cases.push_back({"lossless 12", gdcm::PixelFormat::UINT12, Lossless12(twelve)});
        cases.push_back({"lossless 16", gdcm::PixelFormat::UINT16, Lossless16(sixteen)});
        cases.push_back({"lossy 8", gdcm::PixelFormat::UINT8,
                         Encoded([&](std::ostream& o) { JpegImageCodec::Encode8(o, eight, Quality(60)); })});
        cases.push_back({"lossy 12", gdcm::PixelFormat::UINT12, Encoded([&](std::ostream& o) {
                             JpegImageCodec::Encode12(o, twelve, JpegCompressionParameters());
                         })});
    }
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new decoder for each case keeps the state of one stream from reaching the next. Lossy
        // streams are compared byte for byte as well, so both decoders have to round alike.
        const std::string expected = DispatchingDecoder().Decode(testCase.bytes, testCase.type);
        ASSERT_FALSE(expected.empty());
        const CachedBitmapSource decoded = Decoded(testCase.bytes);
        ASSERT_EQ(expected.size(), decoded.GetBufferSize());
        EXPECT_EQ(0, std::memcmp(expected.data(), decoded.GetBuffer(), expected.size()));
    }
}

TEST(JpegImageCodec, TableSegmentsMustFitTheirLengthAndScansMustHaveTheirTables)
{
    const SizePixels size(16, 16);
    const std::string lossy = Encoded([&](std::ostream& o) {
        JpegImageCodec::Encode8(o, Generate<PixelFormat::UInt8>(Pattern::Noise, 8, size), JpegCompressionParameters());
    });
    const std::string lossless = Lossless12(Generate<PixelFormat::UInt12>(Pattern::Noise, 12, size));
    // Without damage, the way through Split and Joined must still decode; otherwise the failures
    // below would prove nothing.
    for (const std::string* stream : {&lossy, &lossless}) {
        EXPECT_EQ(size, Decoded(Joined(Split(*stream))).GetSize()) << "cutting and joining keeps the stream";
    }

    // Markers: 0xDB quantization tables, 0xC4 Huffman tables, 0xC0 the baseline frame, 0xDA the
    // scan. The high half of a quantization table's first byte is its precision, so |= 0x10 claims
    // 128 bytes of entries where 64 follow. In the scan payload, byte 1 is the component and byte
    // 2 holds the DC table in its high half and the AC table in its low half: 0x30 asks for DC
    // table 3, 0x03 for AC table 3. Byte 8 of the frame payload is the quantization table number.
    const struct
    {
        const char* name;
        const std::string* stream;
        std::function<void(Segments&)> damage;
    } cases[] = {
        {"quantization table cut short", &lossy, [](Segments& s) { s.Payload(0xDB).pop_back(); }},
        {"a byte after the quantization tables", &lossy, [](Segments& s) { s.Payload(0xDB) += '\0'; }},
        {"16-bit quantization table in 8-bit space", &lossy, [](Segments& s) { s.Payload(0xDB)[0] |= 0x10; }},
        {"Huffman values cut short", &lossy, [](Segments& s) { s.Payload(0xC4).pop_back(); }},
        {"Huffman code counts beyond the segment", &lossy,
         [](Segments& s) {
             // One byte of class and number, then 16 code counts, make up the 17 bytes kept. The
             // last count claims 200 codes, but no values follow.
             std::string& table = s.Payload(0xC4);
             table.resize(17);
             table[16] = char(200);
         }},
        {"lossless Huffman values cut short", &lossless, [](Segments& s) { s.Payload(0xC4).pop_back(); }},
        {"no quantization table", &lossy, [](Segments& s) { s.Remove(0xDB); }},
        {"no Huffman table", &lossy, [](Segments& s) { s.Remove(0xC4); }},
        {"lossless without Huffman table", &lossless, [](Segments& s) { s.Remove(0xC4); }},
        {"scan uses an undefined DC table", &lossy, [](Segments& s) { s.Payload(0xDA)[2] = char(0x30); }},
        {"scan uses an undefined AC table", &lossy, [](Segments& s) { s.Payload(0xDA)[2] = char(0x03); }},
        {"frame uses an undefined quantization table", &lossy, [](Segments& s) { s.Payload(0xC0)[8] = 3; }},
        {"frame header longer than its component", &lossy, [](Segments& s) { s.Payload(0xC0) += '\x01'; }},
        {"scan header longer than its component", &lossless, [](Segments& s) { s.Payload(0xDA) += '\0'; }},
        {"scan of another component", &lossless, [](Segments& s) { s.Payload(0xDA)[1] ^= 0x40; }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Segments segments = Split(*testCase.stream);
        // Fails at once if Payload finds no such segment, so a changed stream layout is not
        // mistaken for a decoder fault.
        ASSERT_NO_THROW(testCase.damage(segments));
        JpegImageCodecExpectThrowWithMessage<std::runtime_error>([&] { Decoded(Joined(segments)); },
                                                                 "Jpeg decoding failed.");
    }
}
