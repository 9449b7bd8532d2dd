#pragma once

namespace vek {

// Red, green, blue and alpha, 0 to 1 each. Channels compare as floats, so a NaN channel never equals.
struct Color
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    Color() = default;
    Color(float i_red, float i_green, float i_blue, float i_alpha)
        : red(i_red), green(i_green), blue(i_blue), alpha(i_alpha)
    {
    }

    bool operator==(Color const& i_other) const
    {
        return red == i_other.red && green == i_other.green && blue == i_other.blue && alpha == i_other.alpha;
    }
    bool operator!=(Color const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
