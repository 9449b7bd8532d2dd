#pragma once

#include "vek/octree/ISubdivisionCriterion.h"
#include "vek/octree/Node.h"
#include "vek/octree/Stepper.h"
#include "vek/octree/Tree.h"

#include <array>

namespace vek {
namespace Functions3D {

// An octree over the unit cube whose nodes hold a field's values at their eight corners, in corner order.
using SampledNode = octree::Node<std::array<double, 8>>;
using SampledTree = octree::Tree<std::array<double, 8>>;
using SampledStepper = octree::Stepper<SampledNode>;
using SampledConstStepper = octree::Stepper<const SampledNode>;
using SampledCriterion = octree::ISubdivisionCriterion<SampledStepper>;

} // namespace Functions3D
} // namespace vek
