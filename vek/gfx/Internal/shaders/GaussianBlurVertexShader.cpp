/*
 * Generates a vertex shader that computes the texture coordinates of the blur taps, so that they
 * reach the fragment stage interpolated. The constructor checks radius against multiplier count
 * and declares the uniforms and the Taps output, and WriteBody emits the loop that fills it. Its
 * configurator sends the step at each push and the multipliers at the first. The tap order is a
 * contract with the fragment shader: centre first, then pairs of growing distance.
 */
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/ProgramUniformArray.h"
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

// The sign is tested first because a negative radius cast to std::size_t would become a huge
// count.
int GaussianBlurVertexShaderCheckedRadius(int i_radius, std::size_t i_multiplierCount)
{
    if (i_radius <= 0)
        throw std::invalid_argument("");
    if (i_multiplierCount != static_cast<std::size_t>(i_radius))
        throw std::invalid_argument("i_step_multipliers has incorrect size; expected size i_radius");
    return i_radius;
}

class GaussianBlurVertexShaderBlurConfigurator : public ProgramConfigurator<GaussianBlurVertexShader::ConfigurationType>
{
public:
    // The uniform array takes its size from i_multipliers before that vector is moved from.
    // Members are initialised in declaration order, so m_multipliers has to stay declared after
    // m_stepSizeMultipliers.
    GaussianBlurVertexShaderBlurConfigurator(GLProgram const& i_program, std::vector<float> i_multipliers)
        : m_stepSize(i_program, "StepSize"),
          m_stepSizeMultipliers(i_program, "StepSizeMultipliers", i_multipliers.size()),
          m_multipliers(std::move(i_multipliers))
    {
    }

    void Push(GaussianBlurVertexShader::ConfigurationType const& i_configuration) override
    {
        // The configuration is the step itself, and its direction sets the direction of the blur:
        // with y = 0 the taps spread along x only.
        m_stepSize = i_configuration;
        // The multipliers are fixed for the program's life: loaded once, then dropped.
        if (!m_multipliers.empty()) {
            // The swap is certain to leave m_multipliers empty, which the test above depends on at
            // the next push; a vector that has been moved from carries no such general promise.
            std::vector<float> multipliers;
            multipliers.swap(m_multipliers);
            m_stepSizeMultipliers = std::move(multipliers);
        }
    }

private:
    ProgramUniform<renderdata::Vec2<float>> m_stepSize;
    ProgramUniformArray<float> m_stepSizeMultipliers;
    std::vector<float> m_multipliers;
};

} // namespace

// The size is read for the check before the vector is moved into m_stepMultipliers, so the class
// must declare m_radius ahead of m_stepMultipliers.
GaussianBlurVertexShader::GaussianBlurVertexShader(int i_radius, std::vector<float> i_step_multipliers)
    : VertexShader(VertexAttribute::Position3D | VertexAttribute::TextureCoords2D, Flags<VertexAttribute>()),
      m_radius(GaussianBlurVertexShaderCheckedRadius(i_radius, i_step_multipliers.size())),
      m_stepMultipliers(std::move(i_step_multipliers)),
      m_textureCoordinates(GetVertexAttributeDefinition<VertexAttribute::TextureCoords2D, false>())
{
    auto const radius = static_cast<std::uint64_t>(m_radius);
    m_uniforms.Add(VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 0, PrecisionHint::High), "StepSize");
    m_uniforms.Add(VariableType(PrimitiveType::Float, CompoundType::None, 0, radius, PrecisionHint::High),
                   "StepSizeMultipliers");
    m_outputs.Add(VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 2 * radius + 1, PrecisionHint::High),
                  "Taps");
}

VariableDefinition const& GaussianBlurVertexShader::GetTapsDefinition() const
{
    // Relies on Taps being the sole output. With a second one, the result would depend on the
    // iteration order of the set.
    return *m_outputs.begin();
}

void GaussianBlurVertexShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    // The position is passed on without a matrix, so the geometry must already be in clip space.
    // The multipliers add up from tap to tap: they are distances from the previous tap, not from
    // the centre. For radius 2, step (0.01, 0) and multipliers 1.5 and 2, taps 1 and 2 lie at
    // -0.015 and +0.015, taps 3 and 4 at -0.035 and +0.035. sample / 2 rounds down, so samples 1
    // and 3 read multipliers 0 and 1.
    o_stream << "gl_Position = vec4(Position3D, 1.0);"
             << "Taps[0] = " << m_textureCoordinates.GetReferenceCode() << ';' << "highp vec2 tapCoordsNeg = Taps[0];"
             << "highp vec2 tapCoordsPos = Taps[0];"
             << "for (int sample = 1; sample < " << 2 * m_radius + 1 << "; sample += 2) {"
             << "highp vec2 correctedSampleStep = StepSize * StepSizeMultipliers[sample / 2];"
             << "tapCoordsNeg -= correctedSampleStep;"
             << "tapCoordsPos += correctedSampleStep;"
             << "Taps[sample] = tapCoordsNeg;"
             << "Taps[sample + 1] = tapCoordsPos;"
             << "}";
}

std::unique_ptr<ProgramConfigurator<GaussianBlurVertexShader::ConfigurationType>>
GaussianBlurVertexShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<GaussianBlurVertexShaderBlurConfigurator>(i_program, m_stepMultipliers);
}

} // namespace shaders
} // namespace vek
