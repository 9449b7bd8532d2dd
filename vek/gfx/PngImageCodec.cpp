/*
 * Encodes memory images to PNG and decodes them through libpng, in two layers. The public
 * functions validate arguments, end up owning the buffers and throw; RunEncode and RunDecode below
 * them hold the jump target, work on a job struct of plain pointers and numbers, and report only
 * true or false. libpng calls back into the stream functions, which find the job through its io
 * pointer. An error raised once the jump target is set lands there, the libpng structs are
 * destroyed, and the public function turns the false into std::runtime_error. What RunDecode
 * allocates travels back in the job.
 */
#include "vek/gfx/PngImageCodec.h"

#include "vek/gfx/MemoryImageSource.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <vector>

// libpng reports errors by longjmp. The functions that hold a jump target keep no object with a destructor
// alive, and the stream callbacks turn every failure, exceptions included, into png_error, so that neither a
// jump skips a destructor nor an exception crosses libpng's C frames.

namespace vek {

namespace {

char const c_invalidPng[] = "Invalid PNG image.";

// libpng requires an error handler that does not return; this one drops the message and jumps back
// to the setjmp of RunEncode or RunDecode.
[[noreturn]] void OnPngError(png_structp ip_png, png_const_charp)
{
    png_longjmp(ip_png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

struct EncodeJob
{
    std::ostream* p_stream;
    png_bytepp p_rows;
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
};

// Catches here, in a function of its own, so that any exception object is gone before OnPngWrite
// calls png_error and jumps.
bool StreamWrite(std::ostream& i_stream, png_bytep ip_data, png_size_t i_length)
{
    try {
        i_stream.write(reinterpret_cast<char const*>(ip_data), static_cast<std::streamsize>(i_length));
        return i_stream.good();
    } catch (...) {
        return false;
    }
}

bool StreamFlush(std::ostream& i_stream)
{
    try {
        i_stream.flush();
        return i_stream.good();
    } catch (...) {
        return false;
    }
}

void OnPngWrite(png_structp ip_png, png_bytep ip_data, png_size_t i_length)
{
    auto* const p_job = static_cast<EncodeJob*>(png_get_io_ptr(ip_png));
    if (!StreamWrite(*p_job->p_stream, ip_data, i_length))
        png_error(ip_png, "write failed");
}

void OnPngFlush(png_structp ip_png)
{
    auto* const p_job = static_cast<EncodeJob*>(png_get_io_ptr(ip_png));
    if (!StreamFlush(*p_job->p_stream))
        png_error(ip_png, "flush failed");
}

bool RunEncode(EncodeJob* ip_job)
{
    png_structp p_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (p_png == nullptr)
        return false;
    png_infop p_info = png_create_info_struct(p_png);
    if (p_info == nullptr) {
        png_destroy_write_struct(&p_png, nullptr);
        return false;
    }
    // Yields 0 when first passed and nonzero after an error. Neither pointer is changed between
    // this point and a jump, so both still hold their values here without being volatile.
    if (setjmp(png_jmpbuf(p_png))) {
        png_destroy_write_struct(&p_png, &p_info);
        return false;
    }
    png_set_write_fn(p_png, ip_job, OnPngWrite, OnPngFlush);
    png_set_IHDR(p_png, p_info, ip_job->width, ip_job->height, 8, ip_job->colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // png_write_png takes the pixels from the info struct, so the rows must be attached first.
    png_set_rows(p_png, p_info, ip_job->p_rows);
    png_write_png(p_png, p_info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&p_png, &p_info);
    return true;
}

// Results are kept here rather than in RunDecode's locals, so that a jump after an allocation
// still leaves the pointers for Decode to free.
struct DecodeJob
{
    std::istream* p_stream;
    // Owned by the caller once RunDecode returns, whatever the result.
    unsigned char* p_pixels;
    png_bytep* p_rows;
    png_uint_32 width;
    png_uint_32 height;
};

bool StreamRead(std::istream& i_stream, png_bytep op_data, png_size_t i_length)
{
    try {
        i_stream.read(reinterpret_cast<char*>(op_data), static_cast<std::streamsize>(i_length));
        // A short read counts as failure, so a truncated file ends in png_error rather than in
        // decoding bytes that were never read.
        return static_cast<png_size_t>(i_stream.gcount()) == i_length && !i_stream.fail();
    } catch (...) {
        return false;
    }
}

void OnPngRead(png_structp ip_png, png_bytep op_data, png_size_t i_length)
{
    auto* const p_job = static_cast<DecodeJob*>(png_get_io_ptr(ip_png));
    if (!StreamRead(*p_job->p_stream, op_data, i_length))
        png_error(ip_png, "read failed");
}

bool RunDecode(DecodeJob* ip_job)
{
    png_structp p_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (p_png == nullptr)
        return false;
    png_infop p_info = png_create_info_struct(p_png);
    png_infop p_endInfo = png_create_info_struct(p_png);
    if (p_info == nullptr || p_endInfo == nullptr) {
        png_destroy_read_struct(&p_png, &p_info, &p_endInfo);
        return false;
    }
    if (setjmp(png_jmpbuf(p_png))) {
        png_destroy_read_struct(&p_png, &p_info, &p_endInfo);
        return false;
    }
    png_set_read_fn(p_png, ip_job, OnPngRead);
    // Decode has already consumed the eight signature bytes; without this call libpng would look
    // for them at the current position.
    png_set_sig_bytes(p_png, 8);
    png_read_info(p_png, p_info);
    // Rows are sized for four bytes a pixel, so every other layout is refused, including the RGB
    // files that Encode writes for RGB8 images.
    if (png_get_bit_depth(p_png, p_info) != 8 || png_get_color_type(p_png, p_info) != PNG_COLOR_TYPE_RGB_ALPHA)
        png_error(p_png, "unsupported layout");
    if (png_get_valid(p_png, p_info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(p_png);

    ip_job->width = png_get_image_width(p_png, p_info);
    ip_job->height = png_get_image_height(p_png, p_info);
    // The header is outside input: refuse what would exhaust memory before allocating it.
    unsigned long long const rowBytes = 4ULL * ip_job->width;
    // With PNG's 31-bit dimensions the product fits in 64 bits. A 16384 x 16384 image needs 4 *
    // 16384 * 16384 = 1073741824 bytes, exactly the limit, and passes; one more row is refused.
    if (rowBytes * ip_job->height > PngImageCodec::c_maxDecodedBytes)
        png_error(p_png, "image too large");
    // A throwing new would leave this function without destroying the libpng structs; a null
    // result goes through png_error like the other failures.
    ip_job->p_pixels = new (std::nothrow) unsigned char[rowBytes * ip_job->height];
    ip_job->p_rows = new (std::nothrow) png_bytep[ip_job->height];
    if (ip_job->p_pixels == nullptr || ip_job->p_rows == nullptr)
        png_error(p_png, "out of memory");
    for (png_uint_32 row = 0; row < ip_job->height; ++row)
        ip_job->p_rows[row] = ip_job->p_pixels + row * rowBytes;
    png_read_image(p_png, ip_job->p_rows);
    png_destroy_read_struct(&p_png, &p_info, &p_endInfo);
    return true;
}

} // namespace

void PngImageCodec::Encode(IMemoryImageSource const& i_image, std::ostream& i_output_stream)
{
    if (!i_output_stream.good())
        throw std::invalid_argument("i_output_stream isn't good");
    SizePixels const size = i_image.GetSize();
    if (size.IsEmpty())
        throw std::invalid_argument("can't encode a zero-size image to PNG");
    KnownPixelFormat const format = i_image.GetPixelFormat();
    if (format != KnownPixelFormat::RGB8 && format != KnownPixelFormat::RGBA8)
        throw std::invalid_argument("image's pixel format must be RGB8 or RGBA8");
    // PNG limits dimensions to 31 bits; the check also makes the casts to png_uint_32 below
    // lossless.
    if (size.GetWidth() > PNG_UINT_31_MAX || size.GetHeight() > PNG_UINT_31_MAX)
        throw std::runtime_error("image is too large to encode as PNG");

    // libpng takes the source's own rows: no copy, and top row first whatever the buffer order.
    std::vector<png_bytep> rows(size.GetHeight());
    // The const_cast only satisfies libpng's parameter type; writing does not modify the rows.
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = const_cast<png_bytep>(i_image.GetRow(row));

    EncodeJob job{&i_output_stream, rows.data(), static_cast<png_uint_32>(size.GetWidth()),
                  static_cast<png_uint_32>(size.GetHeight()),
                  format == KnownPixelFormat::RGBA8 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB};
    if (!RunEncode(&job))
        throw std::runtime_error("failed to encode image to PNG");
}

void PngImageCodec::Encode(IMemoryImageSource const& i_image, std::string const& i_output_file)
{
    std::ofstream file(i_output_file, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        throw std::runtime_error("failed to open output stream to i_output_file");
    Encode(i_image, file);
    // Whatever is still buffered must reach the disk too, or the file is not written.
    file.close();
    if (file.fail())
        throw std::runtime_error("failed to write PNG to i_output_file");
}

std::shared_ptr<IMemoryImageSource> PngImageCodec::Decode(std::istream& i_input_stream)
{
    if (!i_input_stream.good())
        throw std::invalid_argument("i_input_stream isn't good");
    png_byte signature[8] = {};
    // The signature is checked before any libpng struct exists, so a file of another kind is
    // rejected early.
    i_input_stream.read(reinterpret_cast<char*>(signature), sizeof(signature));
    if (i_input_stream.gcount() != static_cast<std::streamsize>(sizeof(signature)) ||
        png_sig_cmp(signature, 0, sizeof(signature)) != 0)
        throw std::runtime_error(c_invalidPng);

    DecodeJob job{&i_input_stream, nullptr, nullptr, 0, 0};
    bool const decoded = RunDecode(&job);
    // Both buffers are adopted before the result is tested, so a failed decode frees them too; if
    // nothing was allocated the pointers are null.
    std::unique_ptr<unsigned char[]> p_pixels(job.p_pixels);
    std::unique_ptr<png_bytep[]> const p_rows(job.p_rows);
    if (!decoded)
        throw std::runtime_error(c_invalidPng);

    std::size_t const rowStride = std::size_t{4} * job.width;
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(job.width, job.height), false,
                                                                KnownPixelFormat::RGBA8, std::move(p_pixels),
                                                                rowStride * job.height, rowStride);
}

std::shared_ptr<IMemoryImageSource> PngImageCodec::Decode(std::string const& i_input_file)
{
    std::ifstream file(i_input_file, std::ios::binary);
    if (!file.is_open())
        throw std::runtime_error("failed to open input stream to i_input_file");
    return Decode(file);
}

} // namespace vek
