#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/gfx/Internal/shaders/VertexShader.h"
#include "vek/gfx/RenderData.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// One full-screen pass of a separable blur of radius r: writes the 2r + 1 tap coordinates "Taps", the centre
// first, then for k = 1 to r the pair at minus and plus StepSize times the sum of the first k multipliers.
class VEKGFX_EXPORT GaussianBlurVertexShader : public internal::VertexShader
{
public:
    // The step between taps, in texture coordinates.
    using ConfigurationType = renderdata::Vec2<float>;

    // Throws std::invalid_argument for a radius below 1 or a multiplier count other than the radius.
    GaussianBlurVertexShader(int i_radius, std::vector<float> i_step_multipliers);

    int GetRadius() const { return m_radius; }
    std::vector<float> const& GetStepMultipliers() const { return m_stepMultipliers; }
    // "Taps", highp vec2 array of 2r + 1 elements: the blur fragment shader's input.
    VariableDefinition const& GetTapsDefinition() const;

    // "StepSize", highp vec2, and "StepSizeMultipliers", highp float array of r elements.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetOutputs() const { return m_outputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // Loads the step size when it changed, and the multipliers at the first push only.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    int m_radius;
    std::vector<float> m_stepMultipliers;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_outputs;
    VariableReference m_textureCoordinates;
};

} // namespace shaders
} // namespace vek
