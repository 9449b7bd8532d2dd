/*
 * Stores a JPEG quality; a value outside 0 to 100 throws and leaves the previous one in place.
 */
#include "vek/bitmap/JpegCompressionParameters.h"

#include <stdexcept>

namespace vek {

void JpegCompressionParameters::SetQuality(int i_quality)
{
    if (i_quality < 0 || i_quality > 100) {
        throw std::out_of_range("JPEG quality should be between 0 and 100");
    }
    m_quality = i_quality;
}

} // namespace vek
