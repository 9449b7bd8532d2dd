/*
 * Holds pixels in a reference-counted buffer and writes them out at any permitted row stride. The
 * factories funnel into the one constructor, which checks that buffer, deleter, size and stride
 * fit together; later reads rely on those checks. Moving a bitmap takes its buffer and also clears
 * its size and stride, so the three always agree.
 */
#include "vek/bitmap/CachedBitmapSource.h"

#include "VekUtility/MemoryStream.h"

#include <algorithm>

namespace vek {

CachedBitmapSource::CachedBitmapSource(PixelFormat i_format, const char* ip_buffer,
                                       std::function<void(const char*)> i_deleter, SizePixels i_size,
                                       unsigned long i_row_stride)
    : m_format(i_format), m_size(i_size), m_row_stride(i_row_stride)
{
    // A 0 x N bitmap with a stride still reports stride * (N - 1) bytes, which would be read from null.
    if (ip_buffer == nullptr && MinBitmapBufferLength(i_format, i_row_stride, i_size) != 0) {
        throw std::invalid_argument("Bitmap must be empty if ip_buffer is null.");
    }
    // Checked before the buffer is taken over, because an empty function would throw only when the
    // last copy releases the pixels.
    if (!i_deleter) {
        throw std::invalid_argument("i_deleter must be callable.");
    }
    // From here the bitmap owns the buffer: if the stride check below throws, the already built
    // member is destroyed and runs the deleter. The two refusals above leave without calling it.
    m_buffer = std::shared_ptr<const char>(ip_buffer, std::move(i_deleter));
    if (i_row_stride < MinBitmapRowStride(i_format, i_size.GetWidth())) {
        throw std::invalid_argument("Row stride is too short.");
    }
}

CachedBitmapSource::CachedBitmapSource(CachedBitmapSource const& i_other) = default;

CachedBitmapSource::CachedBitmapSource(CachedBitmapSource&& io_other) noexcept
    : m_format(io_other.m_format), m_size(io_other.m_size), m_row_stride(io_other.m_row_stride),
      m_buffer(std::move(io_other.m_buffer))
{
    // The buffer is gone, so a size left behind would make a later write read from null.
    io_other.m_size = SizePixels();
    io_other.m_row_stride = 0;
}

// Taking the argument by value lets one operator serve copy and move, and self-assignment works
// because the argument is a separate object. The old pixels are released here if this was their
// last owner.
CachedBitmapSource& CachedBitmapSource::operator=(CachedBitmapSource i_other) noexcept
{
    m_format = i_other.m_format;
    m_size = i_other.m_size;
    m_row_stride = i_other.m_row_stride;
    m_buffer = std::move(i_other.m_buffer);
    return *this;
}

CachedBitmapSource::~CachedBitmapSource() = default;

PixelFormat CachedBitmapSource::GetPixelFormat() const
{
    return m_format;
}

SizePixels CachedBitmapSource::GetSize() const
{
    return m_size;
}

unsigned long CachedBitmapSource::GetBufferSize() const
{
    return MinBitmapBufferLength(m_format, m_row_stride, m_size);
}

void CachedBitmapSource::WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const
{
    const unsigned long height = m_size.GetHeight();
    if (height == 0) {
        return;
    }
    const char* buffer = m_buffer.get();
    // With equal strides the image goes out in one write, source padding included but none after
    // the last row: 3 x 2 UInt8 pixels at stride 4 are 4 + 3 = 7 bytes.
    if (i_row_stride == m_row_stride) {
        io_stream.write(buffer, static_cast<std::streamsize>(MinBitmapBufferLength(m_format, i_row_stride, m_size)));
        return;
    }
    const unsigned long rowBytes = MinBitmapRowStride(m_format, m_size.GetWidth());
    // Cannot wrap below zero, since the public WritePixels refuses a stride shorter than a packed
    // row.
    const unsigned long padding = i_row_stride - rowBytes;
    static const char zeros[256] = {};
    for (unsigned long row = 0; row < height; ++row) {
        io_stream.write(buffer + row * m_row_stride, static_cast<std::streamsize>(rowBytes));
        // The last row gets no padding, which keeps the total equal to MinBitmapBufferLength, the
        // size callers' buffers are checked against.
        if (row + 1 == height) {
            break;
        }
        // Padding goes out in blocks of at most 256 zeros: 600 bytes become 256, 256 and 88.
        for (unsigned long left = padding; left > 0;) {
            const unsigned long chunk = std::min<unsigned long>(left, sizeof(zeros));
            io_stream.write(zeros, static_cast<std::streamsize>(chunk));
            left -= chunk;
        }
    }
}

CachedBitmapSource CachedBitmapSource::CreateEmpty(PixelFormat i_format)
{
    // The deleter does nothing but must exist, as the constructor refuses an empty one. Null
    // pixels pass because a bitmap without rows needs no bytes.
    return CachedBitmapSource(
        i_format, nullptr, [](const char*) {}, SizePixels(), 0);
}

CachedBitmapSource CachedBitmapSource::Create(IBitmapSource const& i_source)
{
    const PixelFormat format = i_source.GetPixelFormat();
    const SizePixels size = i_source.GetSize();
    std::vector<char> pixels(MinBitmapBufferLength(format, size), 0);
    {
        // The inner scope ends the stream before the vector it writes into is moved away.
        MemoryStream stream(pixels.data(), pixels.size());
        i_source.WritePixels(stream);
    }
    return Create(format, std::move(pixels), size, MinBitmapRowStride(format, size.GetWidth()));
}

CachedBitmapSource CachedBitmapSource::Create(PixelFormat i_format, std::vector<char> i_pixels,
                                              SizePixels const& i_size)
{
    return Create(i_format, std::move(i_pixels), i_size, MinBitmapRowStride(i_format, i_size.GetWidth()));
}

CachedBitmapSource CachedBitmapSource::Create(PixelFormat i_format, std::vector<char> i_pixels,
                                              SizePixels const& i_size, unsigned long i_row_stride)
{
    if (i_pixels.size() < MinBitmapBufferLength(i_format, i_row_stride, i_size)) {
        ThrowBufferTooSmall();
    }
    // The explicit char selects the template; without it this overload would be the better match
    // and call itself endlessly.
    return Create<char>(i_format, std::move(i_pixels), i_size, i_row_stride);
}

void CachedBitmapSource::ThrowBufferTooSmall()
{
    throw std::invalid_argument("Buffer is smaller than the requested bitmap size.");
}

} // namespace vek
