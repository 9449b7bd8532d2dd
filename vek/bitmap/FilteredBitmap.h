#pragma once

#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/bitmap/internal/PixelGetValue.h"

#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace vek {

template <PixelFormat F> class FilteredBitmap;

// An 8-bit view of a bitmap of any format: every pixel read maps the source sample through the transfer
// function. Nothing is precomputed, and the source's pixel buffer is shared, not copied.
// Threads: immutable; reads may run on several threads at once when the transfer function allows it.
template <> class FilteredBitmap<PixelFormat::UInt8> : public IBitmap<PixelFormat::UInt8>
{
public:
    using TransferFunction = std::function<unsigned char(double)>;

    static FilteredBitmap Create(CachedBitmapSource i_source, TransferFunction i_transfer_function)
    {
        return FilteredBitmap(std::move(i_source), std::move(i_transfer_function));
    }

    // Throws std::invalid_argument for an empty function.
    FilteredBitmap(CachedBitmapSource i_source, TransferFunction i_transfer_function)
        : m_source(std::move(i_source)), m_transfer(std::move(i_transfer_function))
    {
        if (!m_transfer) {
            throw std::invalid_argument("i_transfer_function is not callable.");
        }
    }

    PixelFormat GetPixelFormat() const override { return PixelFormat::UInt8; }
    SizePixels GetSize() const override { return m_source.GetSize(); }

protected:
    void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const override
    {
        const SizePixels size = GetSize();
        const unsigned long width = size.GetWidth();
        const unsigned long height = size.GetHeight();
        const unsigned long minimalStride = MinBitmapRowStride(PixelFormat::UInt8, width);
        for (unsigned long row = 0; row < height; ++row) {
            for (unsigned long column = 0; column < width; ++column) {
                const char pixel = static_cast<char>(GetPixel(row, column));
                io_stream.write(&pixel, 1);
            }
            if (row + 1 == height || i_row_stride == minimalStride) {
                continue;
            }
            for (unsigned long fill = minimalStride; fill < i_row_stride; ++fill) {
                if (io_stream.rdbuf()->sputc(0) == std::char_traits<char>::eof()) {
                    break;
                }
            }
        }
    }
    using IBitmapSource::WritePixels_;

    unsigned char GetPixel_(unsigned long i_row, unsigned long i_column) const override
    {
        const double sample = SwitchOnPixelFormat(m_source.GetPixelFormat(), [&](auto i_tag) {
            return internal::PixelGetValue<decltype(i_tag)::value>::value(i_row, i_column, m_source);
        });
        return m_transfer(sample);
    }

private:
    CachedBitmapSource m_source;
    TransferFunction m_transfer;
};

} // namespace vek
