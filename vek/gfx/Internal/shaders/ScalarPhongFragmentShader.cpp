/*
 * Generates a lit fragment shader that colours a surface by an interpolated scalar looked up in a
 * ramp texture, and loads its uniforms. The constructor collects the declarations, WriteBody emits
 * code that uses the same names, and the configurator finds the uniforms by those names in the
 * linked program. A name changed in one of the three places must be changed in the others.
 */
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class ScalarPhongConfigurator : public ProgramConfigurator<ScalarPhongFragmentShader::ConfigurationType>
{
public:
    ScalarPhongConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting,
                            PhongShaderHelper const& i_phong)
        : m_lightingAndPhong(i_program, i_lighting, i_phong), m_mappingTexture(i_program, "MappingTexture"),
          m_scalarOffset(i_program, "ScalarOffset"), m_scalarScale(i_program, "ScalarScale")
    {
    }

    void Push(ScalarPhongFragmentShader::ConfigurationType const& i_configuration) override
    {
        // A sampler uniform holds the index of a texture unit, not a texture; the configuration
        // sets it to 0, so the ramp is expected on unit 0 during the draw.
        m_mappingTexture = i_configuration.mappingTextureUnit;
        m_scalarOffset = i_configuration.scalarOffset;
        m_scalarScale = i_configuration.scalarScale;
        m_lightingAndPhong.Load(i_configuration.lighting, i_configuration.phong);
    }

private:
    internal::LightingAndPhongUniforms m_lightingAndPhong;
    ProgramUniform<int> m_mappingTexture;
    ProgramUniform<float> m_scalarOffset;
    ProgramUniform<float> m_scalarScale;
};

} // namespace

// The lighting setup is kept by reference and must outlive the configuration, whereas offset and
// scale are copied and do not follow later changes to the material.
ScalarPhongFragmentShader::ConfigurationType::ConfigurationType(ScalarPhongMaterialDescription const& i_material,
                                                                LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(i_material), mappingTextureUnit(0), scalarOffset(i_material.GetScalarOffset()),
      scalarScale(i_material.GetScalarScale())
{
}

// The light count is checked while m_lighting is initialised, so a negative count throws before
// any declaration is collected.
ScalarPhongFragmentShader::ScalarPhongFragmentShader(int i_num_lights)
    : m_lighting(internal::CheckedLightCount(i_num_lights)),
      m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal)),
      m_vertexScalar(internal::FragmentAttributeReference(VertexAttribute::VertexScalar))
{
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "MappingTexture");
    m_uniforms.Add(internal::FloatType(), "ScalarOffset");
    m_uniforms.Add(internal::FloatType(), "ScalarScale");
    // The shared lighting and Phong code refers to uniforms of its own, which reach the shader's
    // declarations only through these merges.
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    m_inputs.Add(m_vertexScalar.GetReferencedVariable());
    // Makes the compiler write this function ahead of main, where the body can call it.
    m_functions.insert(GLSLUtilityFunction::PhongSpecularReflection);
}

void ScalarPhongFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The offset is added before scaling, so offset -min and scale 1 / (max - min) spread a range
    // over the whole ramp. For scalars from 20 to 70, offset -20 and scale 0.02 send 45 to (45 -
    // 20) x 0.02 = 0.5, the middle of the ramp.
    o_stream << "highp float lookup_scalar = (" << m_vertexScalar.GetReferenceCode()
             << " + ScalarOffset) * ScalarScale;"
             << "highp vec3 sourceTextureColor = "
             << GLSLUtils::GetColorTexture2D("MappingTexture", "highp vec2(lookup_scalar, 0)", false, i_version)
             << ".rgb;";
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    // The ramp colour takes the place of the ambient colour.
    o_stream << "highp vec3 lightingResult = sourceTextureColor;";
    // The callback writes the code inside the loop over the lights; what was written above runs
    // once per fragment.
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        internal::WritePhongDiffuse(o_stream);
        internal::WritePhongSpecular(o_stream);
    });
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<ScalarPhongFragmentShader::ConfigurationType>>
ScalarPhongFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<ScalarPhongConfigurator>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
