/*
 * Checks the parts of a GLSL variable type and maps them to its name. The constructor rejects
 * compound sizes that do not fit the compound type and prepares the array suffix. Names come from
 * one table per primitive type, chosen at compile time by NamesOf and read by LookUp. A new
 * primitive type needs a table, a NamesOf specialisation and an explicit instantiation here.
 */
#include "vek/gfx/Internal/shaders/VariableType.h"

#include <cstdio>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

// Rows: CompoundType; columns: the size 0 to 4. Null where GLSL has no name.
using NameTable = char const* const[3][5];

// The column is the component count itself, so scalars sit in column 0 and column 1 stays null.
NameTable c_boolNames = {{"bool", nullptr, nullptr, nullptr, nullptr},
                         {nullptr, nullptr, "bvec2", "bvec3", "bvec4"},
                         {nullptr, nullptr, nullptr, nullptr, nullptr}};
NameTable c_floatNames = {{"float", nullptr, nullptr, nullptr, nullptr},
                          {nullptr, nullptr, "vec2", "vec3", "vec4"},
                          {nullptr, nullptr, "mat2", "mat3", "mat4"}};
// GLSL has no integer matrices; no definition of the system asks for them.
NameTable c_intNames = {{"int", nullptr, nullptr, nullptr, nullptr},
                        {nullptr, nullptr, "ivec2", "ivec3", "ivec4"},
                        {nullptr, nullptr, "imat2", "imat3", "imat4"}};
// The empty braces fill the vector and matrix rows with null pointers, so asking for a vector of
// samplers throws in LookUp.
NameTable c_sampler2DNames = {{"sampler2D", nullptr, nullptr, nullptr, nullptr}, {}, {}};
NameTable c_sampler3DNames = {{"sampler3D", nullptr, nullptr, nullptr, nullptr}, {}, {}};
NameTable c_sampler2DShadowNames = {{"sampler2DShadow", nullptr, nullptr, nullptr, nullptr}, {}, {}};
NameTable c_samplerCubeNames = {{"samplerCube", nullptr, nullptr, nullptr, nullptr}, {}, {}};

// Returns a string literal, which the caller need not free and may keep.
char const* LookUp(NameTable const& i_names, CompoundType i_compound, int i_size)
{
    // As an unsigned number a negative value becomes large, so the single comparison below guards
    // both ends of the row index. The enumerators' numeric values pick the row, so renumbering
    // them would change the names.
    auto const compound = static_cast<std::uint32_t>(i_compound);
    if (compound > 2)
        throw std::runtime_error("unknown compound type");
    if (i_size < 0 || i_size > 4)
        throw std::runtime_error("unsupported compound size");
    char const* const name = i_names[compound][i_size];
    // A vector of size 3 finds "vec3" in the float table; a boolean matrix of size 3 finds null
    // and throws.
    if (!name)
        throw std::runtime_error("unsupported variable/compound type/size combination");
    return name;
}

// Declared without a body, so a primitive type lacking a specialisation fails to build instead of
// using a wrong table.
template <PrimitiveType P> NameTable& NamesOf();
template <> NameTable& NamesOf<PrimitiveType::Bool>()
{
    return c_boolNames;
}
template <> NameTable& NamesOf<PrimitiveType::Float>()
{
    return c_floatNames;
}
template <> NameTable& NamesOf<PrimitiveType::Int>()
{
    return c_intNames;
}
template <> NameTable& NamesOf<PrimitiveType::Sampler2D>()
{
    return c_sampler2DNames;
}
template <> NameTable& NamesOf<PrimitiveType::Sampler3D>()
{
    return c_sampler3DNames;
}
template <> NameTable& NamesOf<PrimitiveType::Sampler2DShadow>()
{
    return c_sampler2DShadowNames;
}
template <> NameTable& NamesOf<PrimitiveType::SamplerCube>()
{
    return c_samplerCubeNames;
}

} // namespace

// The primitive type is not checked against the compound type: a sampler vector of size 2 can be
// constructed and throws only when its name is looked up. m_arraySuffix starts zeroed, so an array
// size of 0, meaning no array, leaves it empty.
VariableType::VariableType(PrimitiveType i_primitive, CompoundType i_compound, int i_compound_size,
                           std::uint64_t i_array_size, PrecisionHint i_precision)
    : m_primitive(i_primitive), m_compound(i_compound), m_compoundSize(i_compound_size), m_arraySize(i_array_size),
      m_precision(i_precision), m_arraySuffix{}
{
    // The range checks come first and throw std::out_of_range, which derives from the
    // std::logic_error thrown below; a handler for the latter catches both. Size 0 passes here.
    if (i_compound_size < 0)
        throw std::out_of_range("Compound size must be positive");
    if (i_compound_size > 4)
        throw std::out_of_range("Compound size too large (> 4)");
    // One size describes a matrix too, so only square ones can be expressed: 3 stands for mat3.
    if (i_compound != CompoundType::None && i_compound_size < 2)
        throw std::logic_error("Compound size between 2 and 4 expected for compound type");
    if (i_compound == CompoundType::None && i_compound_size != 0)
        throw std::logic_error("Compound size 0 expected for non-compound type");
    // Bounded: sizes of 10^13 elements and more would be cut, and no GL array comes near that.
    if (i_array_size != 0 &&
        std::snprintf(m_arraySuffix, sizeof(m_arraySuffix), "[%zu]", static_cast<std::size_t>(i_array_size)) < 0)
        m_arraySuffix[0] = '\0';
    // GLSL has no precision for booleans.
    if (i_primitive == PrimitiveType::Bool)
        m_precision = PrecisionHint::None;
}

// The suffix is left out because it follows from the array size. Booleans given different
// precision hints compare equal, as the constructor resets the hint to None.
bool VariableType::operator==(VariableType const& i_other) const
{
    return m_primitive == i_other.m_primitive && m_compound == i_other.m_compound &&
           m_compoundSize == i_other.m_compoundSize && m_arraySize == i_other.m_arraySize &&
           m_precision == i_other.m_precision;
}

template <PrimitiveType P> char const* GetVariableTypePrefix(CompoundType i_compound, int i_size)
{
    return LookUp(NamesOf<P>(), i_compound, i_size);
}

// The template's body is defined here, so callers elsewhere, such as TypeName, link against these
// instantiations.
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Bool>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Float>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Int>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Sampler2D>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Sampler3D>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::Sampler2DShadow>(CompoundType, int);
template VEKGFX_EXPORT char const* GetVariableTypePrefix<PrimitiveType::SamplerCube>(CompoundType, int);

} // namespace shaders
} // namespace vek
