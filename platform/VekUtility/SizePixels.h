#pragma once

namespace vek {

// Width and height of an image in pixels. Two empty sizes compare equal whatever their components.
class SizePixels
{
public:
    SizePixels() = default;
    SizePixels(unsigned long i_width, unsigned long i_height) : m_width(i_width), m_height(i_height) {}

    unsigned long GetWidth() const { return m_width; }
    unsigned long GetHeight() const { return m_height; }
    unsigned long GetNbPixels() const { return m_width * m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    bool IsSquare() const { return m_width == m_height; }
    // Neither the width nor the height is larger than the other's.
    bool FitsWithin(SizePixels const& i_other) const
    {
        return m_width <= i_other.m_width && m_height <= i_other.m_height;
    }

    bool operator==(SizePixels const& i_other) const
    {
        if (IsEmpty() || i_other.IsEmpty())
            return IsEmpty() && i_other.IsEmpty();
        return m_width == i_other.m_width && m_height == i_other.m_height;
    }
    bool operator!=(SizePixels const& i_other) const { return !(*this == i_other); }

private:
    unsigned long m_width = 0;
    unsigned long m_height = 0;
};

} // namespace vek
