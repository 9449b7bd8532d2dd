/*
 * Checks what an image source built from memory or from a file delivers into a caller's buffer,
 * and which exception text it gives when it refuses. The file tests first write a small image or a
 * bare header into the fixture's temporary directory, open it as a source and then ask for pixels.
 * Destination buffers are often filled with 0xEE beforehand, so that a byte the source must leave
 * alone can be told from one it wrote. Refusals are compared by exact message, because several
 * different checks throw the same exception type.
 */
#include "vek/gfx/FileImageSource.h"
#include "vek/gfx/MemoryImageSource.h"

#include "MessageOf.h"
#include "testsupport/DefaultLogCapture.h"
#include "testsupport/TempDir.h"

#include <stb_image_write.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace vek;
using VekGfxTests::MessageOf;

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes into an array of their own, because the image source takes a unique_ptr to its
// pixels. An empty vector still gives a non-null pointer, to an array of length zero.
std::unique_ptr<unsigned char[]> Buffer(Bytes const& i_bytes)
{
    std::unique_ptr<unsigned char[]> p_buffer(new unsigned char[i_bytes.size()]);
    std::copy(i_bytes.begin(), i_bytes.end(), p_buffer.get());
    return p_buffer;
}

// i_data_size is both the length of the zero-filled allocation and the size told to the
// constructor, so a case with too little data never misstates what was allocated. The argument
// order differs from the constructor's, which takes i_bottom_up second.
MemoryImageSource<unsigned char[]> MakeImage(SizePixels i_size, KnownPixelFormat i_format, std::size_t i_stride,
                                             std::size_t i_data_size, bool i_bottom_up = false)
{
    return MemoryImageSource<unsigned char[]>(i_size, i_bottom_up, i_format, Buffer(Bytes(i_data_size, 0)), i_data_size,
                                              i_stride);
}

// Pixel bytes counting up from i_first, so that every byte tells where it came from.
Bytes ImageSourceCounting(std::size_t i_count, unsigned char i_first = 1)
{
    Bytes bytes(i_count);
    // The cast wraps after 255, so values are unique only for up to 256 bytes. The largest use
    // here is 45 bytes, 1 to 45.
    for (std::size_t i = 0; i < i_count; ++i)
        bytes[i] = static_cast<unsigned char>(i_first + i);
    return bytes;
}

} // namespace

TEST(MemoryImageSource, BottomUpImageIsDeliveredTopRowFirst)
{
    // Stored row r holds bytes 10*r .. 10*r+7.
    Bytes stored(24);
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<unsigned char>(10 * (i / 8) + i % 8);
    // Two RGBA pixels make a row of 8 bytes, and three such rows fill the 24 bytes without
    // padding.
    MemoryImageSource<unsigned char[]> image(SizePixels(2, 3), true, KnownPixelFormat::RGBA8, Buffer(stored), 24, 8);

    // The destination stride of 12 leaves 4 bytes after each 8-byte row, and these must keep their
    // 0xEE.
    Bytes out(36, 0xEE);
    image.WritePixels(out.data(), 12, out.size());
    for (std::size_t row = 0; row < 3; ++row) {
        // Output row 0 must come from stored row 2, bytes 20 to 27, and output row 2 from stored
        // row 0.
        std::size_t const storedRow = 2 - row;
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(out[row * 12 + i], 10 * storedRow + i) << "row " << row;
        for (std::size_t i = 8; i < 12; ++i)
            EXPECT_EQ(out[row * 12 + i], 0xEE) << "gap after row " << row;
    }
    // GetRow counts from the top of the picture as well, so row 0 is the one stored last.
    EXPECT_EQ(image.GetRow(0)[0], 20);
    EXPECT_EQ(image.GetRow(2)[0], 0);
    EXPECT_EQ(MessageOf<std::out_of_range>([&] { image.GetRow(3); }), "i_row is out of range for this image");
}

TEST(MemoryImageSource, EmptyImageTestsOnlyTheDestination)
{
    // Any format, stride and data size are accepted for an empty size.
    auto const image = MakeImage(SizePixels(0, 5), static_cast<KnownPixelFormat>(99), 0, 0);
    // The null check comes even though a width of 0 leaves nothing to copy.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { image.WritePixels(nullptr, 100, 1000); }),
              "ip_pixels cannot be null");
    unsigned char out = 0x5A;
    // Stride 0 and a limit of 0 bytes are enough for an empty image, and the one byte behind the
    // pointer stays as it was.
    image.WritePixels(&out, 0, 0);
    EXPECT_EQ(out, 0x5A);
}

TEST(MemoryImageSource, DestinationMustHoldEveryRow)
{
    // Three RGB pixels make a minimum row of 9 bytes, and four rows make the 36 bytes of data.
    auto const image = MakeImage(SizePixels(3, 4), KnownPixelFormat::RGB8, 9, 36);
    Bytes out(4 * 12);
    EXPECT_NO_THROW(image.WritePixels(out.data(), 12, 48));
    // The last row's padding counts as well: the pixels end at byte 3 * 12 + 9 = 45, yet 47 bytes
    // are refused and 48 are accepted.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { image.WritePixels(out.data(), 12, 47); }),
              "i_max_bytes_written is insufficient for entire image");
    // The limit of 48 would hold four rows of 8, so only the stride, one byte short of 9, can be
    // the reason for the refusal.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { image.WritePixels(out.data(), 8, 48); }),
              "i_row_stride is less than the size in bytes of a single row");
    // A stride so large that height * stride wraps around must not pass.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { image.WritePixels(out.data(), SIZE_MAX / 2, 48); }),
              "i_max_bytes_written is insufficient for entire image");
}

TEST(MemoryImageSource, ConstructionChecksFormatStrideAndDataSize)
{
    struct Case
    {
        KnownPixelFormat format;
        std::size_t stride;
        std::size_t dataSize;
        char const* message;
    };
    // Each case breaks one rule and leaves ample room in the others. A 4 x 2 RGBA image needs a
    // stride of 4 * 4 = 16 and 2 * 16 = 32 bytes, so 15 and 31 are each one too few.
    Case const cases[] = {
        {static_cast<KnownPixelFormat>(8), 100, 1000, "Invalid value for KnownPixelFormat or incomplete switch!"},
        {KnownPixelFormat::RGBA8, 15, 1000, "i_row_stride is smaller than the minimum row size"},
        {KnownPixelFormat::RGBA8, 16, 31, "specified data size insufficient for image dimensions and pixel format"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(
            MessageOf<std::invalid_argument>([&] { MakeImage(SizePixels(4, 2), c.format, c.stride, c.dataSize); }),
            c.message);
    // The exact minimum of both values is accepted, which pins the limits from the other side.
    EXPECT_NO_THROW(MakeImage(SizePixels(4, 2), KnownPixelFormat::RGBA8, 16, 32));
}

namespace {

// Supplies writers that put an image file into m_dir and return its path. GoogleTest builds a new
// fixture object for each test, so m_dir is constructed anew each time. Writing the same name
// twice replaces the file, which ChangedFileIsRefusedWithoutWriting depends on.
class FileImageSources : public ::testing::Test
{
protected:
    std::string WritePng(std::string const& i_name, int i_width, int i_height, int i_components, Bytes const& i_pixels)
    {
        std::string const path = m_dir.file(i_name).string();
        // The last argument is the row stride, so i_pixels must hold tightly packed rows. stb
        // returns 0 on failure.
        EXPECT_NE(
            stbi_write_png(path.c_str(), i_width, i_height, i_components, i_pixels.data(), i_width * i_components), 0);
        return path;
    }
    // stb writes every JPEG with three components; libjpeg writes the grey ones.
    std::string WriteGreyJpg(std::string const& i_name, unsigned i_width, unsigned i_height)
    {
        std::string const path = m_dir.file(i_name).string();
        std::FILE* const p_file = std::fopen(path.c_str(), "wb");
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        // The error handler has to be in place before jpeg_create_compress, which already reports
        // its errors through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, p_file);
        info.image_width = i_width;
        info.image_height = i_height;
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        // jpeg_set_defaults derives the file's colour space from in_color_space, so that field
        // must be set first; grey input then gives a one-component file.
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<JSAMPLE> row(i_width, 128);
        // jpeg_write_scanlines advances next_scanline, which ends the loop after i_height copies
        // of the same grey row.
        while (info.next_scanline < i_height) {
            JSAMPROW p_row = row.data();
            jpeg_write_scanlines(&info, &p_row, 1);
        }
        // Finishing writes out the buffered data and the end marker, so it must come before the
        // file is closed.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(p_file);
        return path;
    }
    std::string WriteJpg(std::string const& i_name, int i_width, int i_height, int i_components)
    {
        std::string const path = m_dir.file(i_name).string();
        Bytes const pixels(static_cast<std::size_t>(i_width * i_height * i_components), 128);
        EXPECT_NE(stbi_write_jpg(path.c_str(), i_width, i_height, i_components, pixels.data(), 90), 0);
        return path;
    }

    // An uncompressed true-colour TGA header with no pixel data after it.
    std::string WriteTgaHeader(std::string const& i_name, unsigned i_width, unsigned i_height)
    {
        std::string const path = m_dir.file(i_name).string();
        // The bytes not listed become zero. The 2 in the third byte is the TGA type for
        // uncompressed true colour.
        unsigned char header[18] = {0, 0, 2};
        // Width and height are stored low byte first in 16 bits: 16384 is 0x4000 and becomes 0x00,
        // 0x40. A value above 65535 would lose its upper bits.
        header[12] = static_cast<unsigned char>(i_width & 0xff);
        header[13] = static_cast<unsigned char>(i_width >> 8);
        header[14] = static_cast<unsigned char>(i_height & 0xff);
        header[15] = static_cast<unsigned char>(i_height >> 8);
        header[16] = 32;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(header), sizeof header);
        return path;
    }
    // An RGB PNG with a transparent colour (a tRNS chunk), which stb's writer cannot make.
    std::string WriteRgbPngWithTransparentColour(std::string const& i_name, unsigned i_width, unsigned i_height,
                                                 Bytes const& i_pixels)
    {
        std::string const path = m_dir.file(i_name).string();
        std::FILE* const p_file = std::fopen(path.c_str(), "wb");
        png_structp p_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop p_info = png_create_info_struct(p_png);
        png_init_io(p_png, p_file);
        png_set_IHDR(p_png, p_info, i_width, i_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The first pixel's colour is declared transparent, so at least one pixel matches and a
        // decoder that honours the chunk would have alpha to add.
        png_color_16 transparent{};
        transparent.red = i_pixels[0];
        transparent.green = i_pixels[1];
        transparent.blue = i_pixels[2];
        // For an RGB image the transparent colour goes in the last argument; the alpha array
        // before it is for palette images. It must be set before png_write_info, which writes the
        // chunks that precede the pixel data.
        png_set_tRNS(p_png, p_info, nullptr, 0, &transparent);
        png_write_info(p_png, p_info);
        for (unsigned row = 0; row < i_height; ++row)
            png_write_row(p_png, i_pixels.data() + row * i_width * 3);
        png_write_end(p_png, nullptr);
        png_destroy_write_struct(&p_png, &p_info);
        std::fclose(p_file);
        return path;
    }

    TestSupport::TempDir m_dir;
};

} // namespace

TEST_F(FileImageSources, HeaderClaimingOverAGibibyteIsRefusedAtCreation)
{
    // 16384 x 16384 RGBA is exactly the limit; the header alone is not read further until pixels are wanted.
    auto const p_atLimit = FileImageSource::Create(WriteTgaHeader("limit.tga", 16384, 16384));
    // 16384 * 16384 * 4 bytes is exactly 2^30, and the limit itself is still accepted.
    ASSERT_TRUE(p_atLimit);
    EXPECT_EQ(p_atLimit->GetSize(), SizePixels(16384, 16384));

    // 32767 * 32767 * 4 is almost 2^32 bytes, about four times the limit.
    std::string const path = WriteTgaHeader("huge.tga", 32767, 32767);
    // The capture has to exist before the constructor runs, since the path appears only in the log
    // and not in the exception text.
    TestSupport::DefaultLogCapture log;
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { FileImageSource source(path); }), "image file too large to decode");
    EXPECT_NE(log.GetText().find("Image file too large to decode: " + path), std::string::npos) << log.GetText();
    // Create answers with null for the file that makes the constructor throw.
    EXPECT_FALSE(FileImageSource::Create(path));
}

TEST_F(FileImageSources, RgbPngWithTransparentColourDecodesAsRgb)
{
    Bytes const rgb = ImageSourceCounting(4 * 2 * 3);
    auto const p_source = FileImageSource::Create(WriteRgbPngWithTransparentColour("trns.png", 4, 2, rgb));
    ASSERT_TRUE(p_source);
    // If the transparent colour were expanded to alpha, this would be a four-component format and
    // the 12-byte stride below would be too short for four pixels.
    ASSERT_EQ(p_source->GetPixelFormat(), KnownPixelFormat::RGB8);
    Bytes out(rgb.size(), 0xEE);
    p_source->WritePixels(out.data(), 12, out.size());
    EXPECT_EQ(out, rgb);
}

TEST_F(FileImageSources, FormatFollowsTheFilesComponents)
{
    struct Case
    {
        std::string path;
        KnownPixelFormat format;
    };
    // The files are written while this array is initialised, so all of them exist before the loop
    // opens the first. Grey with alpha has two components but is reported as plain grey.
    Case const cases[] = {
        {WriteGreyJpg("grey.jpg", 7, 5), KnownPixelFormat::Grayscale8},
        {WriteJpg("rgb.jpg", 7, 5, 3), KnownPixelFormat::RGB8},
        {WritePng("rgba.png", 7, 5, 4, Bytes(140, 9)), KnownPixelFormat::RGBA8},
        {WritePng("grey-alpha.png", 7, 5, 2, Bytes(70, 9)), KnownPixelFormat::Grayscale8},
    };
    for (auto const& c : cases) {
        auto const p_source = FileImageSource::Create(c.path);
        ASSERT_TRUE(p_source) << c.path;
        EXPECT_EQ(p_source->GetPixelFormat(), c.format) << c.path;
        EXPECT_EQ(p_source->GetSize(), SizePixels(7, 5)) << c.path;
        // Three spare bytes per row give strides of 10, 24 and 31, so the copy may rely neither on
        // packed rows nor on aligned ones.
        std::size_t const stride = 7 * GetBytesPerPixel(c.format) + 3;
        Bytes out(5 * stride);
        EXPECT_NO_THROW(p_source->WritePixels(out.data(), stride, out.size())) << c.path;
    }
}

TEST_F(FileImageSources, PixelsAreCopiedRowByRow)
{
    Bytes const rgb = ImageSourceCounting(5 * 3 * 3);
    FileImageSource const rgbSource(WritePng("rgb.png", 5, 3, 3, rgb));
    // A row is 5 * 3 = 15 bytes, so the stride of 16 leaves one gap byte per row, the first of
    // them at index 15.
    Bytes out(48, 0xEE);
    rgbSource.WritePixels(out.data(), 16, out.size());
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(Bytes(out.begin() + row * 16, out.begin() + row * 16 + 15),
                  Bytes(rgb.begin() + row * 15, rgb.begin() + row * 15 + 15));
    EXPECT_EQ(out[15], 0xEE);

    // Grey with alpha: the grey bytes only.
    Bytes const greyAlpha = ImageSourceCounting(3 * 2 * 2);
    // The file holds the pairs (1, 2), (3, 4) up to (11, 12); dropping the second of each leaves
    // the odd numbers.
    FileImageSource const greySource(WritePng("ga.png", 3, 2, 2, greyAlpha));
    Bytes grey(6);
    greySource.WritePixels(grey.data(), 3, grey.size());
    EXPECT_EQ(grey, (Bytes{1, 3, 5, 7, 9, 11}));
}

TEST_F(FileImageSources, FileThatIsNoImageIsRefused)
{
    std::string const path = m_dir.file("text.png").string();
    std::ofstream(path) << "not an image at all";
    TestSupport::DefaultLogCapture log;
    // The .png name does not help: the content decides.
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { FileImageSource source(path); }), "couldn't load image from file");
    auto const lines = log.GetLines();
    // An ASSERT, as the loop below would pass unnoticed on an empty log.
    ASSERT_EQ(lines.size(), 2u) << log.GetText();
    for (auto const& line : lines) {
        EXPECT_NE(line.find("ERROR"), std::string::npos) << line;
        EXPECT_NE(line.find("Failed to read image from file: " + path), std::string::npos) << line;
    }
    EXPECT_FALSE(FileImageSource::Create(path));
    EXPECT_FALSE(FileImageSource::Create(m_dir.file("missing.png").string()));
}

TEST_F(FileImageSources, ChangedFileIsRefusedWithoutWriting)
{
    struct Case
    {
        int before;
        int after;
        int afterWidth;
    };
    // The grey-to-RGB case would write three bytes per pixel into a buffer sized for one.
    Case const cases[] = {{3, 4, 4}, {1, 3, 4}, {4, 3, 4}, {3, 3, 5}};
    for (auto const& c : cases) {
        // 64 bytes cover 4 x 4 pixels of up to four components, and the 80 used for the rewrite
        // cover 5 x 4, so the same fill serves all cases.
        std::string const path = WritePng("changing.png", 4, 4, c.before, Bytes(64, 1));
        // The source must be created between the two writes, so that it holds the size and format
        // of the first file.
        FileImageSource const source(path);
        WritePng("changing.png", c.afterWidth, 4, c.after, Bytes(80, 2));
        std::size_t const stride = 4 * GetBytesPerPixel(source.GetPixelFormat());
        Bytes out(4 * stride, 0xEE);
        EXPECT_EQ(MessageOf<std::runtime_error>([&] { source.WritePixels(out.data(), stride, out.size()); }),
                  "image file changed since image source creation")
            << c.before << " -> " << c.after;
        // The mismatch has to be found before the first byte is copied, not after a partial write.
        EXPECT_EQ(out, Bytes(4 * stride, 0xEE));
    }
    std::string const path = WritePng("gone.png", 2, 2, 3, Bytes(12, 1));
    FileImageSource const source(path);
    // A file that has vanished gives a different message from one that has changed, and one worded
    // differently from the constructor's.
    std::filesystem::remove(path);
    Bytes out(12);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { source.WritePixels(out.data(), 6, 12); }),
              "could not load image from file");
}

TEST_F(FileImageSources, DestinationIsCheckedBeforeCopying)
{
    // Four RGB pixels make 12 bytes a row and 24 in all; each call below breaks just one of the
    // three conditions.
    FileImageSource const source(WritePng("rgb.png", 4, 2, 3, Bytes(24, 1)));
    Bytes out(24, 0xEE);
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { source.WritePixels(nullptr, 12, 24); }),
              "ip_pixels cannot be null");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { source.WritePixels(out.data(), 11, 24); }),
              "i_row_stride is less than the size in bytes of a single row");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { source.WritePixels(out.data(), 12, 23); }),
              "i_max_bytes_written is insufficient for entire image");
    EXPECT_EQ(out, Bytes(24, 0xEE));
}
