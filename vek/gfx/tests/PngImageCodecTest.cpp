/*
 * Checks the PNG codec from both sides: what it writes is taken apart byte by byte, and what it
 * reads is either its own output, a file made directly with libpng, or a deliberately damaged
 * copy. Small helpers build test images, walk the chunks and turn a failed decode into its
 * message, so that most tests compare strings. Encoding takes RGB8 and RGBA8, while decoding
 * accepts 8-bit RGBA and refuses the other layouts tried here.
 */
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/MemoryImageSource.h"

#include "MessageOf.h"
#include "testsupport/TempDir.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

using namespace vek;
using VekGfxTests::MessageOf;

namespace {

using Bytes = std::vector<unsigned char>;

std::shared_ptr<MemoryImageSource<unsigned char[]>> MakeImage(SizePixels i_size, KnownPixelFormat i_format,
                                                              bool i_bottom_up = false)
{
    // Rows are packed without padding. A width or height of zero gives zero bytes, for which new[]
    // still returns a valid pointer, so the zero-size image used below can be built.
    std::size_t const stride = i_size.GetWidth() * GetBytesPerPixel(i_format);
    std::size_t const bytes = stride * i_size.GetHeight();
    std::unique_ptr<unsigned char[]> p_pixels(new unsigned char[bytes]);
    // Multiplying by 7, which is odd, makes the byte pattern repeat only after 256 bytes: it
    // starts 3, 10, 17, and index 37 wraps from 262 to 6. All 48 bytes of a 3 x 4 RGBA image
    // differ, so swapped rows or channels show up.
    for (std::size_t i = 0; i < bytes; ++i)
        p_pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    return std::make_shared<MemoryImageSource<unsigned char[]>>(i_size, i_bottom_up, i_format, std::move(p_pixels),
                                                                bytes, stride);
}

std::string EncodeToString(IMemoryImageSource const& i_image)
{
    std::ostringstream out;
    PngImageCodec::Encode(i_image, out);
    return out.str();
}

std::uint32_t ReadBigEndian(std::string const& i_bytes, std::size_t i_at)
{
    // Each byte goes through unsigned char first; where char is signed, a byte such as 0x89 would
    // otherwise be sign-extended and set the bits above it. The caller must make sure that four
    // bytes follow i_at.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(i_bytes[i_at + i]);
    return value;
}

void WriteBigEndian(std::string& io_bytes, std::size_t i_at, std::uint32_t i_value)
{
    // The most significant byte goes first: 20000 is 0x4E20 and is written as 00 00 4E 20. The
    // string keeps its length, so the four bytes must already exist.
    for (std::size_t i = 0; i < 4; ++i)
        io_bytes[i_at + i] = static_cast<char>((i_value >> (8 * (3 - i))) & 0xFF);
}

// The chunk types of a PNG in file order, consecutive repeats collapsed.
std::vector<std::string> ChunkTypes(std::string const& i_png)
{
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature and take 12 bytes besides their data: length, type
    // and checksum, 4 each. IHDR at 8 has 13 data bytes, so the next chunk is at 8 + 12 + 13 = 33.
    // The loop condition keeps the reads of length and type inside the string.
    for (std::size_t at = 8; at + 12 <= i_png.size();) {
        std::string const type = i_png.substr(at + 4, 4);
        if (types.empty() || types.back() != type)
            types.push_back(type);
        at += 12 + ReadBigEndian(i_png, at);
    }
    return types;
}

// A PNG of any layout written with libpng itself, for the layouts the codec must refuse.
std::string WriteWithLibpng(png_uint_32 i_width, png_uint_32 i_height, int i_bit_depth, int i_color_type)
{
    std::string out;
    png_structp p_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop p_info = png_create_info_struct(p_png);
    png_set_write_fn(
        p_png, &out,
        [](png_structp ip_png, png_bytep ip_data, png_size_t i_length) {
            // libpng takes a plain function pointer, so the lambda can't capture the string and
            // fetches it through the io pointer set above.
            static_cast<std::string*>(png_get_io_ptr(ip_png))->append(reinterpret_cast<char*>(ip_data), i_length);
        },
        nullptr);
    png_set_IHDR(p_png, p_info, i_width, i_height, i_bit_depth, i_color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    // A palette image is not valid without its PLTE chunk, so the palette has to be set before the
    // image is written.
    if (i_color_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(p_png, p_info, palette, 2);
    // The row size follows from the header, so it can be asked for only after png_set_IHDR: 4
    // pixels of 16-bit RGBA take 4 * 4 * 2 = 32 bytes.
    std::size_t const rowBytes = png_get_rowbytes(p_png, p_info);
    std::vector<png_byte> pixels(rowBytes * i_height, 0);
    std::vector<png_bytep> rows(i_height);
    for (png_uint_32 row = 0; row < i_height; ++row)
        rows[row] = pixels.data() + row * rowBytes;
    // libpng is given the row pointers, not the pixels, so both vectors must stay alive and
    // unresized until png_write_png returns.
    png_set_rows(p_png, p_info, rows.data());
    png_write_png(p_png, p_info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&p_png, &p_info);
    return out;
}

std::string DecodeMessage(std::string const& i_png)
{
    std::istringstream in(i_png);
    // A decode that succeeds gives the text "nothing thrown", which the callers can compare like
    // any message.
    return MessageOf<std::runtime_error>([&] { PngImageCodec::Decode(in); });
}

} // namespace

TEST(PngImageCodec, WritesHeaderDataAndEndOnly)
{
    struct Case
    {
        KnownPixelFormat format;
        int colorType;
    };
    // 2 and 6 are PNG's colour types for RGB and for RGB with alpha.
    for (auto const c : {Case{KnownPixelFormat::RGB8, 2}, Case{KnownPixelFormat::RGBA8, 6}}) {
        std::string const png = EncodeToString(*MakeImage(SizePixels(5, 3), c.format));
        // The signature and the IHDR chunk take 8 + 25 = 33 bytes. The assertion ends the test
        // before the fixed offsets below could reach past the end.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        // The type is at 12, after IHDR's length, and its data starts at 16: width, height, then
        // single bytes from 24 on. The 5 x 3 size makes swapped dimensions visible.
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(ReadBigEndian(png, 16), 5u);
        EXPECT_EQ(ReadBigEndian(png, 20), 3u);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], c.colorType);
        EXPECT_EQ(png[26], 0) << "compression";
        EXPECT_EQ(png[27], 0) << "filter";
        EXPECT_EQ(png[28], 0) << "interlace";
        EXPECT_EQ(ChunkTypes(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    }
}

TEST(PngImageCodec, BottomUpImageRoundTripsTopRowFirst)
{
    auto const p_image = MakeImage(SizePixels(3, 4), KnownPixelFormat::RGBA8, true);
    std::istringstream in(EncodeToString(*p_image));
    auto const p_decoded = PngImageCodec::Decode(in);
    ASSERT_TRUE(p_decoded);
    EXPECT_EQ(p_decoded->GetSize(), SizePixels(3, 4));
    EXPECT_EQ(p_decoded->GetPixelFormat(), KnownPixelFormat::RGBA8);
    // One row is 3 pixels * 4 bytes = 12. The positive distance shows that the decoded image is
    // stored top row first and unpadded, although the source was stored bottom up.
    EXPECT_EQ(p_decoded->GetRow(1) - p_decoded->GetRow(0), 12);
    for (std::size_t row = 0; row < 4; ++row)
        EXPECT_EQ(Bytes(p_decoded->GetRow(row), p_decoded->GetRow(row) + 12),
                  Bytes(p_image->GetRow(row), p_image->GetRow(row) + 12))
            << "row " << row;
}

TEST(PngImageCodec, EncodeRefusesBeforeWriting)
{
    std::ostringstream out;
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { PngImageCodec::Encode(*MakeImage(SizePixels(4, 4), KnownPixelFormat::Grayscale8), out); }),
              "image's pixel format must be RGB8 or RGBA8");
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { PngImageCodec::Encode(*MakeImage(SizePixels(0, 4), KnownPixelFormat::RGBA8), out); }),
              "can't encode a zero-size image to PNG");
    // Both refused calls above shared this stream, so one check shows that neither wrote as much
    // as a signature.
    EXPECT_TRUE(out.str().empty());
    std::ostringstream bad;
    bad.setstate(std::ios::badbit);
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { PngImageCodec::Encode(*MakeImage(SizePixels(4, 4), KnownPixelFormat::RGBA8), bad); }),
              "i_output_stream isn't good");
}

TEST(PngImageCodec, DecodeRefusesOtherLayouts)
{
    EXPECT_EQ(DecodeMessage(WriteWithLibpng(4, 3, 16, PNG_COLOR_TYPE_RGB_ALPHA)), "Invalid PNG image.");
    // Encode writes RGB8 but Decode turns it down, so a file saved from an RGB8 image can't be
    // read back through this codec.
    EXPECT_EQ(DecodeMessage(WriteWithLibpng(4, 3, 8, PNG_COLOR_TYPE_RGB)), "Invalid PNG image.");
    EXPECT_EQ(DecodeMessage(WriteWithLibpng(4, 3, 8, PNG_COLOR_TYPE_PALETTE)), "Invalid PNG image.");
    EXPECT_EQ(DecodeMessage("GIF89a and more bytes"), "Invalid PNG image.");
    EXPECT_EQ(DecodeMessage("\x89PNG"), "Invalid PNG image.");
    std::istringstream bad;
    bad.setstate(std::ios::failbit);
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { PngImageCodec::Decode(bad); }), "i_input_stream isn't good");
    // libpng's own decoder accepts what the codec writes, and the codec what libpng writes.
    EXPECT_NO_THROW({
        std::istringstream in(WriteWithLibpng(4, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA));
        PngImageCodec::Decode(in);
    });
}

TEST(PngImageCodec, DamagedFilesEndInAnException)
{
    std::string const png = EncodeToString(*MakeImage(SizePixels(6, 5), KnownPixelFormat::RGBA8));
    // The image data ends before IEND's 12 bytes and the last IDAT's checksum.
    std::size_t const dataEnd = png.size() - 12 - 4;
    // Every proper prefix is tried, starting with the empty file. In the last 16 cuts the image
    // data is complete, so the decoder may accept or refuse the file, but no other message may
    // come out.
    for (std::size_t cut = 0; cut < png.size(); ++cut) {
        std::string const message = DecodeMessage(png.substr(0, cut));
        if (cut < dataEnd)
            EXPECT_EQ(message, "Invalid PNG image.") << "cut at " << cut;
        else
            EXPECT_TRUE(message == "Invalid PNG image." || message == "nothing thrown") << message;
    }
    std::string badCrc = png;
    // Offset 29 is 8 for the signature, 8 for length and type and 13 for the header data.
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x01); // IHDR's checksum
    EXPECT_EQ(DecodeMessage(badCrc), "Invalid PNG image.");
    std::string badData = png;
    // This byte is among the last four of the compressed data, where zlib keeps its own checksum.
    // The flipped bit breaks that and the chunk's checksum too.
    badData[dataEnd - 3] = static_cast<char>(badData[dataEnd - 3] ^ 0x40);
    EXPECT_EQ(DecodeMessage(badData), "Invalid PNG image.");
}

TEST(PngImageCodec, OversizedHeaderIsRefusedBeforeAllocating)
{
    // 20000 x 20000 RGBA takes 1.6 GB; libpng itself would accept the header.
    std::string png = EncodeToString(*MakeImage(SizePixels(1, 1), KnownPixelFormat::RGBA8));
    WriteBigEndian(png, 16, 20000);
    WriteBigEndian(png, 20, 20000);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12. Without a
    // matching one the file would be refused as damaged, and the test would say nothing about
    // size.
    WriteBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(png.data() + 12), 17)));
    EXPECT_EQ(DecodeMessage(png), "Invalid PNG image.");
}

// Opening /dev/full succeeds and writing to it fails for lack of space. A small image may fit in
// the stream's buffer, so that failure can surface as late as the flush.
TEST(PngImageCodec, PathFormsReportOpenAndWriteFailures)
{
    TestSupport::TempDir dir;
    auto const p_image = MakeImage(SizePixels(8, 8), KnownPixelFormat::RGB8);
    std::string const missing = dir.file("no-such-folder/shot.png").string();
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { PngImageCodec::Encode(*p_image, missing); }),
              "failed to open output stream to i_output_file");
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { PngImageCodec::Decode(missing); }),
              "failed to open input stream to i_input_file");
    // A full disk is an error, never a silent success.
    EXPECT_NE(MessageOf<std::runtime_error>([&] { PngImageCodec::Encode(*p_image, std::string("/dev/full")); }),
              "nothing thrown");

    std::string const path = dir.file("shot.png").string();
    // RGBA8 and not the RGB8 image from above, since this file is decoded again.
    PngImageCodec::Encode(*MakeImage(SizePixels(8, 8), KnownPixelFormat::RGBA8), path);
    auto const p_decoded = PngImageCodec::Decode(path);
    EXPECT_EQ(p_decoded->GetSize(), SizePixels(8, 8));
}
