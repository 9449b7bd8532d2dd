/*
 * Turns a variable's type and name into one GLSL declaration. Write puts together the precision
 * word, the type name and the array suffix; the type name comes from the tables behind
 * GetVariableTypePrefix, which throws for combinations without a name.
 */
#include "vek/gfx/Internal/shaders/VariableDefinition.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

char const* PrecisionWord(PrecisionHint i_precision)
{
    switch (i_precision) {
    case PrecisionHint::High:
        return "highp";
    case PrecisionHint::Medium:
        return "mediump";
    case PrecisionHint::Low:
        return "lowp";
    case PrecisionHint::None:
        return "";
    }
    // Reached only by a value that matches no case.
    throw std::runtime_error("unknown value for precision hint");
}

// GetVariableTypePrefix takes the primitive type as a template argument, so this switch turns the
// run-time value into a compile-time one. A new primitive type needs a case here.
char const* TypeName(VariableType const& i_type)
{
    CompoundType const compound = i_type.GetCompoundType();
    int const size = i_type.GetCompoundSize();
    switch (i_type.GetPrimitiveType()) {
    case PrimitiveType::Bool:
        return GetVariableTypePrefix<PrimitiveType::Bool>(compound, size);
    case PrimitiveType::Float:
        return GetVariableTypePrefix<PrimitiveType::Float>(compound, size);
    case PrimitiveType::Int:
        return GetVariableTypePrefix<PrimitiveType::Int>(compound, size);
    case PrimitiveType::Sampler2D:
        return GetVariableTypePrefix<PrimitiveType::Sampler2D>(compound, size);
    case PrimitiveType::Sampler3D:
        return GetVariableTypePrefix<PrimitiveType::Sampler3D>(compound, size);
    case PrimitiveType::Sampler2DShadow:
        return GetVariableTypePrefix<PrimitiveType::Sampler2DShadow>(compound, size);
    case PrimitiveType::SamplerCube:
        return GetVariableTypePrefix<PrimitiveType::SamplerCube>(compound, size);
    }
    throw std::runtime_error("unknown primitive type");
}

} // namespace

VariableDefinition::VariableDefinition(VariableType const& i_type, std::string i_name)
    : m_type(i_type), m_name(std::move(i_name))
{
    // Tests the member, since i_name has been moved from by now.
    if (m_name.empty())
        throw std::invalid_argument("i_name cannot be an empty string");
}

void VariableDefinition::Write(std::ostream& o_stream, GLSLVersion const& /*i_version*/) const
{
    o_stream << PrecisionWord(m_type.GetPrecision()) << ' ';
    // The array suffix follows the name, not the type, and is empty for a variable that is not an
    // array.
    o_stream << TypeName(m_type) << ' ' << m_name << m_type.GetArraySuffix() << ';';
}

} // namespace shaders
} // namespace vek
