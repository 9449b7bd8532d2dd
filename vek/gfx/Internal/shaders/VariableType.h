#pragma once

#include "VekGfxExport.h"

#include <cstdint>

namespace vek {
namespace shaders {

// The values are fixed: they index the table of GLSL type names.
enum class PrimitiveType : std::uint32_t
{
    Bool = 0,
    Float = 1,
    Int = 2,
    Sampler2D = 3,
    Sampler3D = 4,
    Sampler2DShadow = 5,
    SamplerCube = 6,
};

enum class CompoundType : std::uint32_t
{
    None = 0,
    Vector = 1,
    // Square.
    Matrix = 2,
};

// Written as "highp", "mediump", "lowp" and nothing.
enum class PrecisionHint : std::uint32_t
{
    High = 0,
    Medium = 1,
    Low = 2,
    None = 3,
};

// The type of a GLSL variable: a primitive, optionally a vector or square matrix of it, optionally an array.
class VEKGFX_EXPORT VariableType
{
public:
    // i_compound_size is 0 for CompoundType::None, else 2 to 4; throws std::out_of_range for a negative size or
    // one above 4 and std::logic_error for a size that does not fit the compound kind. A Bool type always gets
    // PrecisionHint::None. Combinations without a GLSL name are accepted here and refused when written.
    VariableType(PrimitiveType i_primitive, CompoundType i_compound, int i_compound_size, std::uint64_t i_array_size,
                 PrecisionHint i_precision);

    PrimitiveType GetPrimitiveType() const { return m_primitive; }
    CompoundType GetCompoundType() const { return m_compound; }
    int GetCompoundSize() const { return m_compoundSize; }
    // 0 when the type is not an array.
    std::uint64_t GetArraySize() const { return m_arraySize; }
    PrecisionHint GetPrecision() const { return m_precision; }
    // "[N]" for an array, else empty.
    char const* GetArraySuffix() const { return m_arraySuffix; }

    // Compares every field but the suffix, which follows from the array size.
    bool operator==(VariableType const& i_other) const;
    bool operator!=(VariableType const& i_other) const { return !(*this == i_other); }

private:
    PrimitiveType m_primitive;
    CompoundType m_compound;
    std::int32_t m_compoundSize;
    std::uint64_t m_arraySize;
    PrecisionHint m_precision;
    char m_arraySuffix[16];
};

// The GLSL type name of the primitive P as a scalar (CompoundType::None, size 0), vector or matrix of the size:
// "float", "vec3", "mat4", "sampler2D". Throws std::runtime_error for an unknown compound kind, a size outside 0
// to 4, or a combination GLSL has no name for.
template <PrimitiveType P> VEKGFX_EXPORT char const* GetVariableTypePrefix(CompoundType i_compound, int i_size);

} // namespace shaders
} // namespace vek
