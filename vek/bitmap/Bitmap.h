/*
 * Gives a cached bitmap a compile-time pixel format, so pixels are read as typed values. The
 * constructor refuses a source of another format, and size, whole-image writes and single-pixel
 * reads then all go to that one shared source.
 */
#pragma once

#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/IBitmap.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace vek {

// A cached bitmap whose format is known at compile time. Copies share the pixels.
template <PixelFormat F> class Bitmap : public IBitmap<F>
{
public:
    explicit Bitmap(CachedBitmapSource i_source) : m_source(std::move(i_source))
    {
        if (m_source.GetPixelFormat() != F) {
            throw std::invalid_argument("Cached bitmap source has different pixel format.");
        }
    }

    PixelFormat GetPixelFormat() const override { return F; }
    SizePixels GetSize() const override { return m_source.GetSize(); }
    // The pixels; a copy shares the buffer.
    CachedBitmapSource const& GetSource() const { return m_source; }

protected:
    void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const override
    {
        m_source.WritePixels(io_stream, i_row_stride);
    }
    using IBitmapSource::WritePixels_;

    PixelRawTypeT<F> GetPixel_(unsigned long i_row, unsigned long i_column) const override
    {
        PixelRawTypeT<F> value;
        // Rows start a stride apart, not a packed row apart: for UInt16 with stride 10, row 2,
        // column 3 lies at byte 2 * 10 + 3 * 2 = 26. Copying the bytes works at any alignment,
        // which a cast pointer would not. GetPixel has already checked both indices.
        std::memcpy(&value,
                    m_source.GetBuffer() + i_row * m_source.GetRowStride() + i_column * sizeof(PixelRawTypeT<F>),
                    sizeof(value));
        return value;
    }

private:
    CachedBitmapSource m_source;
};

} // namespace vek
