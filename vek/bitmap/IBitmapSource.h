#pragma once

#include "VekBitmapExport.h"
#include "VekUtility/SizePixels.h"
#include "vek/bitmap/PixelFormat.h"

#include <ostream>

namespace vek {

// A two-dimensional image of one pixel format that can write its rows, top row first, at any row stride
// of at least one packed row. Padding bytes between rows are written (copied or zeroed), never skipped.
// Threads: every operation is const and must be safe to call from several threads at once.
class VEKBITMAP_EXPORT IBitmapSource
{
public:
    virtual ~IBitmapSource();

    virtual PixelFormat GetPixelFormat() const = 0;
    virtual SizePixels GetSize() const = 0;

    void WritePixels(std::ostream& io_stream) const;
    void WritePixels(std::ostream& io_stream, unsigned long i_row_stride) const;
    void WritePixels(char* iop_output_buffer, unsigned long i_buffer_size) const;
    void WritePixels(char* iop_output_buffer, unsigned long i_buffer_size, unsigned long i_row_stride) const;

protected:
    virtual void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const = 0;
    // Writes through a memory stream over exactly i_buffer_size bytes.
    virtual void WritePixels_(char* iop_output_buffer, unsigned long i_buffer_size, unsigned long i_row_stride) const;
};

} // namespace vek
