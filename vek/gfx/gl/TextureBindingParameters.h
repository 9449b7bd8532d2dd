#pragma once

namespace vek {

// A texture name and the target it is bound to.
struct TextureBindingParameters
{
    unsigned int name = 0;
    unsigned int target = 0;

    bool operator==(TextureBindingParameters const& i_other) const
    {
        return target == i_other.target && name == i_other.name;
    }
    bool operator!=(TextureBindingParameters const& i_other) const { return !(*this == i_other); }
};

} // namespace vek
