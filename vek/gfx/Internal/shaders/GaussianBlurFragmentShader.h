#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// The weighted sum of a texture over the taps of a blur vertex shader of the same radius.
class VEKGFX_EXPORT GaussianBlurFragmentShader : public internal::FragmentShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(float i_scale, int i_texture_unit) : scale(i_scale), textureUnit(i_texture_unit) {}
        float scale;
        int textureUnit;
    };

    // Weight 0 belongs to the centre tap, weight k to the two taps at the k-th distance. Throws
    // std::invalid_argument for a radius below 1, then for a weight count other than radius + 1.
    GaussianBlurFragmentShader(int i_radius, std::vector<float> i_weights);

    int GetRadius() const { return m_radius; }
    std::vector<float> const& GetWeights() const { return m_weights; }

    // "ScaleFactor", highp float; "SampleWeights", highp float[radius + 1]; "SourceTexture", highp sampler2D.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    // "Taps", highp vec2[2 radius + 1].
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    // Loads ScaleFactor = scale / (w0 + 2 (w1 + ... + w radius)) and the weights at its first push only.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    int m_radius;
    std::vector<float> m_weights;
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
