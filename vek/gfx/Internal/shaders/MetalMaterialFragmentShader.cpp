/*
 * Generates a fragment shader that adds Phong lighting and a tinted environment reflection, and
 * loads its uniforms. The light count and environment type are fixed at construction and decide
 * which uniforms are declared and which statements WriteBody emits, so the two must stay in step.
 * WriteBody accumulates into the GLSL variable lightingResult: ambient first, then each light,
 * then the environment, and last the output colour. The configurator finds the uniforms by the
 * names the constructor declared.
 */
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"

#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/LitShaderPieces.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

// The switch has no default, so a value cast from an integer outside the enumeration falls through
// to the throw. Running in the initializer list, it rejects the type before the light count is
// checked.
EnvironmentMapType CheckedEnvironmentMapType(EnvironmentMapType i_type)
{
    switch (i_type) {
    case EnvironmentMapType::Black:
    case EnvironmentMapType::LongLat:
    case EnvironmentMapType::CubeMap:
        return i_type;
    }
    throw std::invalid_argument("unexpected value for i_environment_map_type");
}

// textureGrad exists from GLSL 1.30 and GLSL ES 3.00 on; older versions use the extension's name.
bool HasTextureGrad(GLSLVersion const& i_version)
{
    int const major = i_version.GetMajorVersion();
    if (i_version.IsGLSLES())
        return major > 2;
    // Desktop minor versions count in tens: 1.20 gives 20 and fails, 1.30 gives 30 and passes.
    return major > 2 || (major > 0 && i_version.GetMinorVersion() >= 30);
}

class MetalConfigurator : public ProgramConfigurator<MetalMaterialFragmentShader::ConfigurationType>
{
public:
    MetalConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting, PhongShaderHelper const& i_phong)
        : m_lightingAndPhong(i_program, i_lighting, i_phong),
          m_reflectionColor(i_program, "EnvironmentReflectionColor"), m_environmentMap(i_program, "EnvironmentMap"),
          m_viewInverse(i_program, "ViewInv")
    {
    }

    void Push(MetalMaterialFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_reflectionColor = internal::ColorWithoutAlpha(i_configuration.reflectionColor);
        // A sampler uniform takes the index of a texture unit, not a texture name.
        m_environmentMap = i_configuration.environmentMapUnit;
        m_viewInverse = i_configuration.viewInverse;
        // Throws when the setup's light count differs from the program's; the three uniforms above
        // have been assigned by then.
        m_lightingAndPhong.Load(i_configuration.lighting, i_configuration.phong);
    }

private:
    internal::LightingAndPhongUniforms m_lightingAndPhong;
    ProgramUniform<renderdata::Vec3<float>> m_reflectionColor;
    ProgramUniform<int> m_environmentMap;
    ProgramUniform<Matrix<float>> m_viewInverse;
};

} // namespace

// The lighting setup is held by reference and must outlive this configuration; the material's
// values are copied.
MetalMaterialFragmentShader::ConfigurationType::ConfigurationType(MetalMaterialDescription const& i_material,
                                                                  LightingSetupDescription const& i_lighting)
    : lighting(i_lighting), phong(i_material), reflectionColor(i_material.GetReflectionColor()), viewInverse(),
      environmentMapUnit(0)
{
}

MetalMaterialFragmentShader::MetalMaterialFragmentShader(int i_num_lights, EnvironmentMapType i_environment_map_type)
    : m_environmentMapType(CheckedEnvironmentMapType(i_environment_map_type)),
      m_normal(internal::FragmentAttributeReference(VertexAttribute::Normal)),
      m_lighting(internal::CheckedLightCount(i_num_lights))
{
    m_uniforms.Add(internal::VectorType(3), "EnvironmentReflectionColor");
    // The sampler type has to match the lookup WriteBody emits for the same environment type;
    // Black emits no lookup and gets no sampler.
    if (m_environmentMapType == EnvironmentMapType::LongLat)
        m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "EnvironmentMap");
    else if (m_environmentMapType == EnvironmentMapType::CubeMap)
        m_uniforms.Add(internal::SamplerType(PrimitiveType::SamplerCube), "EnvironmentMap");
    m_uniforms.Add(internal::MatrixType(), "ViewInv");
    m_uniforms.Merge(m_lighting.GetUniforms());
    m_uniforms.Merge(m_phong.GetUniforms());
    m_inputs.Add(m_normal.GetReferencedVariable());
    // The specular statement in the lighting loop calls this function, so its definition must be
    // requested here.
    m_functions.insert(GLSLUtilityFunction::PhongSpecularReflection);
}

void MetalMaterialFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    // The order matters: the reflected direction is computed from normal, and the statements after
    // it read both variables.
    internal::WriteNormal(o_stream, m_normal);
    internal::WriteReflectedViewDirection(o_stream);
    // The w component of 0.0 drops the translation of ViewInv, so only its linear part turns the
    // eye-space direction; a camera moved by (5, 0, 0) gives the same reflection.
    o_stream << "highp vec3 lightingResult = PhongAmbientColor;"
             << "highp vec3 reflection = (ViewInv * vec4(reflectedViewDirection, 0.0)).xyz;";
    // The callback runs once while the text is generated, so the body holds one copy of these
    // statements inside a GLSL loop, whatever the number of lights.
    internal::WriteLightingLoop(o_stream, m_lighting, i_version, [&] {
        internal::WritePhongDiffuse(o_stream);
        internal::WritePhongSpecular(o_stream);
    });
    switch (m_environmentMapType) {
    // Longitude becomes s and latitude becomes t, both from 0 to 1. The reflection (1, 0, 0) has
    // theta 0 and phi pi, which gives s = 0.5 and t = 0.5; straight up, theta is pi / 2 and t is
    // 0. For unit vectors a chord of length c spans the angle 2 asin(c / 2), which is how the
    // derivative lengths become angles.
    case EnvironmentMapType::LongLat:
        // The gradients are the angles, in units of pi, between the reflections of neighbouring pixels: the
        // derivatives of s and t jump where the longitude wraps.
        o_stream << "float theta = asin(reflection.y);"
                 << "float phi = atan(reflection.z, reflection.x) + M_PI;"
                 << "float s = 0.5 * phi / M_PI;"
                 << "float t = 0.5 - theta / M_PI;"
                 << "float dEtcx = 2.0 * asin(length(dFdx(reflection)) / 2.0) / M_PI;"
                 << "float dEtcy = 2.0 * asin(length(dFdy(reflection)) / 2.0) / M_PI;"
                 << "lightingResult += EnvironmentReflectionColor * "
                 << (HasTextureGrad(i_version) ? "textureGrad" : "texture2DGradEXT")
                 << "(EnvironmentMap, vec2(s, t), vec2(dEtcx, dEtcx), vec2(dEtcy, dEtcy)).rgb;";
        break;
    case EnvironmentMapType::CubeMap:
        o_stream << "lightingResult += EnvironmentReflectionColor * "
                 << GLSLUtils::GetColorCubeMap("EnvironmentMap", "reflection", false, i_version) << ".rgb;";
        break;
    case EnvironmentMapType::Black:
        break;
    }
    internal::WriteLitOutput(o_stream);
}

std::unique_ptr<ProgramConfigurator<MetalMaterialFragmentShader::ConfigurationType>>
MetalMaterialFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<MetalConfigurator>(i_program, m_lighting, m_phong);
}

} // namespace shaders
} // namespace vek
