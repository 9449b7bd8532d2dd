/*
 * Checks fragment shaders without a real driver, by comparing the GLSL they write as exact text
 * and the uniform calls that their configurators make on a fake GL. The fixture gives each uniform
 * a fixed location, which the expected calls then name. Other tests cover the order of argument
 * checks and the decoding of picking pixels into an object id and a depth.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/EdgeFindingFragmentShader.h"
#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/GaussianBlurFragmentShader.h"
#include "vek/gfx/Internal/shaders/PickingFragmentShader.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/Internal/shaders/TextureSamplingFragmentShader.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

// The writers and the expected texture lookups must use the same version, or the texts could
// differ for reasons unrelated to the shader.
GLSLVersion const c_fragmentShadersVersion(1, 40, false);

std::string Written(VariableDefinitionSet const& i_set)
{
    std::ostringstream text;
    for (VariableDefinition const& definition : i_set)
        definition.Write(text, c_fragmentShadersVersion);
    return text.str();
}

template <class Shader> std::string FragmentShadersBody(Shader const& i_shader)
{
    std::ostringstream text;
    i_shader.WriteBody(text, c_fragmentShadersVersion);
    return text.str();
}

VariableReference Coordinates(VariableType const& i_type)
{
    return VariableReference(VariableDefinition(i_type, "Uv"));
}

class FragmentShadersTest : public TestGL::FakeGLTest
{
protected:
    FragmentShadersTest() : m_program(4, VertexAttribute::Position3D, nullptr, nullptr)
    {
        // Distinct locations let an expected call identify its uniform: "glUniform1i(4, 17)" can
        // only be ObjectId.
        m_gl.SetUniformLocation("ScaleFactor", 1);
        m_gl.SetUniformLocation("SampleWeights", 2);
        m_gl.SetUniformLocation("SourceTexture", 3);
        m_gl.SetUniformLocation("ObjectId", 4);
        m_gl.Ignore("glGetUniformLocation");
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

TEST_F(FragmentShadersTest, BlurOfRadiusTwo)
{
    // Radius 2 needs three weights, the centre and one for each distance, and 2 * 2 + 1 = 5 taps.
    float const w0 = 0.4f, w1 = 0.2f, w2 = 0.1f;
    GaussianBlurFragmentShader const blur(2, {w0, w1, w2});
    EXPECT_EQ("highp float SampleWeights[3];highp float ScaleFactor;highp sampler2D SourceTexture;",
              Written(blur.GetUniforms()));
    EXPECT_EQ("highp vec2 Taps[5];", Written(blur.GetInputs()));
    // Tap 0 is the centre. The integer division (sample + 1) / 2 gives taps 1 and 2 weight 1, and
    // taps 3 and 4 weight 2, so each pair shares a weight.
    EXPECT_EQ("highp vec4 weightedSum = SampleWeights[0] * " +
                  GLSLUtils::GetColorTexture2D("SourceTexture", "Taps[0]", false, c_fragmentShadersVersion) +
                  ";for (int sample = 1; sample < 5; ++sample) {weightedSum += SampleWeights[(sample + 1) / 2] * " +
                  GLSLUtils::GetColorTexture2D("SourceTexture", "Taps[sample]", false, c_fragmentShadersVersion) +
                  ";}VEK_FRAG_COLOR = weightedSum * ScaleFactor;",
              FragmentShadersBody(blur));

    auto const configurator = blur.CreateConfigurator(m_program);
    configurator->Push({1.0f, 0});
    // The side weights count twice, as each serves two taps: 0.4 + 2 * 0.2 + 2 * 0.1 is about 1.
    // Dividing by the sum normalises the blur.
    EXPECT_EQ(Calls{FakeGL::Call("glUniform1f", 1, 1.0f / (w0 + 2.0f * w1 + 2.0f * w2))},
              m_gl.GetCallsOf("glUniform1f"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1fv"));
    configurator->Push({2.0f, 1});
    // The weights are fixed when the shader is built, so a second push loads only a new scale.
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1fv"));
    EXPECT_EQ(2u, m_gl.CountCalls("glUniform1f"));
}

TEST_F(FragmentShadersTest, ArgumentsAreCheckedInOrder)
{
    VariableType const vec2(PrimitiveType::Float, CompoundType::Vector, 2, 0, PrecisionHint::Low);
    VariableType const vec3 = internal::VectorType(3);
    struct Case
    {
        std::string expected;
        std::function<void()> action;
    };
    // Most cases break a later rule too, so the message shows which check comes first. Radius 0
    // with no weights also has the wrong size, and with three vec3 coordinates the left one is
    // reported.
    Case const cases[] = {
        {"i_radius must be > 0", [] { GaussianBlurFragmentShader(0, {}); }},
        {"i_radius must be > 0",
         [] {
             GaussianBlurFragmentShader(-1, {1.0f, 1.0f});
         }},
        {"i_weights has incorrect size; expected i_radius + 1",
         [] {
             GaussianBlurFragmentShader(2, {1.0f, 1.0f});
         }},
        {"invalid type for i_left_tex_coords; expected vec2",
         [&] { EdgeFindingFragmentShader(Coordinates(vec3), Coordinates(vec3), Coordinates(vec3)); }},
        {"invalid type for i_center_tex_coords; expected vec2",
         [&] { EdgeFindingFragmentShader(Coordinates(vec2), Coordinates(vec3), Coordinates(vec3)); }},
        {"invalid type for i_right_tex_coords; expected vec2",
         [&] { EdgeFindingFragmentShader(Coordinates(vec2), Coordinates(vec2), Coordinates(vec3)); }},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>(c.action));
    // The vec2 has a low precision hint and is still accepted.
    EXPECT_NO_THROW(EdgeFindingFragmentShader(Coordinates(vec2), Coordinates(vec2), Coordinates(vec2)));
}

TEST_F(FragmentShadersTest, PickingIdsAndDepths)
{
    for (int id : {0, 255})
        EXPECT_EQ(id, PickingFragmentShader::ConfigurationType(id).GetObjectId());
    // The braces in the lambda matter: with parentheses the statement would declare a new variable
    // called id instead of passing the value.
    for (int id : {-1, 256})
        EXPECT_EQ("i_object_id must be between 0 and 255",
                  MessageOf<std::out_of_range>([&] { PickingFragmentShader::ConfigurationType{id}; }));

    using Rgba8 = Pixel<KnownPixelFormat::RGBA8>;
    EXPECT_EQ(1.0f, PickingFragmentShader::GetDepth(Rgba8{7, 255, 255, 255}));
    // Depth is a 24-bit number held in the last three channels, with the fourth the most
    // significant: 128 * 65536 = 8388608, divided by the largest value, 16777215.
    EXPECT_EQ(8388608.0f / 16777215.0f, PickingFragmentShader::GetDepth(Rgba8{0, 0, 0, 128}));
    EXPECT_EQ(0.0f, PickingFragmentShader::GetDepth(Rgba8{9, 0, 0, 0}));
    // The id is the first channel alone, whatever the depth channels hold.
    EXPECT_EQ(9, PickingFragmentShader::GetObjectId(Rgba8{9, 1, 2, 3}));

    auto const configurator = PickingFragmentShader().CreateConfigurator(m_program);
    configurator->Push(17);
    // Pushing the same id again must make no GL call, so one call is expected below.
    configurator->Push(17);
    EXPECT_EQ(Calls{"glUniform1i(4, 17)"}, m_gl.GetCallsOf("glUniform1i"));
}

TEST_F(FragmentShadersTest, TextureSamplingReadsGreyAsRed)
{
    TextureSamplingFragmentShader const sampling;
    // The bool has no precision qualifier, but the space that would follow one is still written.
    EXPECT_EQ("highp sampler2D SourceTexture; bool SourceTextureIsGrayscale;", Written(sampling.GetUniforms()));
    EXPECT_EQ("highp vec2 TextureCoords2D_f;", Written(sampling.GetInputs()));
    // The two branches differ only in the flag passed to the lookup helper, true for the grey one.
    EXPECT_EQ("if (SourceTextureIsGrayscale) {VEK_FRAG_COLOR = " +
                  GLSLUtils::GetColorTexture2D("SourceTexture", "TextureCoords2D_f", true, c_fragmentShadersVersion) +
                  ";} else {VEK_FRAG_COLOR = " +
                  GLSLUtils::GetColorTexture2D("SourceTexture", "TextureCoords2D_f", false, c_fragmentShadersVersion) +
                  ";}",
              FragmentShadersBody(sampling));
}

} // namespace
