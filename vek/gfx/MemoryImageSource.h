#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IImageSource.h"

#include <memory>

namespace vek {

template <class Buffer> class MemoryImageSource;

// The checks every image source makes on a WritePixels destination before writing i_rows rows of
// i_row_bytes bytes: no null address, a stride of at least a row, and room for every row.
VEKGFX_EXPORT void CheckImageDestination(void const* ip_pixels, std::size_t i_row_stride,
                                         std::size_t i_max_bytes_written, std::size_t i_row_bytes, std::size_t i_rows);

// An image in a byte buffer it owns. Bottom-up buffers (as OpenGL read-backs deliver them) store the last row
// first; every access turns them back into top-first order.
template <> class VEKGFX_EXPORT MemoryImageSource<unsigned char[]> final : public IMemoryImageSource
{
public:
    // i_data_size is the buffer's length in bytes; it is tested, not kept. An empty size skips every test.
    MemoryImageSource(SizePixels i_size, bool i_bottom_up, KnownPixelFormat i_format,
                      std::unique_ptr<unsigned char[]> ip_pixels, std::size_t i_data_size, std::size_t i_row_stride);

    SizePixels GetSize() const override { return m_size; }
    KnownPixelFormat GetPixelFormat() const override { return m_format; }
    void WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const override;
    unsigned char const* GetRow(std::size_t i_row) const override;

private:
    SizePixels m_size;
    bool m_bottomUp;
    KnownPixelFormat m_format;
    std::unique_ptr<unsigned char[]> mp_pixels;
    std::size_t m_rowStride;
};

} // namespace vek
