#pragma once

#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <set>

namespace vek {
namespace shaders {
namespace internal {

// What every fragment shader declares unless it says otherwise: no uniforms, no inputs, no utility functions.
// Derived shaders hide the accessors with their own sets.
class FragmentShader
{
public:
    VariableDefinitionSet const& GetUniforms() const { return m_definitions; }
    VariableDefinitionSet const& GetInputs() const { return m_definitions; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_utilityFunctions; }

private:
    VariableDefinitionSet m_definitions;
    std::set<GLSLUtilityFunction> m_utilityFunctions;
};

} // namespace internal
} // namespace shaders
} // namespace vek
