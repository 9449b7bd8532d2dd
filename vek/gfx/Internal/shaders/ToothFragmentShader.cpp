/*
 * Writes a lit fragment shader body whose loop adds three terms per light: diffuse, specular and
 * an edge highlight. It reuses the lighting and Phong helpers for its uniforms and has none of its
 * own, which is why the shared configurator is enough. The material's colour is turned into Phong
 * colours when a ConfigurationType is built, so the shader text knows nothing of tooth materials.
 */
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"

#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ToothMaterialConversion.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

// The Phong colours are derived once, here, but the lighting is held by reference and must outlive
// the configuration.
ToothFragmentShader::ConfigurationType::ConfigurationType(ToothMaterialDescription const& i_material,
                                                          LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(ToothMaterialConversion::GetAmbientColor(i_material.GetColor()),
                                  ToothMaterialConversion::GetDiffuseColor(i_material.GetColor()),
                                  ToothMaterialConversion::GetSpecularColor(i_material.GetColor()), 1.0f)
{
}

ToothFragmentShader::ToothFragmentShader(int i_num_lights)
    : m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal)),
      m_lighting(internal::CheckedLightCount(i_num_lights))
{
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
}

void ToothFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The normal and the reflected view direction come first because the loop text reads both.
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    o_stream << "highp vec3 lightingResult = PhongAmbientColor;";
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        // For a cosine d, diffuse and highlight together weigh max(0, d) + 0.4 * (1 - |d|): 1 at d
        // = 1, 0.7 at 0.5, 0.4 at 0 and 0.2 at -0.5. This presumes unit vectors, as a longer one
        // could push highlightFactor below zero. The max inside pow matters too: GLSL leaves pow
        // undefined for a negative base.
        o_stream << "highp vec3 diffuseReflectionColor = lightSourceColor * PhongDiffuseColor;"
                 << "lightingResult += max(0.0, dot(lightSourceDirection, normal)) * diffuseReflectionColor;"
                 << "lightingResult += pow(max(0.0, dot(lightSourceDirection, reflectedViewDirection)), "
                    "PhongSpecularPower) * PhongSpecularColor.rgb * lightSourceColor;"
                 << "highp float highlightFactor = 1.0 - abs(dot(lightSourceDirection, normal));"
                 << "lightingResult += highlightFactor * 0.4 * diffuseReflectionColor;";
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<ToothFragmentShader::ConfigurationType>>
ToothFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<internal::LightingAndPhongConfigurator<ConfigurationType>>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
