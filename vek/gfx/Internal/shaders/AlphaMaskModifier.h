#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Replaces the output alpha by the red channel of a mask texture.
class VEKGFX_EXPORT AlphaMaskModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(int i_texture_unit) : textureUnit(i_texture_unit) {}
        int textureUnit;
    };

    // Samples at the varying "TextureCoords2D_f".
    AlphaMaskModifier();
    // Samples at the referenced coordinates; an array element declares the whole array.
    explicit AlphaMaskModifier(VariableReference i_coordinates);

    // "AlphaMaskTexture2D", lowp sampler2D.
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_inputs; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_coordinates;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
