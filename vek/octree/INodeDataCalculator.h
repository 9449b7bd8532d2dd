#pragma once

namespace vek {
namespace octree {

template <typename V, typename E, typename F, typename C> class NodeDataAccessor;

// Fills the 27 element slots of one cell of the element layer through the accessor; it must assign the cell's
// cube slot, which is what marks a subdivision as finished. Not destroyed through this interface.
template <typename V, typename E, typename F, typename C> class INodeDataCalculator
{
public:
    virtual void CalculateData(const NodeDataAccessor<V, E, F, C>& i_accessor) const = 0;

protected:
    ~INodeDataCalculator() = default;
};

} // namespace octree
} // namespace vek
