/*
 * Generates the body of a Phong-lit fragment shader whose ambient term is raised by the vertex
 * colour. The constructor gathers the uniforms, inputs and utility functions that go with the
 * body, WriteBody emits the statements in their fixed order, and CreateConfigurator passes the
 * same lighting and Phong helpers to the object that takes the configuration values.
 */
#include "vek/gfx/Internal/shaders/ColoredPhongFragmentShader.h"

#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongBasedMaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

ColoredPhongFragmentShader::ConfigurationType::ConfigurationType(PhongBasedMaterialDescription const& i_material,
                                                                 LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(i_material)
{
}

ColoredPhongFragmentShader::ColoredPhongFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal)),
      m_vertexColor(internal::FragmentAttributeReference(VertexAttribute::VertexColor))
{
    // Both helpers contribute their own uniforms, so a change in either one reaches this shader's
    // declarations without an edit here.
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    m_inputs.Add(m_vertexColor.GetReferencedVariable());
    m_functions.insert(GLSLUtilityFunction::PhongSpecularReflection);
}

void ColoredPhongFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    // The sum starts outside the light loop, so ambient and vertex colour enter once and not once
    // per light. The loop then adds to lightingResult, which must therefore be declared before it.
    o_stream << "highp vec3 lightingResult = PhongAmbientColor + " << m_vertexColor.GetReferenceCode() << ".xyz"
             << ";";
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        internal::WritePhongDiffuse(o_stream);
        internal::WritePhongSpecular(o_stream);
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<ColoredPhongFragmentShader::ConfigurationType>>
ColoredPhongFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<internal::LightingAndPhongConfigurator<ConfigurationType>>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
