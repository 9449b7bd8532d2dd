#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/VariableDefinition.h"

#include <string>

namespace vek {
namespace shaders {

// A whole variable or one element of an array variable, as shader text reads it.
class VEKGFX_EXPORT VariableReference
{
public:
    explicit VariableReference(VariableDefinition const& i_variable);
    // Element i_element_index of an array. Throws std::invalid_argument for a definition that is not an array and
    // std::out_of_range for an index outside the array.
    VariableReference(VariableDefinition const& i_referenced_array, int i_element_index);

    VariableDefinition const& GetReferencedVariable() const { return m_variable; }
    // For an element: the array's type without the array.
    VariableType const& GetType() const { return m_type; }
    // "Taps[2]" for an element, the variable's name for a whole variable.
    std::string const& GetReferenceCode() const { return m_code.empty() ? m_variable.GetName() : m_code; }

private:
    VariableDefinition m_variable;
    VariableType m_type;
    std::string m_code;
};

} // namespace shaders
} // namespace vek
