/*
 * Writes a Phong-lit fragment shader body that takes its diffuse colour from a texture. The
 * constructor collects the variables of the texture, the lighting helper and the Phong helper.
 * WriteBody then emits the texel lookup, the normal and reflected view direction, and a lighting
 * loop that adds to lightingResult before the output is written. The configurator loads the same
 * three groups of uniforms from one ConfigurationType.
 */
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class TexturedPhongConfigurator : public ProgramConfigurator<TexturedPhongMaterialFragmentShader::ConfigurationType>
{
public:
    TexturedPhongConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting,
                              PhongShaderHelper const& i_phong)
        : m_lightingAndPhong(i_program, i_lighting, i_phong), m_sourceTexture(i_program, "SourceTexture"),
          m_isGrayScale(i_program, "SourceTextureIsGrayScale")
    {
    }

    void Push(TexturedPhongMaterialFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_sourceTexture = i_configuration.sourceTextureUnit;
        m_isGrayScale = i_configuration.sourceIsGrayScale;
        // lighting is a reference inside the configuration, so the description it names must still
        // exist when Push runs.
        m_lightingAndPhong.Load(i_configuration.lighting, i_configuration.phong);
    }

private:
    internal::LightingAndPhongUniforms m_lightingAndPhong;
    ProgramUniform<int> m_sourceTexture;
    ProgramUniform<bool> m_isGrayScale;
};

} // namespace

// Binds i_lighting by reference: a temporary passed here would be gone once the full expression
// ends.
TexturedPhongMaterialFragmentShader::ConfigurationType::ConfigurationType(
    TexturedPhongMaterialDescription const& i_material, LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(i_material), sourceTextureUnit(0), sourceIsGrayScale(false)
{
}

// The light count is checked inside the initialiser, so a negative one throws before
// LightingShaderHelper is constructed.
TexturedPhongMaterialFragmentShader::TexturedPhongMaterialFragmentShader(int i_num_lights)
    : m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal)),
      m_textureCoordinates(internal::FragmentAttributeReference(VertexAttribute::TextureCoords2D)),
      m_lighting(internal::CheckedLightCount(i_num_lights))
{
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "SourceTexture");
    // Spelt with a capital S in "GrayScale". GLSL names are case-sensitive, so this is a different
    // uniform from the "SourceTextureIsGrayscale" of TexturedMaterialFragmentShader.
    m_uniforms.Add(VariableType(PrimitiveType::Bool, CompoundType::None, 0, 0, PrecisionHint::None),
                   "SourceTextureIsGrayScale");
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    m_inputs.Add(m_textureCoordinates.GetReferencedVariable());
    // Needed for the specular term. ToothFragmentShader writes its own pow expression instead and
    // requests no function.
    m_functions.insert(GLSLUtilityFunction::PhongSpecularReflection);
}

void TexturedPhongMaterialFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    std::string const& coordinates = m_textureCoordinates.GetReferenceCode();
    // sourceTextureColor is computed ahead of the loop, so the texture is read once per fragment
    // and not once per light.
    o_stream << "highp vec3 sourceTextureColor;"
             << "if (SourceTextureIsGrayScale) {"
             << "sourceTextureColor = " << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, true, i_version)
             << ".rgb;"
             << "} else {"
             << "sourceTextureColor = " << GLSLUtils::GetColorTexture2D("SourceTexture", coordinates, false, i_version)
             << ".rgb;}";
    // The normal has to be written before the loop, whose text reads it.
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    // Ambient light is the starting value, outside the loop, so it counts once however many lights
    // there are.
    o_stream << "highp vec3 lightingResult = PhongAmbientColor;";
    // The texture colour takes the place of the diffuse colour.
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        // max cuts off light from behind the surface. A cosine of 0.5, a texel of 0.8 and a light
        // of 1.0 add 0.4; a cosine of -0.5 adds nothing.
        o_stream << "lightingResult += "
                 << "max(0.0, dot(normal, lightSourceDirection)) * sourceTextureColor * lightSourceColor;";
        internal::WritePhongSpecular(o_stream);
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<TexturedPhongMaterialFragmentShader::ConfigurationType>>
TexturedPhongMaterialFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<TexturedPhongConfigurator>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
