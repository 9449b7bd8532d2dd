/*
 * Composes a lit fragment shader from two helpers, one for the lights and one for the Phong
 * material. The constructor merges the uniforms of both, and WriteBody emits text that reads them:
 * normal, reflected view direction, ambient start value, one diffuse and one specular term per
 * light, then the output. CreateConfigurator mirrors this split, so a Push hands each half of the
 * configuration to the configurator of the helper that declared the uniforms.
 */
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"

#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class PhongConfigurator : public ProgramConfigurator<PhongFragmentShader::ConfigurationType>
{
public:
    // Both parts are created for the same program, since each one loads only the uniforms of its
    // own helper.
    PhongConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting, PhongShaderHelper const& i_phong)
        : mp_lighting(i_lighting.CreateConfigurator(i_program)), mp_phong(i_phong.CreateConfigurator(i_program))
    {
    }

    void Push(PhongFragmentShader::ConfigurationType const& i_configuration) override
    {
        mp_lighting->Push(i_configuration.lighting);
        mp_phong->Push(i_configuration.phong);
    }

private:
    std::unique_ptr<ProgramConfigurator<LightingShaderHelper::ConfigurationType>> mp_lighting;
    std::unique_ptr<ProgramConfigurator<PhongShaderHelper::ConfigurationType>> mp_phong;
};

} // namespace

PhongFragmentShader::ConfigurationType::ConfigurationType(PhongBasedMaterialDescription const& i_material,
                                                          LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(i_material)
{
}

// The light count is checked while m_lighting is initialised, so a rejected count throws before
// any declaration is gathered.
PhongFragmentShader::PhongFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal))
{
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    m_functions.insert(GLSLUtilityFunction::PhongSpecularReflection);
}

void PhongFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The normal comes first because the reflection of the view direction on the next line depends
    // on it.
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    // PhongAmbientColor is declared by m_phong, not here, so renaming it there breaks this text.
    // The ambient term stands outside the loop and therefore counts once, however many lights
    // there are.
    o_stream << "highp vec3 lightingResult = PhongAmbientColor;";
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        internal::WritePhongDiffuse(o_stream);
        internal::WritePhongSpecular(o_stream);
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<PhongFragmentShader::ConfigurationType>>
PhongFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PhongConfigurator>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
