#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"
#include "vek/gfx/RenderData.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {
namespace internal {

// The statements the lit fragment shaders share. Statements follow each other without separators, so a
// generated body reads the same whatever shader wrote it.

inline std::uint64_t CheckedLightCount(int i_num_lights)
{
    if (i_num_lights < 0)
        throw std::invalid_argument("i_num_lights cannot be negative");
    return static_cast<std::uint64_t>(i_num_lights);
}

inline VariableReference FragmentAttributeReference(VertexAttribute i_attribute)
{
    return VariableReference(GetVertexAttributeDefinition(i_attribute, true));
}

inline void WriteNormal(std::ostream& o_stream, VariableReference const& i_normal)
{
    o_stream << "highp vec3 normal = normalize(" << i_normal.GetReferenceCode() << ");";
}

// The constant eye-space view ray mirrored at the normal.
inline void WriteReflectedViewDirection(std::ostream& o_stream)
{
    o_stream << "highp vec3 reflectedViewDirection = reflect(vec3(0.0, 0.0, -1.0), normal);";
}

inline void WritePhongDiffuse(std::ostream& o_stream)
{
    o_stream << "lightingResult += "
             << "max(0.0, dot(normal, lightSourceDirection)) * PhongDiffuseColor * lightSourceColor;";
}

inline void WritePhongSpecular(std::ostream& o_stream)
{
    o_stream << "lightingResult += "
             << "PhongSpecularReflection(lightSourceDirection, reflectedViewDirection, PhongSpecularPower)"
             << " * PhongSpecularColor * lightSourceColor;";
}

inline void WriteLitOutput(std::ostream& o_stream)
{
    o_stream << "VEK_FRAG_COLOR = vec4(lightingResult, 1.0);";
}

// Writes the per-light statements inside the lighting loop; with no lights nothing of the loop is written.
template <class WritePerLight>
void WriteLightingLoop(std::ostream& o_stream, LightingShaderHelper const& i_lighting, GLSLVersion const& i_version,
                       WritePerLight i_write_per_light)
{
    if (i_lighting.GetNumLights() == 0)
        return;
    i_lighting.OpenLightingLoop(o_stream, i_version);
    i_write_per_light();
    i_lighting.CloseLightingLoop(o_stream, i_version);
}

// The light and Phong uniforms of one program, loaded in that order.
class LightingAndPhongUniforms
{
public:
    LightingAndPhongUniforms(GLProgram& i_program, LightingShaderHelper const& i_lighting,
                             PhongShaderHelper const& i_phong)
        : mp_lighting(i_lighting.CreateConfigurator(i_program)), mp_phong(i_phong.CreateConfigurator(i_program))
    {
    }

    void Load(LightingSetupDescription const& i_lighting, PhongShaderHelper::ConfigurationType const& i_phong)
    {
        mp_lighting->Push(i_lighting);
        mp_phong->Push(i_phong);
    }

private:
    std::unique_ptr<ProgramConfigurator<LightingShaderHelper::ConfigurationType>> mp_lighting;
    std::unique_ptr<ProgramConfigurator<PhongShaderHelper::ConfigurationType>> mp_phong;
};

// The configurator of a shader with no uniforms of its own besides the lights and Phong.
template <class Configuration> class LightingAndPhongConfigurator : public ProgramConfigurator<Configuration>
{
public:
    LightingAndPhongConfigurator(GLProgram& i_program, LightingShaderHelper const& i_lighting,
                                 PhongShaderHelper const& i_phong)
        : m_uniforms(i_program, i_lighting, i_phong)
    {
    }

    void Push(Configuration const& i_configuration) override
    {
        m_uniforms.Load(i_configuration.lighting, i_configuration.phong);
    }

private:
    LightingAndPhongUniforms m_uniforms;
};

inline renderdata::Vec3<float> ColorWithoutAlpha(Color const& i_color)
{
    return {i_color.red, i_color.green, i_color.blue};
}

} // namespace internal
} // namespace shaders
} // namespace vek
