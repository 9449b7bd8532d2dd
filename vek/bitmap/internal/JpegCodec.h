#pragma once

#include "VekBitmapExport.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/JpegCompressionParameters.h"

#include <gdcmJPEGCodec.h>
#include <gdcmPhotometricInterpretation.h>
#include <gdcmPixelFormat.h>

#include <istream>
#include <ostream>

namespace vek {
namespace internal {

// GDCM's JPEG codec with the sample type left to the stream's header. One object per decoded image.
class VEKBITMAP_EXPORT JpegCodec : public gdcm::JPEGCodec
{
public:
    // Larger sides are refused before anything is allocated: no slice image comes near them.
    static constexpr unsigned long MaxImageSide = 16384;
    // A frame of more pixels is refused too: a few bytes of header could otherwise ask for a gigabyte.
    static constexpr unsigned long long MaxImagePixels = 1ULL << 26;

    JpegCodec();
    ~JpegCodec() override;

    CachedBitmapSource Decode(std::istream& io_stream);
    // See JpegImageCodec::ReadFrameSize.
    static SizePixels ReadFrameSize(std::istream& io_stream);

    // Codes one image with the 8-, 12- or 16-bit coder chosen by the scalar type.
    static void Encode(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                       JpegCompressionParameters const& i_parameters, gdcm::PixelFormat::ScalarType i_scalar_type,
                       gdcm::PhotometricInterpretation i_photometric_interpretation);
};

} // namespace internal
} // namespace vek
