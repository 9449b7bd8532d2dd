/*
 * Serves an image from a byte buffer whose rows may be stored in either vertical order and may
 * have padding between them. The constructor tests stride and length once, and later reads rely on
 * that. WritePixels checks the destination and then copies row by row through GetRow, the one
 * place where a bottom-up buffer is turned round.
 */
#include "vek/gfx/MemoryImageSource.h"

#include <cstring>
#include <stdexcept>

namespace vek {

namespace {

// Whether i_bytes hold i_rows rows i_row_stride apart; divided rather than multiplied so that a huge stride
// cannot wrap around and pass.
bool HoldsRows(std::size_t i_bytes, std::size_t i_row_stride, std::size_t i_rows)
{
    // The last row needs its full stride too: 4 rows of 100 bytes at stride 300 end at byte 1000,
    // but 1000 / 300 gives 3, so they are refused. Callers have already tested the stride against
    // the row size, so a zero stride comes only with rows of no bytes.
    return i_row_stride == 0 || i_bytes / i_row_stride >= i_rows;
}

} // namespace

void CheckImageDestination(void const* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written,
                           std::size_t i_row_bytes, std::size_t i_rows)
{
    if (ip_pixels == nullptr)
        throw std::invalid_argument("ip_pixels cannot be null");
    if (i_row_stride < i_row_bytes)
        throw std::invalid_argument("i_row_stride is less than the size in bytes of a single row");
    if (!HoldsRows(i_max_bytes_written, i_row_stride, i_rows))
        throw std::invalid_argument("i_max_bytes_written is insufficient for entire image");
}

MemoryImageSource<unsigned char[]>::MemoryImageSource(SizePixels i_size, bool i_bottom_up, KnownPixelFormat i_format,
                                                      std::unique_ptr<unsigned char[]> ip_pixels,
                                                      std::size_t i_data_size, std::size_t i_row_stride)
    : m_size(i_size), m_bottomUp(i_bottom_up), m_format(i_format), mp_pixels(std::move(ip_pixels)),
      m_rowStride(i_row_stride)
{
    if (m_size.IsEmpty())
        return;
    std::size_t const rowBytes = m_size.GetWidth() * GetBytesPerPixel(m_format);
    if (m_rowStride < rowBytes)
        throw std::invalid_argument("i_row_stride is smaller than the minimum row size");
    if (!HoldsRows(i_data_size, m_rowStride, m_size.GetHeight()))
        throw std::invalid_argument("specified data size insufficient for image dimensions and pixel format");
}

void MemoryImageSource<unsigned char[]>::WritePixels(void* ip_pixels, std::size_t i_row_stride,
                                                     std::size_t i_max_bytes_written) const
{
    // Tested ahead of the empty-image return, so a null destination is refused even when there is
    // nothing to write.
    if (ip_pixels == nullptr)
        throw std::invalid_argument("ip_pixels cannot be null");
    if (m_size.IsEmpty())
        return;
    std::size_t const rowBytes = m_size.GetWidth() * GetBytesPerPixel(m_format);
    CheckImageDestination(ip_pixels, i_row_stride, i_max_bytes_written, rowBytes, m_size.GetHeight());
    auto* const p_out = static_cast<unsigned char*>(ip_pixels);
    // Copies the pixels of a row but not its padding, so the two strides may differ and the
    // destination's padding keeps its old bytes.
    for (std::size_t row = 0; row < m_size.GetHeight(); ++row)
        std::memcpy(p_out + row * i_row_stride, GetRow(row), rowBytes);
}

unsigned char const* MemoryImageSource<unsigned char[]>::GetRow(std::size_t i_row) const
{
    if (i_row >= m_size.GetHeight())
        throw std::out_of_range("i_row is out of range for this image");
    // In a bottom-up image of height 4, row 0 is read from stored row 3 and row 3 from stored row
    // 0. The range test above keeps the subtraction from wrapping.
    std::size_t const stored = m_bottomUp ? m_size.GetHeight() - 1 - i_row : i_row;
    return mp_pixels.get() + stored * m_rowStride;
}

} // namespace vek
