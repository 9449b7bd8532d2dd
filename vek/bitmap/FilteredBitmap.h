#pragma once

#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/bitmap/internal/PixelGetValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

template <PixelFormat F> class FilteredBitmap;

// An 8-bit view of a bitmap of any format: every pixel read maps the source sample through the transfer
// function. Nothing is precomputed, and the source's pixel buffer is shared, not copied. Whole images are
// written a row at a time.
// Threads: immutable; reads may run on several threads at once when the transfer function allows it.
template <> class FilteredBitmap<PixelFormat::UInt8> : public IBitmap<PixelFormat::UInt8>
{
public:
    using TransferFunction = std::function<unsigned char(double)>;

    static FilteredBitmap Create(CachedBitmapSource i_source, TransferFunction i_transfer_function)
    {
        return FilteredBitmap(std::move(i_source), std::move(i_transfer_function));
    }

    // The transfer of the source's format: RoundingTransfer for Float and Double, TruncatingTransfer for the
    // integer formats. Throws std::invalid_argument for a format outside the enumeration.
    static FilteredBitmap Create(CachedBitmapSource i_source)
    {
        TransferFunction transfer = DefaultTransfer(i_source.GetPixelFormat());
        return FilteredBitmap(std::move(i_source), std::move(transfer));
    }

    static TransferFunction DefaultTransfer(PixelFormat i_format)
    {
        switch (i_format) {
        case PixelFormat::Float:
        case PixelFormat::Double:
            return &RoundingTransfer;
        case PixelFormat::Int8:
        case PixelFormat::UInt8:
        case PixelFormat::UInt12:
        case PixelFormat::Int16:
        case PixelFormat::UInt16:
        case PixelFormat::Int32:
        case PixelFormat::UInt32:
            return &TruncatingTransfer;
        }
        throw std::invalid_argument("Invalid value for PixelFormat or incomplete switch!");
    }

    // Rounds half away from zero and saturates to [0, 255]. Slice pixels outside the scan are NaN: NaN and the
    // infinities give 0, black, and bright values never wrap round to dark ones.
    static unsigned char RoundingTransfer(double i_value)
    {
        if (!std::isfinite(i_value)) {
            return 0;
        }
        return static_cast<unsigned char>(std::clamp(std::round(i_value), 0.0, 255.0));
    }

    // The low 8 bits of the integer sample (integer formats only hold whole, finite values).
    static unsigned char TruncatingTransfer(double i_value)
    {
        if (!std::isfinite(i_value) || std::fabs(i_value) >= 9.2e18) {
            return 0;
        }
        return static_cast<unsigned char>(static_cast<std::uint64_t>(static_cast<std::int64_t>(i_value)) & 0xFFu);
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
    // A row at a time, the source's format settled once per bitmap.
    void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const override
    {
        const SizePixels size = GetSize();
        const unsigned long width = size.GetWidth();
        const unsigned long height = size.GetHeight();
        const unsigned long minimalStride = MinBitmapRowStride(PixelFormat::UInt8, width);
        std::vector<char> row(width);
        for (unsigned long rowIndex = 0; rowIndex < height; ++rowIndex) {
            FilterRow_(rowIndex, reinterpret_cast<unsigned char*>(row.data()), [&](unsigned long i_count) {
                io_stream.write(row.data(), static_cast<std::streamsize>(i_count));
            });
            if (rowIndex + 1 == height || i_row_stride == minimalStride) {
                continue;
            }
            for (unsigned long fill = minimalStride; fill < i_row_stride; ++fill) {
                if (io_stream.rdbuf()->sputc(0) == std::char_traits<char>::eof()) {
                    break;
                }
            }
        }
    }

    // Straight into the buffer, whose size the caller has checked.
    void WritePixels_(char* iop_output_buffer, unsigned long, unsigned long i_row_stride) const override
    {
        const SizePixels size = GetSize();
        const unsigned long width = size.GetWidth();
        const unsigned long height = size.GetHeight();
        for (unsigned long rowIndex = 0; rowIndex < height; ++rowIndex) {
            unsigned char* const row = reinterpret_cast<unsigned char*>(iop_output_buffer + rowIndex * i_row_stride);
            FilterRow_(rowIndex, row, [](unsigned long) {});
            if (rowIndex + 1 < height) {
                std::fill(row + width, row + i_row_stride, static_cast<unsigned char>(0));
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
    // Filters a row into o_pixels and hands the count of pixels filtered to i_written; where the transfer
    // function throws, that is the count before the failing pixel, and the exception leaves afterwards.
    template <typename Written>
    void FilterRow_(unsigned long i_row, unsigned char* o_pixels, Written const& i_written) const
    {
        const unsigned long width = GetSize().GetWidth();
        unsigned long column = 0;
        try {
            SwitchOnPixelFormat(m_source.GetPixelFormat(), [&](auto i_tag) {
                using Sample = internal::PixelGetValue<decltype(i_tag)::value>;
                for (; column < width; ++column) {
                    o_pixels[column] = m_transfer(Sample::value(i_row, column, m_source));
                }
                return 0;
            });
        } catch (...) {
            i_written(column);
            throw;
        }
        i_written(width);
    }

    CachedBitmapSource m_source;
    TransferFunction m_transfer;
};

} // namespace vek
