/*
 * Bundles what a program needs to tint finished fragments: the variables to declare, the statement
 * to inject and a configurator that loads the values. The variable sets are filled at construction
 * and handed out read-only, so they stay in step with the injected text.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Adds a colour weighted by the red channel of a texture.
class VEKGFX_EXPORT TextureWeightedBiasModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(Color const& i_bias_color, int i_texture_unit)
            : biasColor(i_bias_color), textureUnit(i_texture_unit)
        {
        }
        Color biasColor;
        int textureUnit;
    };

    // Samples at the varying "TextureCoords2D_f".
    TextureWeightedBiasModifier();
    // The referenced variable has to suit a 2D lookup, since its reference code is pasted into the
    // texture call unchanged.
    explicit TextureWeightedBiasModifier(VariableReference i_coordinates);

    // "OutputBiasColor", highp vec4; "OutputBiasWeightTexture", highp sampler2D.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_inputs; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    // Kept beside m_inputs because the set holds only the definition, while the injected text
    // needs the reference code, which may carry an index.
    VariableReference m_coordinates;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
