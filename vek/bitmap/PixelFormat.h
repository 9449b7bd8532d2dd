#pragma once

#include "VekBitmapExport.h"
#include "VekUtility/SizePixels.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vek {

// The sample types of bitmaps and volumes. The values are stored and switched on: keep them.
enum class PixelFormat
{
    Int8 = 0,
    UInt8 = 1,
    UInt12 = 2, // 12-bit values in 16-bit storage
    Int16 = 3,
    UInt16 = 4,
    Int32 = 5,
    UInt32 = 6,
    Float = 7,
    Double = 8
};

template <PixelFormat F> struct PixelRawType;
template <> struct PixelRawType<PixelFormat::Int8>
{
    using Type = signed char;
};
template <> struct PixelRawType<PixelFormat::UInt8>
{
    using Type = unsigned char;
};
template <> struct PixelRawType<PixelFormat::UInt12>
{
    using Type = unsigned short;
};
template <> struct PixelRawType<PixelFormat::Int16>
{
    using Type = short;
};
template <> struct PixelRawType<PixelFormat::UInt16>
{
    using Type = unsigned short;
};
template <> struct PixelRawType<PixelFormat::Int32>
{
    using Type = int;
};
template <> struct PixelRawType<PixelFormat::UInt32>
{
    using Type = unsigned int;
};
template <> struct PixelRawType<PixelFormat::Float>
{
    using Type = float;
};
template <> struct PixelRawType<PixelFormat::Double>
{
    using Type = double;
};

template <PixelFormat F> using PixelRawTypeT = typename PixelRawType<F>::Type;

// The tag a format switch hands to its callable: decltype(tag)::value is the format as a constant.
template <PixelFormat F> using PixelFormatTag = std::integral_constant<PixelFormat, F>;

// Throws the error every switch over the formats reports for a value outside the enumeration.
[[noreturn]] VEKBITMAP_EXPORT void ThrowInvalidPixelFormat();

// Calls i_function(PixelFormatTag<F>()) for the run-time format F and returns its result.
template <typename Function> decltype(auto) SwitchOnPixelFormat(PixelFormat i_format, Function&& i_function)
{
    switch (i_format) {
    case PixelFormat::Int8:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::Int8>());
    case PixelFormat::UInt8:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::UInt8>());
    case PixelFormat::UInt12:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::UInt12>());
    case PixelFormat::Int16:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::Int16>());
    case PixelFormat::UInt16:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::UInt16>());
    case PixelFormat::Int32:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::Int32>());
    case PixelFormat::UInt32:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::UInt32>());
    case PixelFormat::Float:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::Float>());
    case PixelFormat::Double:
        return std::forward<Function>(i_function)(PixelFormatTag<PixelFormat::Double>());
    }
    ThrowInvalidPixelFormat();
}

// 1, 1, 2, 2, 2, 4, 4, 4 or 8.
VEKBITMAP_EXPORT unsigned long GetBytesPerPixel(PixelFormat i_format);

// Bytes of one packed row.
VEKBITMAP_EXPORT unsigned long MinBitmapRowStride(PixelFormat i_format, unsigned long i_width);

// Bytes of a packed bitmap.
VEKBITMAP_EXPORT unsigned long MinBitmapBufferLength(PixelFormat i_format, SizePixels const& i_size);

// Bytes a bitmap with this row stride occupies: the last row is not padded, and no row means no byte.
VEKBITMAP_EXPORT unsigned long MinBitmapBufferLength(PixelFormat i_format, unsigned long i_row_stride,
                                                     SizePixels const& i_size);

} // namespace vek
