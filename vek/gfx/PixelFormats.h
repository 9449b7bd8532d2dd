#pragma once

#include "VekGfxExport.h"

#include <vector>

namespace vek {

// A wish list of OpenGL internal formats, best first, and the first of them the driver was seen to accept.
class VEKGFX_EXPORT PixelFormats
{
public:
    explicit PixelFormats(std::vector<unsigned> i_wishlist);

    std::vector<unsigned> const& GetWishlist() const { return m_wishlist; }
    bool HasConfirmedFormat() const { return m_bestConfirmed != 0; }
    // 0 while none is confirmed.
    unsigned GetBestConfirmedFormat() const { return m_bestConfirmed; }
    // Throws std::invalid_argument for a format not on the wish list; a later confirmation does not replace
    // the first.
    void ConfirmFormat(unsigned i_format);

private:
    std::vector<unsigned> m_wishlist;
    unsigned m_bestConfirmed = 0;
};

} // namespace vek
