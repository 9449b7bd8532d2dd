#pragma once

#include "VekBitmapExport.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/JpegCompressionParameters.h"

#include <istream>
#include <ostream>

namespace vek {

// Slice images as single-component JPEG streams of 8, 12 or 16 bits per sample.
// Threads: keeps no state; calls may run on several threads at once, each on its own streams.
class VEKBITMAP_EXPORT JpegImageCodec
{
public:
    JpegImageCodec() = delete;

    // Decodes one image starting at the stream's position, which must be seekable. The sample type comes
    // from the stream's header: 8 bits give UInt8, 12 bits UInt12, 16 bits UInt16.
    static CachedBitmapSource Decode(std::istream& io_stream);
    // The width and height in the frame header of the image at the stream's position, read without decoding
    // and without reading past that header; the position is restored. Throws std::runtime_error "Jpeg decoding
    // failed." when no frame header of a non-empty frame comes before the first scan.
    static SizePixels ReadFrameSize(std::istream& io_stream);

    static void Encode8(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                        JpegCompressionParameters const& i_parameters);
    static void Encode12(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                         JpegCompressionParameters const& i_parameters);
    // Always lossless.
    static void Encode16(std::ostream& o_stream, IBitmapSource const& i_bitmap);
};

} // namespace vek
