/*
 * Groups the colour and alpha blend factors into one value that can be copied and compared as a
 * whole.
 */
#pragma once

namespace vek {

// The four factors of glBlendFuncSeparate.
struct BlendFunc
{
    // The default 0 is GL_ZERO, so a factor left unset contributes nothing.
    unsigned int sourceColor = 0;
    unsigned int destinationColor = 0;
    unsigned int sourceAlpha = 0;
    unsigned int destinationAlpha = 0;

    bool operator==(BlendFunc const& i_other) const
    {
        return sourceColor == i_other.sourceColor && destinationColor == i_other.destinationColor &&
               sourceAlpha == i_other.sourceAlpha && destinationAlpha == i_other.destinationAlpha;
    }
    bool operator!=(BlendFunc const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
