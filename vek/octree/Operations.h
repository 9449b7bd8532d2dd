#pragma once

#include "vek/octree/ISubdivisionCriterion.h"
#include "vek/octree/ISubdivisionStrategy.h"
#include "vek/octree/IteratorStrategyAlwaysTrue.h"
#include "vek/octree/NodeIteratorDepthFirst.h"

#include <memory>

namespace vek {
namespace octree {

// Splits every leaf from the stepper's node on, in depth-first order, that the criterion asks for, the new
// children included, and returns how many nodes it split. Exceptions of the criterion or the strategy pass
// through and leave the splits made so far.
template <typename TStepper>
unsigned int Subdivide(const TStepper& i_stepper, const ISubdivisionCriterion<TStepper>& i_criterion,
                       const ISubdivisionStrategy<TStepper>& i_strategy)
{
    unsigned int count = 0;
    const NodeIterableDepthFirst<TStepper> nodes(i_stepper, std::make_shared<IteratorStrategyAlwaysTrue<TStepper>>());
    for (auto position = nodes.begin(); position != nodes.end(); ++position) {
        if (position->IsLeaf() && i_criterion.ShouldSubdivide(*position)) {
            position->GetNode().Subdivide(i_strategy.CalculateChildrenData(*position));
            ++count;
        }
    }
    return count;
}

} // namespace octree
} // namespace vek
