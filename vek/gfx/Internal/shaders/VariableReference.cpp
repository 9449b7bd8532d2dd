/*
 * Resolves a reference to a variable or an array element into a type and the text that reads it.
 * The element constructor validates through ElementType and builds its text with ElementCode; the
 * other one copies the type and leaves the text empty.
 */
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <sstream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

VariableType ElementType(VariableDefinition const& i_array, int i_element_index)
{
    VariableType const& type = i_array.GetType();
    if (type.GetArraySize() == 0)
        throw std::invalid_argument("i_referenced_array is not an array variable definition");
    // The sign is tested first, since the cast would turn -1 into a huge number. With an array
    // size of 3, indices 0 to 2 pass.
    if (i_element_index < 0 || static_cast<std::uint64_t>(i_element_index) >= type.GetArraySize())
        throw std::out_of_range("i_element_index is out-of-bounds for the referenced array");
    return VariableType(type.GetPrimitiveType(), type.GetCompoundType(), type.GetCompoundSize(), 0,
                        type.GetPrecision());
}

std::string ElementCode(VariableDefinition const& i_array, int i_element_index)
{
    std::ostringstream code;
    code << i_array.GetName() << '[' << i_element_index << ']';
    return code.str();
}

} // namespace

// The empty m_code marks a whole variable and makes GetReferenceCode fall back to the name.
VariableReference::VariableReference(VariableDefinition const& i_variable)
    : m_variable(i_variable), m_type(i_variable.GetType())
{
}

VariableReference::VariableReference(VariableDefinition const& i_referenced_array, int i_element_index)
    : m_variable(i_referenced_array), m_type(ElementType(i_referenced_array, i_element_index)),
      m_code(ElementCode(i_referenced_array, i_element_index))
{
}

} // namespace shaders
} // namespace vek
