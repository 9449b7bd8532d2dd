/*
 * Generates a fragment shader that turns two window depths, one sampled from a back-face texture
 * and one from the fragment itself, into a normalised thickness. The constructors declare the
 * uniforms, the input and the helper function that the written body refers to by name. A
 * configurator created for the program then pushes falloff, inverse projection and texture unit
 * into those uniforms.
 */
#include "vek/gfx/Internal/shaders/CalculateThicknessFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class ThicknessConfigurator : public ProgramConfigurator<CalculateThicknessFragmentShader::ConfigurationType>
{
public:
    // These strings repeat the names declared in the shader's constructor and used in its body;
    // renaming one means changing all three places.
    explicit ThicknessConfigurator(GLProgram const& i_program)
        : m_falloff(i_program, "ThicknessFalloff"), m_projectionInverse(i_program, "ProjectionInv"),
          m_backfaceDepth(i_program, "BackfaceDepthTexture2D")
    {
    }

    void Push(CalculateThicknessFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_falloff = i_configuration.falloff;
        // One matrix converts both depths, so the back-face texture must have been rendered with
        // the same projection as the current fragments.
        m_projectionInverse = i_configuration.projectionInverse;
        m_backfaceDepth = i_configuration.backfaceDepthUnit;
    }

private:
    ProgramUniform<float> m_falloff;
    ProgramUniform<Matrix<float>> m_projectionInverse;
    ProgramUniform<int> m_backfaceDepth;
};

} // namespace

CalculateThicknessFragmentShader::CalculateThicknessFragmentShader()
    : CalculateThicknessFragmentShader(internal::FragmentAttributeReference(VertexAttribute::TextureCoords2D))
{
}

CalculateThicknessFragmentShader::CalculateThicknessFragmentShader(VariableReference i_tex_coords)
    : m_texCoords(std::move(i_tex_coords))
{
    m_uniforms.Add(internal::FloatType(), "ThicknessFalloff");
    m_uniforms.Add(internal::MatrixType(), "ProjectionInv");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "BackfaceDepthTexture2D");
    m_inputs.Add(m_texCoords.GetReferencedVariable());
    // The body calls this helper, so it has to be requested here for its definition to be part of
    // the shader.
    m_functions.insert(GLSLUtilityFunction::GetViewSpaceDepthFromBufferDepth);
}

// Depths are made linear before subtracting because window depth is not proportional to distance
// under perspective. With the front at z = -10, the back at z = -12 and a falloff of 4, the
// difference is 2 and every channel gets 0.5. A back face nearer than the fragment gives a
// negative difference, which a positive falloff clamps to 0, while distances beyond the falloff
// stay at 1.
void CalculateThicknessFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The camera looks along negative z, so the front face has the larger view-space z.
    o_stream << "highp float backface_depth = "
             << GLSLUtils::GetColorTexture2D("BackfaceDepthTexture2D", m_texCoords.GetReferenceCode(), false, i_version)
             << ".r;"
             << "highp float lin_backface_depth = "
             << "GetViewSpaceDepthFromBufferDepth(backface_depth, ProjectionInv);"
             << "highp float lin_frontface_depth = "
             << "GetViewSpaceDepthFromBufferDepth(gl_FragCoord.z, ProjectionInv);"
             << "highp float difference = lin_frontface_depth - lin_backface_depth;"
             << "VEK_FRAG_COLOR = vec4(clamp(difference / ThicknessFalloff, 0.0, 1.0));";
}

std::unique_ptr<ProgramConfigurator<CalculateThicknessFragmentShader::ConfigurationType>>
CalculateThicknessFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<ThicknessConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
