/*
 * Generates the GLSL for a fixed number of directional lights and feeds the matching uniform
 * arrays. The constructor declares the two arrays, the loop writers emit code that indexes them,
 * and the configurator copies a lighting setup into them when it is pushed. All three rest on the
 * same light count and the same two array names, so a change to one has to be made in the others.
 */
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"

#include "vek/gfx/Internal/ProgramUniformArray.h"
#include "vek/gfx/LightingSetupDescription.h"

#include <ostream>
#include <stdexcept>
#include <vector>

namespace vek {
namespace shaders {

namespace {

class LightingConfigurator : public ProgramConfigurator<LightingSetupDescription>
{
public:
    LightingConfigurator(GLProgram const& i_program, std::uint64_t i_numberOfLights)
        : m_numberOfLights(i_numberOfLights), m_colors(i_program, "LightSourceColors", i_numberOfLights),
          m_directions(i_program, "LightSourceDirections", i_numberOfLights)
    {
    }

    void Push(LightingSetupDescription const& i_lighting) override
    {
        // With no lights the constructor declared neither array, so there is nothing to load, and
        // the setup's own count is not compared.
        if (m_numberOfLights == 0)
            return;
        // Checked before either assignment, so a mismatch, say 2 lights pushed to a program built
        // for 3, leaves both arrays as they were.
        if (i_lighting.GetNumberOfLightsources() != m_numberOfLights)
            throw std::out_of_range("i_lighting has a different number of lights than expected");
        std::vector<renderdata::Vec3<float>> colors;
        std::vector<renderdata::Vec3<float>> directions;
        colors.reserve(m_numberOfLights);
        directions.reserve(m_numberOfLights);
        for (std::size_t i = 0; i < m_numberOfLights; ++i) {
            DirectionalLightsource const& light = i_lighting.GetLightsource(i);
            Color const& color = light.GetColor();
            Vector<float, 3> const& direction = light.GetDirection();
            colors.push_back({color.red, color.green, color.blue});
            directions.push_back({direction[0], direction[1], direction[2]});
        }
        m_colors = std::move(colors);
        m_directions = std::move(directions);
    }

private:
    std::uint64_t m_numberOfLights;
    ProgramUniformArray<renderdata::Vec3<float>> m_colors;
    ProgramUniformArray<renderdata::Vec3<float>> m_directions;
};

} // namespace

LightingShaderHelper::LightingShaderHelper(std::uint64_t i_number_of_lights) : m_numberOfLights(i_number_of_lights)
{
    // A GLSL array needs at least one element, so zero lights declare nothing.
    if (i_number_of_lights == 0)
        return;
    VariableType const arrayType(PrimitiveType::Float, CompoundType::Vector, 3, i_number_of_lights,
                                 PrecisionHint::High);
    m_uniforms.Add(arrayType, "LightSourceColors");
    m_uniforms.Add(arrayType, "LightSourceDirections");
}

void LightingShaderHelper::OpenLightingLoop(std::ostream& o_stream, GLSLVersion const&) const
{
    // The count is written as a literal: for 3 lights the condition reads lightSourceIndex < 3.
    // The brace stays open until CloseLightingLoop.
    o_stream << "for (int lightSourceIndex = 0; lightSourceIndex < " << m_numberOfLights << "; ++lightSourceIndex) {"
             << "highp vec3 lightSourceColor = LightSourceColors[lightSourceIndex];"
             << "highp vec3 lightSourceDirection = LightSourceDirections[lightSourceIndex];";
}

void LightingShaderHelper::CloseLightingLoop(std::ostream& o_stream, GLSLVersion const&) const
{
    o_stream << "}";
}

std::unique_ptr<ProgramConfigurator<LightingSetupDescription>>
LightingShaderHelper::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<LightingConfigurator>(i_program, m_numberOfLights);
}

} // namespace shaders
} // namespace vek
