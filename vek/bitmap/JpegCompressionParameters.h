#pragma once

#include "VekBitmapExport.h"

namespace vek {

// JPEG quality from 0 to 100; 100 means lossless.
class VEKBITMAP_EXPORT JpegCompressionParameters
{
public:
    JpegCompressionParameters() = default;

    int GetQuality() const { return m_quality; }
    void SetQuality(int i_quality);
    bool IsLossless() const { return m_quality == 100; }

private:
    int m_quality = 75;
};

} // namespace vek
