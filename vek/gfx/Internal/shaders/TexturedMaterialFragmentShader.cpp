/*
 * Writes a fragment shader body that colours a surface from a texture and a material without using
 * lights. The constructor gathers the texture's own uniforms and those of the material helper;
 * WriteBody refers to both by name. The configurator mirrors this split: it passes the material
 * part on to the helper's configurator and sets the two texture uniforms itself.
 */
#include "vek/gfx/Internal/shaders/TexturedMaterialFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class TexturedMaterialConfigurator : public ProgramConfigurator<TexturedMaterialFragmentShader::ConfigurationType>
{
public:
    TexturedMaterialConfigurator(GLProgram& i_program, MaterialShaderHelper const& i_material)
        : mp_material(i_material.CreateConfigurator(i_program)), m_sourceTexture(i_program, "SourceTexture"),
          m_isGrayscale(i_program, "SourceTextureIsGrayscale")
    {
    }

    void Push(TexturedMaterialFragmentShader::ConfigurationType const& i_configuration) override
    {
        // The nested configurator handles the material's uniforms, so a change to them stays
        // within MaterialShaderHelper.
        mp_material->Push(i_configuration.material);
        m_sourceTexture = i_configuration.sourceTextureUnit;
        m_isGrayscale = i_configuration.sourceIsGrayscale;
    }

private:
    std::unique_ptr<ProgramConfigurator<MaterialShaderHelper::ConfigurationType>> mp_material;
    ProgramUniform<int> m_sourceTexture;
    ProgramUniform<bool> m_isGrayscale;
};

} // namespace

TexturedMaterialFragmentShader::TexturedMaterialFragmentShader()
    : m_textureCoordinates(internal::FragmentAttributeReference(VertexAttribute::TextureCoords2D))
{
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "SourceTexture");
    m_uniforms.Add(VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::None),
                   "SourceTextureIsGrayscale");
    // The body reads MaterialOutputScale and MaterialOpacity, for which no definition is added
    // here by name. Merge throws if the helper defines one of the names above with another type.
    m_uniforms.Merge(m_material.GetUniforms());
    m_inputs.Add(m_textureCoordinates.GetReferencedVariable());
}

void TexturedMaterialFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    std::string const& coordinates = m_textureCoordinates.GetReferenceCode();
    // Both lookups are written out because the grey-scale argument is fixed while the text is
    // generated, whereas the uniform chooses at draw time; one program thus serves both kinds of
    // texture. The texture's alpha is dropped by .rgb. A texel of 0.5 with an output scale of 0.8
    // gives 0.4.
    o_stream << "highp vec3 sourceTextureColor;"
             << "if (SourceTextureIsGrayscale) {"
             << "sourceTextureColor = " << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, true, i_version)
             << ".rgb;} else {"
             << "sourceTextureColor = " << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, false, i_version)
             << ".rgb;}"
             << "VEK_FRAG_COLOR = vec4(sourceTextureColor * MaterialOutputScale, MaterialOpacity);";
}

std::unique_ptr<ProgramConfigurator<TexturedMaterialFragmentShader::ConfigurationType>>
TexturedMaterialFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<TexturedMaterialConfigurator>(i_program, m_material);
}

} // namespace shaders
} // namespace vek
