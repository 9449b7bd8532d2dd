#pragma once

namespace vek {

// Which colour channels draws and clears write.
struct ColorWriteMask
{
    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;

    bool operator==(ColorWriteMask const& i_other) const
    {
        return red == i_other.red && green == i_other.green && blue == i_other.blue && alpha == i_other.alpha;
    }
    bool operator!=(ColorWriteMask const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
