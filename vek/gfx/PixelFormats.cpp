/*
 * Records the first confirmed format from a fixed wish list.
 */
#include "vek/gfx/PixelFormats.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

PixelFormats::PixelFormats(std::vector<unsigned> i_wishlist) : m_wishlist(std::move(i_wishlist)) {}

void PixelFormats::ConfirmFormat(unsigned i_format)
{
    if (std::find(m_wishlist.begin(), m_wishlist.end(), i_format) == m_wishlist.end())
        throw std::invalid_argument("cannot confirm pixel format that's not part of the wish list");
    // Confirmation order decides, not wish-list rank: confirming the second entry and then the
    // first keeps the second.
    if (m_bestConfirmed == 0)
        m_bestConfirmed = i_format;
}

} // namespace vek
