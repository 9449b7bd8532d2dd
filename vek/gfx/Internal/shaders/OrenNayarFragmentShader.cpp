/*
 * Builds the GLSL text of a lit fragment shader and the object that loads its uniforms. The
 * constructor gathers the uniforms, inputs and utility function that the text from WriteBody
 * refers to, so the two must change together. CreateConfigurator ties the same uniform names to
 * one program, and Push copies a configuration into them. Light data takes its own path through
 * the lighting helper, which supplies its uniforms, loop text and configurator.
 */
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/LightingSetupDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class OrenNayarConfigurator : public ProgramConfigurator<OrenNayarFragmentShader::ConfigurationType>
{
public:
    OrenNayarConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting)
        : mp_lighting(i_lighting.CreateConfigurator(i_program)), m_squaredSigma(i_program, "OrenNayarSquaredSigma"),
          m_ambient(i_program, "OrenNayarAmbientColor"), m_diffuse(i_program, "OrenNayarDiffuseColor")
    {
    }

    void Push(OrenNayarFragmentShader::ConfigurationType const& i_configuration) override
    {
        mp_lighting->Push(i_configuration.lighting);
        m_squaredSigma = i_configuration.squaredSigma;
        m_ambient = internal::ColorWithoutAlpha(i_configuration.ambient);
        m_diffuse = internal::ColorWithoutAlpha(i_configuration.diffuse);
    }

private:
    std::unique_ptr<ProgramConfigurator<LightingShaderHelper::ConfigurationType>> mp_lighting;
    ProgramUniform<float> m_squaredSigma;
    ProgramUniform<renderdata::Vec3<float>> m_ambient;
    ProgramUniform<renderdata::Vec3<float>> m_diffuse;
};

} // namespace

// Keeps i_lighting by reference, so the description must outlive the last Push of this
// configuration.
OrenNayarFragmentShader::ConfigurationType::ConfigurationType(LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), ambient(1.0f, 1.0f, 1.0f, 1.0f), diffuse(1.0f, 1.0f, 1.0f, 1.0f)
{
}

OrenNayarFragmentShader::OrenNayarFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal))
{
    m_uniforms.Add(internal::FloatType(), "OrenNayarSquaredSigma");
    m_uniforms.Add(internal::VectorType(3), "OrenNayarAmbientColor");
    m_uniforms.Add(internal::VectorType(3), "OrenNayarDiffuseColor");
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    // The body calls this function by name, so the program needs its definition as well.
    m_functions.insert(GLSLUtilityFunction::OrenNayarDiffuseReflection);
}

void OrenNayarFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    internal::WriteNormal(o_stream, m_normal);
    // Starting from the ambient colour lets each light simply add its share: ambient 0.1, diffuse
    // 0.5, light 1 and reflection 0.6 give 0.1 + 0.5 * 1 * 0.6 = 0.4.
    o_stream << "highp vec3 lightingResult = OrenNayarAmbientColor;";
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        // The third argument is fixed at (0, 0, 1) where the reflection needs the direction to the
        // viewer, so normals and light directions have to be in a space whose z axis points at the
        // viewer.
        o_stream << "lightingResult += OrenNayarDiffuseColor * lightSourceColor * "
                 << "OrenNayarDiffuseReflection(lightSourceDirection, normal, vec3(0.0, 0.0, 1.0), "
                    "OrenNayarSquaredSigma);";
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<OrenNayarFragmentShader::ConfigurationType>>
OrenNayarFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<OrenNayarConfigurator>(i_program, m_lighting);
}

} // namespace shaders
} // namespace vek
