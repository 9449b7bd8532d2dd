#pragma once

#include "VekImagingExport.h"
#include "vek/imaging/IRegularImageBlock.h"

namespace vek {

// The value function of an image block: the interpolated value inside the block's physical bounds, a quiet
// NaN outside them (and for a NaN coordinate). Callers take NaN to mean outside the scan.
// Threads: a light view; the block must outlive it. Any number of threads may call it at once.
class VEKIMAGING_EXPORT ImageBlockSampler
{
public:
    explicit ImageBlockSampler(IRegularImageBlock const& i_block) : m_block(&i_block) {}

    double operator()(Point<double, 3> const& i_point) const;
    IRegularImageBlock const& GetImageBlock() const { return *m_block; }

private:
    IRegularImageBlock const* m_block;
};

} // namespace vek
