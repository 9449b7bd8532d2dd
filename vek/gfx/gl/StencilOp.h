/*
 * Holds the three stencil actions as one value, so a difference in any single field makes a state
 * tracker apply the whole set again.
 */
#pragma once

namespace vek {

// The arguments of glStencilOp.
struct StencilOp
{
    unsigned int stencilFail = 0;
    unsigned int depthFail = 0;
    unsigned int depthPass = 0;

    bool operator==(StencilOp const& i_other) const
    {
        return stencilFail == i_other.stencilFail && depthFail == i_other.depthFail && depthPass == i_other.depthPass;
    }
    bool operator!=(StencilOp const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
