/*
 * Builds pixel rectangles and merges two into the smallest one that covers both; the free operator
 * works on its own copy through the member one.
 */
#include "vek/gfx/gl/RectPixels.h"

#include <algorithm>

namespace vek {

RectPixels::RectPixels(int i_x, int i_y, std::size_t i_width, std::size_t i_height)
    : m_x(i_x), m_y(i_y), m_size(i_width, i_height)
{
}

RectPixels& RectPixels::operator+=(RectPixels const& i_other)
{
    int const x = std::min(m_x, i_other.m_x);
    int const y = std::min(m_y, i_other.m_y);
    int const right = std::max(m_x + static_cast<int>(GetWidth()), i_other.m_x + static_cast<int>(i_other.GetWidth()));
    int const bottom =
        std::max(m_y + static_cast<int>(GetHeight()), i_other.m_y + static_cast<int>(i_other.GetHeight()));
    // The members are written last because right and bottom need the old origin: x 2, width 3
    // joined with x 4, width 5 gives x 2, width 7.
    m_x = x;
    m_y = y;
    m_size = SizePixels(static_cast<unsigned long>(right - x), static_cast<unsigned long>(bottom - y));
    return *this;
}

RectPixels operator+(RectPixels i_a, RectPixels const& i_b)
{
    i_a += i_b;
    return i_a;
}

} // namespace vek
