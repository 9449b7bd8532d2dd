#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// Writes a texture; a grey-scale texture's red channel goes to red, green and blue with alpha 1.
class VEKGFX_EXPORT TextureSamplingFragmentShader : public internal::FragmentShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(int i_texture_unit, bool i_grayscale) : textureUnit(i_texture_unit), grayscale(i_grayscale) {}
        int textureUnit;
        bool grayscale;
    };

    // Samples at the varying "TextureCoords2D_f".
    TextureSamplingFragmentShader();
    explicit TextureSamplingFragmentShader(VariableReference i_coordinates);

    // "SourceTexture", highp sampler2D; "SourceTextureIsGrayscale", bool.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_coordinates;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
