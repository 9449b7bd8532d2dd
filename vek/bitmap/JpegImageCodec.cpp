/*
 * Fronts the internal JPEG codec with one encoder per sample depth. Each encoder checks the
 * bitmap's pixel format before anything reaches the output stream, then passes the matching GDCM
 * sample type on. Reading takes the depth from the stream instead, so there is a single decoder.
 */
#include "vek/bitmap/JpegImageCodec.h"

#include "vek/bitmap/internal/JpegCodec.h"

#include <stdexcept>

namespace vek {

CachedBitmapSource JpegImageCodec::Decode(std::istream& io_stream)
{
    // A fresh codec for each call keeps simultaneous decodes from sharing state.
    internal::JpegCodec codec;
    return codec.Decode(io_stream);
}

SizePixels JpegImageCodec::ReadFrameSize(std::istream& io_stream)
{
    return internal::JpegCodec::ReadFrameSize(io_stream);
}

void JpegImageCodec::Encode8(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                             JpegCompressionParameters const& i_parameters)
{
    if (i_bitmap.GetPixelFormat() != PixelFormat::UInt8) {
        throw std::invalid_argument("i_bitmap can't be compressed as 8 bit JPEG.");
    }
    internal::JpegCodec::Encode(o_stream, i_bitmap, i_parameters, gdcm::PixelFormat::UINT8,
                                gdcm::PhotometricInterpretation::MONOCHROME1);
}

void JpegImageCodec::Encode12(std::ostream& o_stream, IBitmapSource const& i_bitmap,
                              JpegCompressionParameters const& i_parameters)
{
    // UInt16 shares the 16-bit storage of UInt12 but is refused here, because the format decides,
    // not the sample size.
    if (i_bitmap.GetPixelFormat() != PixelFormat::UInt12) {
        throw std::invalid_argument("i_bitmap can't be compressed as 12 bit JPEG.");
    }
    internal::JpegCodec::Encode(o_stream, i_bitmap, i_parameters, gdcm::PixelFormat::UINT12,
                                gdcm::PhotometricInterpretation::MONOCHROME2);
}

void JpegImageCodec::Encode16(std::ostream& o_stream, IBitmapSource const& i_bitmap)
{
    if (i_bitmap.GetPixelFormat() != PixelFormat::UInt16) {
        throw std::invalid_argument("i_bitmap can't be compressed as 16 bit JPEG.");
    }
    // Default parameters carry quality 75, which is lossy; only exactly 100 makes IsLossless true.
    JpegCompressionParameters lossless;
    lossless.SetQuality(100);
    internal::JpegCodec::Encode(o_stream, i_bitmap, lossless, gdcm::PixelFormat::UINT16,
                                gdcm::PhotometricInterpretation::MONOCHROME2);
}

} // namespace vek
