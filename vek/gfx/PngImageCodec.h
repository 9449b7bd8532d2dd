#pragma once

#include "VekGfxExport.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace vek {

class IMemoryImageSource;

// Writes RGB and RGBA images as PNG and reads 8-bit RGBA PNGs back. Every libpng failure surfaces as
// std::runtime_error.
class VEKGFX_EXPORT PngImageCodec
{
public:
    // Decoding refuses images whose pixels would take more bytes than this, before allocating them.
    static constexpr unsigned long long c_maxDecodedBytes = 1ULL << 30;

    static void Encode(IMemoryImageSource const& i_image, std::ostream& i_output_stream);
    static void Encode(IMemoryImageSource const& i_image, std::string const& i_output_file);

    // The image is RGBA8, top row first, rows 4 * width bytes apart.
    static std::shared_ptr<IMemoryImageSource> Decode(std::istream& i_input_stream);
    static std::shared_ptr<IMemoryImageSource> Decode(std::string const& i_input_file);
};

} // namespace vek
