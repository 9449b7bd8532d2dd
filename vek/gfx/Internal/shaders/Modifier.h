/*
 * Supplies neutral defaults for the hooks through which a modifier extends a vertex and a fragment
 * shader. Nothing here is virtual: a derived modifier's member is found only when the call goes
 * through the derived type, as in MultiModifier's templates, while a call through a Modifier
 * reference gets the empty default. There is no ConfigurationType or CreateConfigurator here, so a
 * modifier to be combined by MultiModifier has to bring both.
 */
#pragma once

#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"
#include "vek/gfx/VertexAttribute.h"

#include <iosfwd>
#include <set>

namespace vek {

class GLSLVersion;

namespace shaders {
namespace internal {

// A modifier that adds nothing: no attributes, empty sets, and injections that write nothing. Derived
// modifiers hide what they add.
class Modifier
{
public:
    Flags<VertexAttribute> GetAttributes() const { return Flags<VertexAttribute>(); }

    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_definitions; }
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_definitions; }
    std::set<GLSLUtilityFunction> const& GetVertexShaderUtilityFunctions() const { return m_utilityFunctions; }
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_definitions; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_definitions; }
    std::set<GLSLUtilityFunction> const& GetFragmentShaderUtilityFunctions() const { return m_utilityFunctions; }

    void InjectPreVertexShader(std::ostream&, GLSLVersion const&) const {}
    void InjectPostVertexShader(std::ostream&, GLSLVersion const&) const {}
    void InjectPreFragmentShader(std::ostream&, GLSLVersion const&) const {}
    void InjectPostFragmentShader(std::ostream&, GLSLVersion const&) const {}

private:
    // Both sets stay empty, which lets unrelated getters return a reference to the same object.
    VariableDefinitionSet m_definitions;
    std::set<GLSLUtilityFunction> m_utilityFunctions;
};

} // namespace internal
} // namespace shaders
} // namespace vek
