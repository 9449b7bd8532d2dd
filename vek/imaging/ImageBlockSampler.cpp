/*
 * Calls the block's unchecked hook after its own bounds test, so an outside point costs no
 * exception.
 */
#include "vek/imaging/ImageBlockSampler.h"

#include <limits>

namespace vek {

double ImageBlockSampler::operator()(Point<double, 3> const& i_point) const
{
    if (!m_block->GetPhysicalBounds().Contains(i_point)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return m_block->GetValueAtPhysicalPoint_(i_point);
}

} // namespace vek
