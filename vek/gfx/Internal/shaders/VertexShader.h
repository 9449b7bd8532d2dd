#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"
#include "vek/gfx/VertexAttribute.h"

#include <iosfwd>
#include <set>

namespace vek {
namespace shaders {
namespace internal {

// What every vertex shader declares unless it says otherwise: the attributes it reads, one varying "Name_f"
// per forwarded attribute, no uniforms and no utility functions. Derived shaders hide GetUniforms (and
// GetOutputs) with their own sets.
class VEKGFX_EXPORT VertexShader
{
public:
    VertexShader(Flags<VertexAttribute> i_attributes, Flags<VertexAttribute> i_output_attributes);

    Flags<VertexAttribute> GetAttributes() const { return m_attributes; }
    Flags<VertexAttribute> GetOutputAttributes() const { return m_outputAttributes; }
    VariableDefinitionSet const& GetOutputs() const { return m_outputs; }
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    std::set<GLSLUtilityFunction> const& GetUtilityFunctions() const { return m_utilityFunctions; }

protected:
    // "Normal_f = Normal;" and so on for the normal, texture coordinates, colour and scalar that are read, in
    // that order; with i_transform_normal the normal goes to eye space instead.
    void WriteAttributeCopies(std::ostream& o_stream, bool i_transform_normal) const;

private:
    Flags<VertexAttribute> m_attributes;
    Flags<VertexAttribute> m_outputAttributes;
    VariableDefinitionSet m_outputs;
    VariableDefinitionSet m_uniforms;
    std::set<GLSLUtilityFunction> m_utilityFunctions;
};

} // namespace internal
} // namespace shaders
} // namespace vek
