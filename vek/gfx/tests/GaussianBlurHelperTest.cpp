/*
 * Checks the numbers and the shader texts behind a separable Gaussian blur that merges
 * neighbouring taps to save texture lookups. The first half follows the kernel from radius to
 * sigma, to one-sided tap weights, to merged weights with step multipliers. The second half
 * compares the generated GLSL with texts rebuilt here, under a fake GL context whose version
 * decides the wording. Both halves rest on the same count: a merged radius of n means 2n + 1 taps.
 */
#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/ScopedContextUser.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::GaussianBlurHelper;
using VekGfxTests::MessageOf;

struct KernelCase
{
    int radius;
    float sigma;
    // Centre weight first, then one entry per merged sample on one side.
    std::vector<float> mergedWeights;
    // Distance from each sample to the one before it, in units of the sample step; the first is
    // measured from the centre.
    std::vector<float> multipliers;
    // Running sums of the multipliers, that is, distances from the centre.
    std::vector<float> offsets;
};

void GaussianBlurHelperExpectNear(std::vector<float> const& i_expected, std::vector<float> const& i_actual,
                                  float i_tolerance)
{
    // Guards the indexing below. A failed ASSERT leaves just this helper, and the calling test
    // goes on.
    ASSERT_EQ(i_expected.size(), i_actual.size());
    for (std::size_t i = 0; i < i_expected.size(); ++i)
        EXPECT_NEAR(i_expected[i], i_actual[i], i_tolerance) << "entry " << i;
}

// Weights and multipliers within a unit of the sixth place, as some published values are cut rather than rounded;
// the offsets are sums, whose last digit depends on the order of summation.
TEST(GaussianBlurHelper, KernelNumbersOfKnownRadii)
{
    // Sigma is 0.3 + 0.6 * radius, so radius 2 gives 1.5. Its side taps of about 0.212965 and
    // 0.109340 merge to 0.322305, sampled at 1 + 0.109340 / 0.322305 = 1.339244, where linear
    // filtering mixes the two texels in the right ratio. With radius 3 the third tap has no
    // partner: it keeps its weight and its offset of 3, making the last multiplier 3 - 1.415776 =
    // 1.584224.
    std::vector<KernelCase> const cases = {
        {1, 0.9f, {0.443269f, 0.239103f}, {1.0f}, {1.0f}},
        {2, 1.5f, {0.265961f, 0.322305f}, {1.339244f}, {1.339244f}},
        {3, 2.1f, {0.189973f, 0.290317f, 0.068475f}, {1.415776f, 1.584224f}, {1.415776f, 3.0f}},
        {8,
         5.1f,
         {0.078224f, 0.149169f, 0.123309f, 0.087531f, 0.053355f},
         {1.485586f, 1.980823f, 1.980922f, 1.981076f},
         {1.485586f, 3.466409f, 5.447331f, 7.428407f}},
    };
    for (KernelCase const& c : cases) {
        SCOPED_TRACE(c.radius);
        float const sigma = GaussianBlurHelper::GetSigmaFromRadius(c.radius);
        EXPECT_NEAR(c.sigma, sigma, 5e-7f);
        // Not const, as the merging call below replaces the contents with the shorter merged list.
        std::vector<float> weights = GaussianBlurHelper::GetTapWeights(c.radius, sigma);
        // One side plus the centre; the other side is its mirror image.
        ASSERT_EQ(static_cast<std::size_t>(c.radius) + 1, weights.size());
        std::vector<float> const multipliers = GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(weights);
        GaussianBlurHelperExpectNear(c.mergedWeights, weights, 1e-6f);
        GaussianBlurHelperExpectNear(c.multipliers, multipliers, 1e-6f);
        EXPECT_EQ(static_cast<std::size_t>(GaussianBlurHelper::GetOptimizedRadius(c.radius)), multipliers.size());

        // Adds up the steps as the vertex shader does when it moves its tap coordinates outwards.
        std::vector<float> offsets;
        float offset = 0.0f;
        for (float const multiplier : multipliers)
            offsets.push_back(offset += multiplier);
        GaussianBlurHelperExpectNear(c.offsets, offsets, 2e-6f);
    }
}

// Merged weights are sampled twice, once per side, so the kernel sums to the same as the taps over -r to r.
TEST(GaussianBlurHelper, MergingKeepsTheKernelSum)
{
    // Odd radii leave a last tap without a partner, even ones pair them all, so both paths are
    // covered.
    for (int radius : {1, 4, 8, 15}) {
        std::vector<float> weights =
            GaussianBlurHelper::GetTapWeights(radius, GaussianBlurHelper::GetSigmaFromRadius(radius));
        float tapSum = weights[0];
        for (std::size_t i = 1; i < weights.size(); ++i)
            tapSum += 2.0f * weights[i];
        GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(weights);
        float mergedSum = weights[0];
        for (std::size_t i = 1; i < weights.size(); ++i)
            mergedSum += 2.0f * weights[i];
        EXPECT_NEAR(tapSum, mergedSum, 1e-6f) << radius;
        // The weights aren't normalised, and cutting the curve at the radius loses its tails.
        // Radius 1 sums to 0.443269 + 2 * 0.239103 = 0.921475.
        EXPECT_GT(tapSum, 0.89f) << radius;
        EXPECT_LT(tapSum, 0.93f) << radius;
    }
}

TEST(GaussianBlurHelper, RadiusZeroIsTheCentreAlone)
{
    EXPECT_FLOAT_EQ(0.3f, GaussianBlurHelper::GetSigmaFromRadius(0));
    EXPECT_EQ(0, GaussianBlurHelper::GetOptimizedRadius(0));
    std::vector<float> weights = GaussianBlurHelper::GetTapWeights(0, 0.3f);
    ASSERT_EQ(1u, weights.size());
    // The value of the Gaussian density at its centre, 1 / (0.3 * sqrt(2 * pi)). It may exceed
    // one, because it is a density and not a share.
    EXPECT_NEAR(1.329808f, weights[0], 5e-7f);
    // With no side taps there is nothing to merge: no multipliers come back and the centre weight
    // stays untouched.
    EXPECT_TRUE(GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(weights).empty());
    ASSERT_EQ(1u, weights.size());
    EXPECT_NEAR(1.329808f, weights[0], 5e-7f);
}

TEST(GaussianBlurHelper, RefusesNegativeRadiiAndSigmas)
{
    std::vector<float> empty;
    struct
    {
        char const* expected;
        std::function<void()> action;
    } const cases[] = {
        {"i_radius must be positive", [] { GaussianBlurHelper::GetSigmaFromRadius(-1); }},
        {"i_radius must be positive", [] { GaussianBlurHelper::GetOptimizedRadius(-1); }},
        {"i_radius must be positive", [] { GaussianBlurHelper::GetTapWeights(-1, -1.0f); }},
        {"i_sigma must be strictly positive", [] { GaussianBlurHelper::GetTapWeights(2, 0.0f); }},
        {"i_sigma must be strictly positive", [] { GaussianBlurHelper::GetTapWeights(2, -1.5f); }},
        {"i_radius must be positive", [&] { GaussianBlurHelper::GetSampleStepMultipliersAndOptimize(empty); }},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::out_of_range>(c.action));
}

} // namespace

namespace {

using vek::GLSLVersion;
using vek::GLVersion;

// Needs a current context, because the header is written for the current GL version. In the loop
// each pass fills two taps, one per side, with one multiplier: taps 1 and 2 use index 1 / 2 = 0,
// taps 3 and 4 use index 3 / 2 = 1.
std::string ExpectedVertexShader(int i_taps, int i_multipliers)
{
    std::ostringstream text;
    vek::GLSLWriter writer(text, vek::GetCurrentGLVersion().GetGLSLVersion());
    writer.WriteHeader();
    writer.WriteVertexInputs(vek::Flags<vek::VertexAttribute>(5u));
    text << "VEK_VS_OUT vec2 Taps[" << i_taps << "];\n"
         << "VEK_UNIFORM vec2 SampleStep;\n"
         << "VEK_UNIFORM float SampleStepMultipliers[" << i_multipliers << "];\n"
         << "void main() {\n"
            "  gl_Position = vec4(Position3D, 1.0);\n"
            "  Taps[0] = TextureCoords2D;\n"
            "  vec2 tapCoordsNeg = TextureCoords2D;\n"
            "  vec2 tapCoordsPos = TextureCoords2D;\n"
         << "  for (int tap = 1; tap < " << i_taps << "; tap += 2) {\n"
         << "    vec2 correctedSampleStep = SampleStep * SampleStepMultipliers[tap / 2];\n"
            "    tapCoordsNeg -= correctedSampleStep;\n"
            "    tapCoordsPos += correctedSampleStep;\n"
            "    Taps[tap] = tapCoordsNeg;\n"
            "    Taps[tap + 1] = tapCoordsPos;\n"
            "    }\n"
            "  }\n";
    return text.str();
}

// The index (tap + 1) / 2 gives both sides the same weight: tap 0 reads entry 0, taps 1 and 2
// entry 1, taps 3 and 4 entry 2. ScaleFactor is applied once, to the finished sum.
std::string ExpectedSampleFunction(int i_taps, int i_weights, char const* ip_lookup)
{
    std::ostringstream text;
    text << "VEK_FS_IN vec2 Taps[" << i_taps << "];\n"
         << "VEK_UNIFORM float TapWeights[" << i_weights << "];\n"
         << "VEK_UNIFORM float ScaleFactor;\n"
            "VEK_UNIFORM sampler2D SourceTexture;\n"
            "vec4 GetGaussianBlurSample() {\n"
            "  vec4 weightedSum = vec4(0.0);\n"
         << "  for (int tap = 0; tap < " << i_taps << "; ++tap) {\n"
         << "    weightedSum += TapWeights[(tap + 1) / 2] * " << ip_lookup << "(SourceTexture, Taps[tap]);\n"
         << "  }\n"
            "  return weightedSum * ScaleFactor;\n"
            "}\n";
    return text.str();
}

// A fake context of the given version current on the test's thread.
class CurrentVersion
{
public:
    explicit CurrentVersion(GLVersion const& i_version) : m_context(m_gl, i_version), m_user(m_context) {}

private:
    // The order of these members matters: the context is built on m_gl and the user on the
    // context, and destruction runs the other way round.
    TestGL::FakeGL m_gl;
    TestGL::FakeDeviceContext m_context;
    vek::ScopedContextUser m_user;
};

// Passed as the version argument to show that it has no influence: the expected texts follow the
// current context, which is a desktop one.
GLSLVersion const c_anyOtherVersion(1, 0, true);

TEST(GaussianBlurHelper, ShaderTextsForTheTapCounts)
{
    CurrentVersion const current(GLVersion(3, 2, false));
    struct
    {
        int radius;
        int taps;
        int uniforms;
    } const cases[] = {{1, 3, 2}, {2, 3, 2}, {8, 9, 5}};
    // Radius 8 merges to 4 samples a side, so 2 * 4 + 1 = 9 taps, and both uniform arrays get (9 +
    // 1) / 2 = 5 entries. Radii 1 and 2 both come down to one sample a side and share the same
    // text.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(ExpectedVertexShader(c.taps, c.uniforms),
                  GaussianBlurHelper::GetVertexShaderSource(c_anyOtherVersion, c.radius));
        EXPECT_EQ(ExpectedSampleFunction(c.taps, c.uniforms, "texture"),
                  GaussianBlurHelper::GetGaussianBlurSampleFunctionSource(c_anyOtherVersion, c.radius));
    }
}

TEST(GaussianBlurHelper, SampleFunctionLooksUpByTheCurrentGLSLVersion)
{
    struct
    {
        GLSLVersion glsl;
        bool es;
        char const* lookup;
    } const cases[] = {
        {GLSLVersion(1, 30, false), false, "texture"},   {GLSLVersion(1, 40, false), false, "texture"},
        {GLSLVersion(3, 30, false), false, "texture"},   {GLSLVersion(3, 0, true), true, "texture"},
        {GLSLVersion(1, 20, false), false, "texture2D"}, {GLSLVersion(1, 0, true), true, "texture2D"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.glsl.GetVersionString());
        CurrentVersion const current(GLVersion(3, 0, c.es, c.glsl));
        // Two very different arguments must lead to the same text. Radius 2 means 3 taps and 2
        // weights.
        for (GLSLVersion const& given : {GLSLVersion(1, 0, true), GLSLVersion(1, 50, false)})
            EXPECT_EQ(ExpectedSampleFunction(3, 2, c.lookup),
                      GaussianBlurHelper::GetGaussianBlurSampleFunctionSource(given, 2));
    }
}

TEST(GaussianBlurHelper, ShaderTextsRefuseRadiusZero)
{
    CurrentVersion const current(GLVersion(3, 2, false));
    // Stricter than the kernel functions, which accept zero: both shader texts need at least one
    // sample on each side. The message differs accordingly, with "strictly" added.
    for (int radius : {0, -1}) {
        EXPECT_EQ("i_radius must be strictly positive", MessageOf<std::out_of_range>([&] {
                      GaussianBlurHelper::GetVertexShaderSource(GLSLVersion(1, 40, false), radius);
                  }));
        EXPECT_EQ("i_radius must be strictly positive", MessageOf<std::out_of_range>([&] {
                      GaussianBlurHelper::GetGaussianBlurSampleFunctionSource(GLSLVersion(1, 40, false), radius);
                  }));
    }
}

} // namespace
