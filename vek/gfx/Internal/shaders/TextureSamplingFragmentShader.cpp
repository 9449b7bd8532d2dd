/*
 * Generates a fragment shader that outputs one texture sample, and loads its uniforms. The
 * coordinates come through a VariableReference: its variable becomes the shader's input and its
 * code goes into the sampling call, so the two constructors differ only in the source of the
 * coordinates. Grayscale is a uniform, so one linked program serves both kinds of texture.
 */
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class SamplingConfigurator : public ProgramConfigurator<TextureSamplingFragmentShader::ConfigurationType>
{
public:
    explicit SamplingConfigurator(GLProgram const& i_program)
        : m_texture(i_program, "SourceTexture"), m_grayscale(i_program, "SourceTextureIsGrayscale")
    {
    }

    void Push(TextureSamplingFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_texture = i_configuration.textureUnit;
        m_grayscale = i_configuration.grayscale;
    }

private:
    ProgramUniform<int> m_texture;
    ProgramUniform<bool> m_grayscale;
};

} // namespace

// Without an argument the input is TextureCoords2D_f, a highp vec2. The vertex shader or a
// modifier such as PositionToTexCoordsTransformModifier has to write it, or the blueprint throws.
TextureSamplingFragmentShader::TextureSamplingFragmentShader()
    : TextureSamplingFragmentShader(VariableReference(VariableDefinition(internal::VectorType(2), "TextureCoords2D_f")))
{
}

TextureSamplingFragmentShader::TextureSamplingFragmentShader(VariableReference i_coordinates)
    : m_coordinates(std::move(i_coordinates))
{
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "SourceTexture");
    m_uniforms.Add(VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::None),
                   "SourceTextureIsGrayscale");
    m_inputs.Add(m_coordinates.GetReferencedVariable());
}

void TextureSamplingFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    std::string const& coordinates = m_coordinates.GetReferenceCode();
    // GetColorTexture2D takes the grayscale choice while the text is being generated, but the
    // value is known only at draw time, so both variants are written and the uniform picks one.
    o_stream << "if (SourceTextureIsGrayscale) {VEK_FRAG_COLOR = "
             << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, true, i_version)
             << ";} else {VEK_FRAG_COLOR = "
             << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, false, i_version) << ";}";
}

std::unique_ptr<ProgramConfigurator<TextureSamplingFragmentShader::ConfigurationType>>
TextureSamplingFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<SamplingConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
