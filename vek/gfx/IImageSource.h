#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/KnownPixelFormat.h"

#include "VekUtility/SizePixels.h"

#include <cstddef>

namespace vek {

// 2D pixels handed to the engine: rows top row first, each pixel's bytes in channel order.
class VEKGFX_EXPORT IImageSource
{
public:
    virtual ~IImageSource() = default;

    virtual SizePixels GetSize() const = 0;
    virtual KnownPixelFormat GetPixelFormat() const = 0;
    // Writes every row, row i starting i * i_row_stride bytes after ip_pixels; never beyond
    // i_max_bytes_written bytes.
    virtual void WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const = 0;
};

// An image held in memory, with direct access to each row.
class VEKGFX_EXPORT IMemoryImageSource : public IImageSource
{
public:
    // Row 0 is the top row whatever the order in memory; valid while the source lives.
    virtual unsigned char const* GetRow(std::size_t i_row) const = 0;
};

} // namespace vek
