#pragma once

#include "VekGfxExport.h"

#include <VekUtility/SizePixels.h>

#include <cstddef>

namespace vek {

// A rectangle of pixels: origin and size. Two rectangles are equal when their origins match and both are
// empty or their sizes match.
class VEKGFX_EXPORT RectPixels
{
public:
    RectPixels() = default;
    RectPixels(int i_x, int i_y, std::size_t i_width, std::size_t i_height);

    bool IsEmpty() const { return m_size.IsEmpty(); }
    int GetOriginX() const { return m_x; }
    int GetOriginY() const { return m_y; }
    std::size_t GetWidth() const { return m_size.GetWidth(); }
    std::size_t GetHeight() const { return m_size.GetHeight(); }
    SizePixels const& GetDimensions() const { return m_size; }

    // The union; an empty rectangle takes part like any other, its origin counts.
    RectPixels& operator+=(RectPixels const& i_other);

    bool operator==(RectPixels const& i_other) const
    {
        return m_x == i_other.m_x && m_y == i_other.m_y && m_size == i_other.m_size;
    }
    bool operator!=(RectPixels const& i_other) const { return !(*this == i_other); }

private:
    int m_x = 0;
    int m_y = 0;
    SizePixels m_size;
};

VEKGFX_EXPORT RectPixels operator+(RectPixels i_a, RectPixels const& i_b);

} // namespace vek
