/*
 * Prepares a one-directional Gaussian blur that uses linear filtering to read two texels with one
 * sample. GetTapWeights gives one weight per texel, and GetSampleStepMultipliersAndOptimize then
 * merges neighbours and returns the steps between samples. The two shader texts declare arrays
 * sized for those merged weights and steps. Their radius is the one given to GetTapWeights, not
 * the result of GetOptimizedRadius, since they halve it themselves.
 */
#include "vek/gfx/GaussianBlurHelper.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

void CheckRadius(int i_radius)
{
    if (i_radius < 0)
        throw std::out_of_range("i_radius must be positive");
}

// The sample count per pixel, 2u + 1.
int GetTapCount(int i_radius)
{
    if (i_radius <= 0)
        throw std::out_of_range("i_radius must be strictly positive");
    return 2 * ((i_radius + 1) / 2) + 1;
}

} // namespace

float GaussianBlurHelper::GetSigmaFromRadius(int i_radius)
{
    CheckRadius(i_radius);
    // Radius 4 gives 4.5 * 0.6 = 2.7. The added half keeps sigma above 0 for radius 0, as
    // GetTapWeights demands.
    return static_cast<float>((i_radius + 0.5) * 0.6);
}

int GaussianBlurHelper::GetOptimizedRadius(int i_radius)
{
    CheckRadius(i_radius);
    // The samples on each side after merging: 2 for radius 4, and 3 for radius 5, where the
    // outermost texel stays single.
    return (i_radius + 1) / 2;
}

// Returns the centre weight and one side, i_radius + 1 values, as the other side mirrors it. They
// are not normalised to a sum of 1.
std::vector<float> GaussianBlurHelper::GetTapWeights(int i_radius, float i_sigma)
{
    CheckRadius(i_radius);
    if (!(i_sigma > 0.0f))
        throw std::out_of_range("i_sigma must be strictly positive");
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(i_radius) + 1);
    weights.push_back(1.0f / (2.5066283f * i_sigma));
    // w(i) = w(i - 1) * a^(2i - 1) with a = exp(-1 / (2 sigma^2)), so w(i) = w(0) * exp(-i^2 / (2 sigma^2)).
    float const a = std::exp(-0.5f / (i_sigma * i_sigma));
    float factor = a;
    for (int i = 1; i <= i_radius; ++i) {
        weights.push_back(weights.back() * factor);
        // Moves the exponent on by two: a, a^3, a^5.
        factor *= a * a;
    }
    return weights;
}

// Replaces the texel weights by sample weights and returns the step from each sample to the next,
// in texels. It changes its argument, so it must run once per set of weights. Five weights become
// three, with two steps.
std::vector<float> GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(std::vector<float>& io_tap_weights)
{
    int const count = static_cast<int>(io_tap_weights.size());
    if (count <= 0)
        throw std::out_of_range("i_radius must be positive");
    std::vector<float> merged;
    merged.reserve(static_cast<std::size_t>(count / 2 + 1));
    merged.push_back(io_tap_weights[0]);
    std::vector<float> multipliers;
    multipliers.reserve(static_cast<std::size_t>(count / 2));
    // The distance from the last sample to the next pair's first texel, less 1.5.
    float covered = -0.5f;
    for (int pair = 0; pair < (count - 1) / 2; ++pair) {
        float const first = io_tap_weights[static_cast<std::size_t>(2 * pair + 1)];
        float const second = io_tap_weights[static_cast<std::size_t>(2 * pair + 2)];
        float const sum = first + second;
        merged.push_back(sum);
        // A sample between two texels lies nearer the heavier one, second / sum past the first.
        // With weights 0.3 and 0.1 the first step is 0.25 + 1.5 - 0.5 = 1.25.
        float const multiplier = second / sum + 1.5f + covered;
        multipliers.push_back(multiplier);
        covered = 2.0f - multiplier + covered;
    }
    // An even count leaves the outermost texel without a partner, so it is sampled at its own
    // centre. For two weights the step is 1.5 - 0.5 = 1.
    if ((count - 1) % 2 == 1) {
        merged.push_back(io_tap_weights.back());
        multipliers.push_back(1.5f + covered);
    }
    io_tap_weights = std::move(merged);
    return multipliers;
}

// The shader adds the steps up outwards from the centre, storing the negative side at odd indices
// and the positive side at even ones. Radius 4 gives 5 taps.
std::string GaussianBlurHelper::GetVertexShaderSource(GLSLVersion const& /*i_version*/, int i_radius)
{
    int const taps = GetTapCount(i_radius);
    int const multipliers = taps / 2 + 1;
    std::ostringstream text;
    GLSLWriter writer(text, GetCurrentGLVersion().GetGLSLVersion());
    writer.WriteHeader();
    writer.WriteVertexInputs(VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
    text << "VEK_VS_OUT vec2 Taps[" << taps << "];\n"
         << "VEK_UNIFORM vec2 SampleStep;\n"
         << "VEK_UNIFORM float SampleStepMultipliers[" << multipliers << "];\n"
         << "void main() {\n"
         << "  gl_Position = vec4(Position3D, 1.0);\n"
         << "  Taps[0] = TextureCoords2D;\n"
         << "  vec2 tapCoordsNeg = TextureCoords2D;\n"
         << "  vec2 tapCoordsPos = TextureCoords2D;\n"
         << "  for (int tap = 1; tap < " << taps << "; tap += 2) {\n"
         << "    vec2 correctedSampleStep = SampleStep * SampleStepMultipliers[tap / 2];\n"
         << "    tapCoordsNeg -= correctedSampleStep;\n"
         << "    tapCoordsPos += correctedSampleStep;\n"
         << "    Taps[tap] = tapCoordsNeg;\n"
         << "    Taps[tap + 1] = tapCoordsPos;\n"
         << "    }\n"
         << "  }\n";
    return text.str();
}

std::string GaussianBlurHelper::GetGaussianBlurSampleFunctionSource(GLSLVersion const& /*i_version*/, int i_radius)
{
    int const taps = GetTapCount(i_radius);
    int const weights = taps / 2 + 1;
    GLSLVersion const version = GetCurrentGLVersion().GetGLSLVersion();
    // Desktop GLSL 1.40 gets texture, while GLSL ES 1.00 gets texture2D.
    bool const hasTextureFunction =
        version.GetMajorVersion() > 2 ||
        (version.GetMajorVersion() >= 1 && !version.IsGLSLES() && version.GetMinorVersion() >= 30);
    std::ostringstream text;
    // Index (tap + 1) / 2 gives both sides of a pair the same weight: taps 1 and 2 use weight 1,
    // taps 3 and 4 weight 2.
    text << "VEK_FS_IN vec2 Taps[" << taps << "];\n"
         << "VEK_UNIFORM float TapWeights[" << weights << "];\n"
         << "VEK_UNIFORM float ScaleFactor;\n"
         << "VEK_UNIFORM sampler2D SourceTexture;\n"
         << "vec4 GetGaussianBlurSample() {\n"
         << "  vec4 weightedSum = vec4(0.0);\n"
         << "  for (int tap = 0; tap < " << taps << "; ++tap) {\n"
         << "    weightedSum += TapWeights[(tap + 1) / 2] * " << (hasTextureFunction ? "texture" : "texture2D")
         << "(SourceTexture, Taps[tap]);\n"
         << "  }\n"
         << "  return weightedSum * ScaleFactor;\n"
         << "}\n";
    return text.str();
}

} // namespace vek
