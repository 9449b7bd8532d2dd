#pragma once

#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/PixelFormat.h"

#include <cstring>

namespace vek {
namespace internal {

// Reads the sample at a row and column of a bitmap of format F as a double; no bounds check.
template <PixelFormat F> struct PixelGetValue
{
    static double value(unsigned long i_row, unsigned long i_column, const CachedBitmapSource& i_source)
    {
        PixelRawTypeT<F> sample;
        std::memcpy(&sample, i_source.GetBuffer() + i_row * i_source.GetRowStride() + i_column * sizeof(sample),
                    sizeof(sample));
        return static_cast<double>(sample);
    }
};

} // namespace internal
} // namespace vek
