/*
 * Shorthands for the variable types that shaders and modifiers declare. Using the same helper with
 * the same arguments on both sides keeps a shared variable's declarations equal, which matters
 * because merging differing ones makes the blueprint throw.
 */
#pragma once

#include "vek/gfx/Internal/shaders/VariableType.h"

namespace vek {
namespace shaders {
namespace internal {

// The types the building blocks declare most, not arrays.
inline VariableType FloatType(PrecisionHint i_precision = PrecisionHint::High)
{
    return VariableType(PrimitiveType::Float, CompoundType::None, 0, 0, i_precision);
}
inline VariableType VectorType(int i_size, PrecisionHint i_precision = PrecisionHint::High)
{
    return VariableType(PrimitiveType::Float, CompoundType::Vector, i_size, 0, i_precision);
}
// Fixed at 4 x 4 and high precision, unlike the other helpers.
inline VariableType MatrixType()
{
    return VariableType(PrimitiveType::Float, CompoundType::Matrix, 4, 0, PrecisionHint::High);
}
inline VariableType SamplerType(PrimitiveType i_sampler, PrecisionHint i_precision = PrecisionHint::High)
{
    return VariableType(i_sampler, CompoundType::None, 0, 0, i_precision);
}

} // namespace internal
} // namespace shaders
} // namespace vek
