/*
 * Generates a fragment shader that blurs along one line by summing weighted texture samples at
 * coordinates received from the vertex stage. The constructor fixes radius and weights and
 * declares arrays sized from them, WriteBody emits the summing loop, and the configurator supplies
 * the values. The sum is normalised by ScaleFactor, computed on the CPU, so the weights needn't
 * add up to 1.
 */
#include "vek/gfx/Internal/shaders/GaussianBlurFragmentShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/ProgramUniformArray.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

// Runs in the initialiser list, so a bad radius is reported before the weight count is compared
// and before the radius is cast to an unsigned type.
int GaussianBlurFragmentShaderCheckedRadius(int i_radius)
{
    if (i_radius <= 0)
        throw std::invalid_argument("i_radius must be > 0");
    return i_radius;
}

class BlurConfigurator : public ProgramConfigurator<GaussianBlurFragmentShader::ConfigurationType>
{
public:
    BlurConfigurator(GLProgram const& i_program, std::vector<float> const& i_weights)
        : m_scaleFactor(i_program, "ScaleFactor"), m_sourceTexture(i_program, "SourceTexture"),
          m_sampleWeights(i_program, "SampleWeights", i_weights.size()), m_pendingWeights(i_weights)
    {
        // Reading element 0 relies on the shader's constructor having enforced radius + 1 weights.
        // The others count twice because each serves two taps: weights 2 and 1 sum to 4, so scale
        // 1 gives a factor of 0.25 and a uniformly coloured texture keeps its colour.
        float sum = i_weights[0];
        for (std::size_t k = 1; k < i_weights.size(); ++k)
            sum += 2.0f * i_weights[k];
        m_normalization = sum;
    }

    void Push(GaussianBlurFragmentShader::ConfigurationType const& i_configuration) override
    {
        m_scaleFactor = i_configuration.scale / m_normalization;
        m_sourceTexture = i_configuration.textureUnit;
        // The scale and texture unit are sent at each push, the weights only once. The flag
        // decides this, not the state of the vector.
        if (!m_weightsLoaded) {
            m_sampleWeights = std::move(m_pendingWeights);
            m_pendingWeights.clear();
            m_weightsLoaded = true;
        }
    }

private:
    ProgramUniform<float> m_scaleFactor;
    ProgramUniform<int> m_sourceTexture;
    ProgramUniformArray<float> m_sampleWeights;
    std::vector<float> m_pendingWeights;
    float m_normalization = 1.0f;
    bool m_weightsLoaded = false;
};

} // namespace

GaussianBlurFragmentShader::GaussianBlurFragmentShader(int i_radius, std::vector<float> i_weights)
    : m_radius(GaussianBlurFragmentShaderCheckedRadius(i_radius)), m_weights(std::move(i_weights))
{
    if (m_weights.size() != static_cast<std::size_t>(m_radius) + 1)
        throw std::invalid_argument("i_weights has incorrect size; expected i_radius + 1");
    m_uniforms.Add(internal::FloatType(), "ScaleFactor");
    m_uniforms.Add(
        VariableType(PrimitiveType::Float, CompoundType::None, 0, std::uint64_t(m_radius) + 1, PrecisionHint::High),
        "SampleWeights");
    m_uniforms.Add(internal::SamplerType(PrimitiveType::Sampler2D), "SourceTexture");
    // One centre tap and two per distance: radius 2 means 5 taps but only 3 weights. The vertex
    // shader must declare Taps with the same type and size for the program to link.
    m_inputs.Add(VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 2 * std::uint64_t(m_radius) + 1,
                              PrecisionHint::High),
                 "Taps");
}

void GaussianBlurFragmentShader::WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const
{
    o_stream << "highp vec4 weightedSum = SampleWeights[0] * "
             << GLSLUtils::GetColorTexture2D("SourceTexture", "Taps[0]", false, i_version) << ";";
    // (sample + 1) / 2 is an integer division that pairs the taps: 1 and 2 use weight 1, 3 and 4
    // use weight 2. The bound is written as a literal, as GLSL ES 1.00 requires constant loop
    // limits.
    o_stream << "for (int sample = 1; sample < " << 2 * m_radius + 1 << "; ++sample) {"
             << "weightedSum += SampleWeights[(sample + 1) / 2] * "
             << GLSLUtils::GetColorTexture2D("SourceTexture", "Taps[sample]", false, i_version) << ";}";
    o_stream << "VEK_FRAG_COLOR = weightedSum * ScaleFactor;";
}

std::unique_ptr<ProgramConfigurator<GaussianBlurFragmentShader::ConfigurationType>>
GaussianBlurFragmentShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<BlurConfigurator>(i_program, m_weights);
}

} // namespace shaders
} // namespace vek
