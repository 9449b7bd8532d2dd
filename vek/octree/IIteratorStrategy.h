#pragma once

namespace vek {
namespace octree {

// Which nodes an iteration visits; a rejected node is skipped with its whole subtree.
template <typename TStepper> class IIteratorStrategy
{
public:
    virtual ~IIteratorStrategy() = default;
    virtual bool Accepts(const TStepper& i_stepper) const = 0;
};

} // namespace octree
} // namespace vek
