/*
 * Computes the byte sizes that bitmap checks, allocations and writes are based on, all derived
 * from one table of bytes per pixel.
 */
#include "vek/bitmap/PixelFormat.h"

namespace vek {

void ThrowInvalidPixelFormat()
{
    throw std::invalid_argument("Invalid value for PixelFormat or incomplete switch!");
}

unsigned long GetBytesPerPixel(PixelFormat i_format)
{
    // Indexed by the enumeration's values, so the entries must stay in that order.
    static const unsigned long bytesPerPixel[] = {1, 1, 2, 2, 2, 4, 4, 4, 8};
    // A negative value turns into a large unsigned one, so the single comparison below refuses
    // both ends.
    const auto index = static_cast<unsigned>(i_format);
    if (index >= sizeof(bytesPerPixel) / sizeof(bytesPerPixel[0])) {
        ThrowInvalidPixelFormat();
    }
    return bytesPerPixel[index];
}

unsigned long MinBitmapRowStride(PixelFormat i_format, unsigned long i_width)
{
    return GetBytesPerPixel(i_format) * i_width;
}

unsigned long MinBitmapBufferLength(PixelFormat i_format, SizePixels const& i_size)
{
    return GetBytesPerPixel(i_format) * i_size.GetWidth() * i_size.GetHeight();
}

unsigned long MinBitmapBufferLength(PixelFormat i_format, unsigned long i_row_stride, SizePixels const& i_size)
{
    // Computed before the height test, so an invalid format throws even for a bitmap without rows.
    const unsigned long rowBytes = MinBitmapRowStride(i_format, i_size.GetWidth());
    if (i_size.GetHeight() == 0) {
        return 0;
    }
    return i_row_stride * (i_size.GetHeight() - 1) + rowBytes;
}

} // namespace vek
