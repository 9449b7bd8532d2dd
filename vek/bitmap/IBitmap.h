/*
 * Adds bounds-checked, typed pixel reads to a bitmap source; derived classes supply only the
 * unchecked read.
 */
#pragma once

#include "vek/bitmap/IBitmapSource.h"

#include <stdexcept>

namespace vek {

// A bitmap source of a known format with typed pixel access.
template <PixelFormat F> class IBitmap : public IBitmapSource
{
public:
    PixelRawTypeT<F> GetPixel(unsigned long i_row, unsigned long i_column) const
    {
        const SizePixels size = this->GetSize();
        // Indices count from zero, so a width of 512 allows columns 0 to 511, and an empty bitmap
        // refuses every index.
        if (i_row >= size.GetHeight()) {
            throw std::out_of_range("i_row is equal or larger than image height.");
        }
        if (i_column >= size.GetWidth()) {
            throw std::out_of_range("i_column is equal or larger than image width.");
        }
        return GetPixel_(i_row, i_column);
    }

protected:
    // Called by GetPixel only after both indices are checked, so implementations need not test
    // them again.
    virtual PixelRawTypeT<F> GetPixel_(unsigned long i_row, unsigned long i_column) const = 0;
};

} // namespace vek
