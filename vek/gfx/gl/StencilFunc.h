/*
 * Holds one stencil test setting as a single value, whose equality over all three fields lets a
 * state tracker skip a needless GL call.
 */
#pragma once

namespace vek {

// The arguments of glStencilFunc.
struct StencilFunc
{
    unsigned int function = 0;
    int reference = 0;
    unsigned int mask = 0;

    bool operator==(StencilFunc const& i_other) const
    {
        return function == i_other.function && reference == i_other.reference && mask == i_other.mask;
    }
    bool operator!=(StencilFunc const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
