#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Adds a colour where the view-space normal turns away from the viewer.
class VEKGFX_EXPORT EdgeHighlightModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(float i_factor_power, float const (&i_term)[4])
            : factorPower(i_factor_power), term{i_term[0], i_term[1], i_term[2], i_term[3]}
        {
        }
        float factorPower;
        float term[4];
    };

    // The view-space normal the fragment shader receives.
    explicit EdgeHighlightModifier(VariableReference i_normal);

    // "EdgeHighlightFactorPower", highp float; "EdgeHighlightTerm", highp vec4.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_inputs; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_normal;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
