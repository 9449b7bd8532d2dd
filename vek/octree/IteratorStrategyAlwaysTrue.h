/*
 * Supplies the strategy that accepts each node, so an iteration skips no subtree.
 */
#pragma once

#include "vek/octree/IIteratorStrategy.h"

namespace vek {
namespace octree {

template <typename TStepper> class IteratorStrategyAlwaysTrue : public IIteratorStrategy<TStepper>
{
public:
    bool Accepts(const TStepper&) const override { return true; }
};

} // namespace octree
} // namespace vek
