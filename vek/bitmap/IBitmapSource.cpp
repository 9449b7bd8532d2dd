/*
 * Checks the arguments of every public write, then hands over to the protected virtual
 * WritePixels_. Overloads without a stride fill in the packed one and go through the same checks,
 * so implementations can rely on a sufficient stride and buffer.
 */
#include "vek/bitmap/IBitmapSource.h"

#include "VekUtility/MemoryStream.h"

#include <stdexcept>

namespace vek {

IBitmapSource::~IBitmapSource() = default;

void IBitmapSource::WritePixels(std::ostream& io_stream) const
{
    WritePixels(io_stream, MinBitmapRowStride(GetPixelFormat(), GetSize().GetWidth()));
}

void IBitmapSource::WritePixels(std::ostream& io_stream, unsigned long i_row_stride) const
{
    if (i_row_stride < MinBitmapRowStride(GetPixelFormat(), GetSize().GetWidth())) {
        throw std::invalid_argument("i_row_stride is less than the size in bytes of a single row.");
    }
    WritePixels_(io_stream, i_row_stride);
}

void IBitmapSource::WritePixels(char* iop_output_buffer, unsigned long i_buffer_size) const
{
    WritePixels(iop_output_buffer, i_buffer_size, MinBitmapRowStride(GetPixelFormat(), GetSize().GetWidth()));
}

void IBitmapSource::WritePixels(char* iop_output_buffer, unsigned long i_buffer_size, unsigned long i_row_stride) const
{
    // Null is refused even when the bitmap is empty and nothing would be written.
    if (iop_output_buffer == nullptr) {
        throw std::invalid_argument("iop_output_buffer cannot be nullptr.");
    }
    const PixelFormat format = GetPixelFormat();
    const SizePixels size = GetSize();
    if (i_row_stride < MinBitmapRowStride(format, size.GetWidth())) {
        throw std::invalid_argument("i_row_stride is less than the size in bytes of a single row.");
    }
    // The last row needs no padding: 3 x 2 UInt16 pixels at stride 8 need 8 + 6 = 14 bytes, not
    // 16.
    if (i_buffer_size < MinBitmapBufferLength(format, i_row_stride, size)) {
        throw std::invalid_argument("i_buffer_size is not enough to store all pixel data.");
    }
    WritePixels_(iop_output_buffer, i_buffer_size, i_row_stride);
}

// Fallback for classes that only write to streams; those that can fill memory directly override
// it.
void IBitmapSource::WritePixels_(char* iop_output_buffer, unsigned long i_buffer_size, unsigned long i_row_stride) const
{
    MemoryStream stream(iop_output_buffer, i_buffer_size);
    WritePixels_(stream, i_row_stride);
}

} // namespace vek
