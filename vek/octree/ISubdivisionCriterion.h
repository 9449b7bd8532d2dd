#pragma once

namespace vek {
namespace octree {

// Whether the stepper's current leaf is to be split. It must bound the depth itself, for example by a maximum
// level read from the stepper's address.
template <typename TStepper> class ISubdivisionCriterion
{
public:
    virtual ~ISubdivisionCriterion() = default;
    virtual bool ShouldSubdivide(const TStepper& i_stepper) const = 0;
};

} // namespace octree
} // namespace vek
