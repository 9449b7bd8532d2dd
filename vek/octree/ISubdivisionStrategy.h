#pragma once

#include <array>
#include <type_traits>

namespace vek {
namespace octree {

// The data of the eight children of the stepper's current node, in child order.
template <typename TStepper> class ISubdivisionStrategy
{
public:
    using ChildrenData = std::array<typename std::remove_const_t<typename TStepper::NodeType>::DataType, 8>;

    virtual ~ISubdivisionStrategy() = default;
    virtual ChildrenData CalculateChildrenData(const TStepper& i_stepper) const = 0;
};

} // namespace octree
} // namespace vek
