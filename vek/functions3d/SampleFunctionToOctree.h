#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/SampledOctree.h"

#include <memory>

namespace vek {
namespace Functions3D {

// Samples the field at the unit cube's corners and splits every leaf the criterion asks for, 27 evaluations per
// split. Callers map their region of interest onto the unit cube first. Throws std::invalid_argument for a null
// field, before anything is evaluated.
VEKFUNCTIONS3D_EXPORT SampledTree SampleFunctionToOctree(const std::shared_ptr<const IFunction3D>& ip_function,
                                                         const SampledCriterion& i_criterion);

// The current node's corner values.
VEKFUNCTIONS3D_EXPORT const std::array<double, 8>& GetCornerEvaluations(const SampledConstStepper& i_stepper);

} // namespace Functions3D
} // namespace vek
