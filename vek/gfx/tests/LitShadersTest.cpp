/*
 * Checks the GLSL text that the lit fragment shaders generate and the uniform values their
 * configurators send, without a real GL. A shader built for a light count yields its uniform
 * declarations and body as strings, which the tests compare with literals in whole or in part.
 * Configurators made by those shaders then push material and light values into one shared program,
 * and the fake GL records the resulting calls. The expected calls name uniforms by number, so they
 * depend on the locations that the fixture hands out in its constructor.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/ColoredPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/MetalMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/OrenNayarFragmentShader.h"
#include "vek/gfx/Internal/shaders/PhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/ScalarPhongFragmentShader.h"
#include "vek/gfx/Internal/shaders/TexturedMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/TexturedPhongMaterialFragmentShader.h"
#include "vek/gfx/Internal/shaders/ToothFragmentShader.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Calls = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

// The version used wherever a test does not pick its own. The texture lookups in expected bodies
// must be built with this same version, because the spelling of a lookup depends on it.
GLSLVersion const c_litShadersVersion(1, 40, false);

// Joins the definitions in the set's own iteration order with nothing between them. Expected
// strings therefore run on directly, as in "highp vec3 Normal_f;lowp vec4 VertexColor_f;".
std::string LitShadersWritten(VariableDefinitionSet const& i_set)
{
    std::ostringstream text;
    for (VariableDefinition const& definition : i_set)
        definition.Write(text, c_litShadersVersion);
    return text.str();
}

// Takes the concrete shader type, so shaders can be passed without a common base, provided they
// have a const WriteBody taking a stream and a version.
template <class Shader>
std::string LitShadersBody(Shader const& i_shader, GLSLVersion const& i_version = c_litShadersVersion)
{
    std::ostringstream text;
    i_shader.WriteBody(text, i_version);
    return text.str();
}

// Adds the same light i_count times, shining along +z with the colour (1, 0.5, 0.25). The tests
// depend on how many lights there are, not on telling them apart. A count of 0 gives a setup to
// which no light was added.
std::shared_ptr<LightingSetupDescription> LitShadersLights(int i_count)
{
    auto setup = LightingSetupDescription::Create();
    for (int i = 0; i < i_count; ++i)
        setup->AddLightsource(DirectionalLightsource(Color(1.0f, 0.5f, 0.25f, 1.0f), Vector<float, 3>(0, 0, 1)));
    return setup;
}

// A plain, case-sensitive substring search. An empty i_part would be found in every text, so a
// check is only as strong as the fragment it passes.
bool Contains(std::string const& i_text, std::string const& i_part)
{
    return i_text.find(i_part) != std::string::npos;
}

// The declarations and the body of a lit shader for a light count.
struct Generated
{
    std::string uniforms;
    std::string body;
};

template <class Shader> Generated Generate(Shader const& i_shader)
{
    return {LitShadersWritten(i_shader.GetUniforms()), LitShadersBody(i_shader)};
}

// Gives each test a program with known uniform locations and an empty call record. The program is
// built without any generated shader text, so one instance can serve the configurators of all the
// shaders.
class LitShadersTest : public TestGL::FakeGLTest
{
protected:
    // The base fixture is constructed before m_program, so the fake GL is already there when the
    // program is created.
    LitShadersTest() : m_program(4, VertexAttribute::Position3D, nullptr, nullptr)
    {
        // The order fixes the numbers in the expected calls. Counting starts at 10, so
        // PhongSpecularPower gets 15, MappingTexture 16, SourceTexture 19 and
        // EnvironmentReflectionColor 21. Inserting or moving a name shifts every later location
        // and breaks those literals; a new name belongs at the end.
        char const* const names[] = {"LightSourceColors",
                                     "LightSourceDirections",
                                     "PhongAmbientColor",
                                     "PhongDiffuseColor",
                                     "PhongSpecularColor",
                                     "PhongSpecularPower",
                                     "MappingTexture",
                                     "ScalarOffset",
                                     "ScalarScale",
                                     "SourceTexture",
                                     "SourceTextureIsGrayScale",
                                     "EnvironmentReflectionColor",
                                     "EnvironmentMap",
                                     "ViewInv",
                                     "OrenNayarSquaredSigma",
                                     "OrenNayarAmbientColor",
                                     "OrenNayarDiffuseColor"};
        int location = 10;
        for (char const* name : names)
            m_gl.SetUniformLocation(name, location++);
        // Location queries would otherwise appear among the uniform calls and upset the exact
        // comparisons. Clearing afterwards drops whatever was recorded while the program was being
        // set up.
        m_gl.Ignore("glGetUniformLocation");
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

// Runs one set of checks over seven shaders. The std::function wrappers turn unrelated shader
// types into one signature from light count to generated text, so a further shader needs only
// another row.
TEST_F(LitShadersTest, LightCountSizesTheArraysAndTheLoop)
{
    std::vector<std::pair<char const*, std::function<Generated(int)>>> const shaders = {
        {"Phong", [](int n) { return Generate(PhongFragmentShader(n)); }},
        {"coloured Phong", [](int n) { return Generate(ColoredPhongFragmentShader(n)); }},
        {"scalar Phong", [](int n) { return Generate(ScalarPhongFragmentShader(n)); }},
        {"textured Phong", [](int n) { return Generate(TexturedPhongMaterialFragmentShader(n)); }},
        {"metal", [](int n) { return Generate(MetalMaterialFragmentShader(n, EnvironmentMapType::LongLat)); }},
        {"Oren-Nayar", [](int n) { return Generate(OrenNayarFragmentShader(n)); }},
        {"tooth", [](int n) { return Generate(ToothFragmentShader(n)); }},
    };
    for (auto const& shader : shaders) {
        SCOPED_TRACE(shader.first);
        Generated const none = shader.second(0);
        // The prefix "LightSource" covers both the colour and the direction array, so with no
        // lights neither may be declared. GLSL does not allow an array of size 0, which is why the
        // declarations have to vanish and not merely shrink.
        EXPECT_FALSE(Contains(none.uniforms, "LightSource")) << none.uniforms;
        EXPECT_FALSE(Contains(none.body, "for (")) << none.body;
        EXPECT_TRUE(Contains(none.body, "VEK_FRAG_COLOR = vec4(lightingResult, 1.0);")) << none.body;
        Generated const three = shader.second(3);
        EXPECT_TRUE(Contains(three.uniforms, "highp vec3 LightSourceColors[3];")) << three.uniforms;
        EXPECT_TRUE(Contains(three.uniforms, "highp vec3 LightSourceDirections[3];")) << three.uniforms;
        // The loop bound is written into the text as a literal and must equal the array sizes
        // above; a larger bound would index past the arrays.
        EXPECT_TRUE(Contains(three.body, "lightSourceIndex < 3;")) << three.body;
        // The result of the call is thrown away, since construction itself has to fail. Zero is a
        // valid count, as shown above, so the limit lies just below it.
        EXPECT_EQ("i_num_lights cannot be negative", MessageOf<std::invalid_argument>([&] { shader.second(-1); }));
    }
}

// Compares complete bodies, so a change of spacing, statement order or local variable name in a
// shader fails here even if the rendered result stays the same.
TEST_F(LitShadersTest, BodiesOfPhongAndItsVariants)
{
    // This opening is common to the variants below. The view direction is fixed at (0, 0, -1); for
    // a normal of (0, 0, 1) the reflection is (0, 0, 1), pointing back at the viewer.
    std::string const normal = "highp vec3 normal = normalize(Normal_f);"
                               "highp vec3 reflectedViewDirection = reflect(vec3(0.0, 0.0, -1.0), normal);";
    std::string const out = "VEK_FRAG_COLOR = vec4(lightingResult, 1.0);";
    EXPECT_EQ(normal + "highp vec3 lightingResult = PhongAmbientColor;" + out, LitShadersBody(PhongFragmentShader(0)));
    EXPECT_EQ(normal + "highp vec3 lightingResult = PhongAmbientColor + VertexColor_f.xyz;" + out,
              LitShadersBody(ColoredPhongFragmentShader(0)));
    // The lookup comes before the normal because its colour is the starting value of
    // lightingResult, in the place where the plain shader puts the ambient colour. The offset is
    // added before scaling: scalar 0.75 with offset 0.25 and scale 0.5 looks up 0.5.
    EXPECT_EQ(
        "highp float lookup_scalar = (VertexScalar_f + ScalarOffset) * ScalarScale;"
        "highp vec3 sourceTextureColor = " +
            GLSLUtils::GetColorTexture2D("MappingTexture", "highp vec2(lookup_scalar, 0)", false, c_litShadersVersion) +
            ".rgb;" + normal + "highp vec3 lightingResult = sourceTextureColor;" + out,
        LitShadersBody(ScalarPhongFragmentShader(0)));
    // One light is enough to bring in the loop. Diffuse light is clamped at zero, so a light
    // behind the surface cannot darken the ambient term, and both contributions are multiplied by
    // the light's colour.
    EXPECT_EQ(normal +
                  "highp vec3 lightingResult = PhongAmbientColor;"
                  "for (int lightSourceIndex = 0; lightSourceIndex < 1; ++lightSourceIndex) {"
                  "highp vec3 lightSourceColor = LightSourceColors[lightSourceIndex];"
                  "highp vec3 lightSourceDirection = LightSourceDirections[lightSourceIndex];"
                  "lightingResult += max(0.0, dot(normal, lightSourceDirection)) * PhongDiffuseColor * "
                  "lightSourceColor;"
                  "lightingResult += PhongSpecularReflection(lightSourceDirection, reflectedViewDirection, "
                  "PhongSpecularPower) * PhongSpecularColor * lightSourceColor;}" +
                  out,
              LitShadersBody(PhongFragmentShader(1)));

    EXPECT_EQ("highp vec3 Normal_f;lowp vec4 VertexColor_f;",
              LitShadersWritten(ColoredPhongFragmentShader(1).GetInputs()));
    // The two texture shaders spell their flag differently.
    EXPECT_TRUE(Contains(LitShadersWritten(TexturedPhongMaterialFragmentShader(0).GetUniforms()),
                         "bool SourceTextureIsGrayScale;"));
    // Uniform names in GLSL are case-sensitive, so these spellings are two different uniforms. The
    // fixture registers only the one with the capital S.
    EXPECT_TRUE(
        Contains(LitShadersWritten(TexturedMaterialFragmentShader().GetUniforms()), "bool SourceTextureIsGrayscale;"));
}

// Covers how the environment type selects the sampler declaration and the lookup, and that a value
// outside the enumeration is refused at construction.
TEST_F(LitShadersTest, MetalEnvironmentTypes)
{
    EXPECT_EQ("unexpected value for i_environment_map_type", MessageOf<std::invalid_argument>([] {
                  MetalMaterialFragmentShader(1, static_cast<EnvironmentMapType>(3));
              }));
    MetalMaterialFragmentShader const black(1, EnvironmentMapType::Black);
    MetalMaterialFragmentShader const longLat(1, EnvironmentMapType::LongLat);
    MetalMaterialFragmentShader const cube(1, EnvironmentMapType::CubeMap);
    // Without an environment map the sampler must be missing from the declarations and the body
    // alike; a use left in the body would refer to an undeclared name and fail to compile.
    EXPECT_FALSE(Contains(LitShadersWritten(black.GetUniforms()), "EnvironmentMap;"));
    EXPECT_FALSE(Contains(LitShadersBody(black), "EnvironmentMap"));
    EXPECT_TRUE(Contains(LitShadersWritten(longLat.GetUniforms()), "highp sampler2D EnvironmentMap;"));
    EXPECT_TRUE(Contains(LitShadersWritten(cube.GetUniforms()), "highp samplerCube EnvironmentMap;"));
    EXPECT_TRUE(Contains(LitShadersBody(cube),
                         "lightingResult += EnvironmentReflectionColor * " +
                             GLSLUtils::GetColorCubeMap("EnvironmentMap", "reflection", false, c_litShadersVersion) +
                             ".rgb;"));
    EXPECT_EQ(EnvironmentMapType::CubeMap, cube.GetEnvironmentMapType());
    EXPECT_EQ(1, cube.GetNumLights());

    struct Case
    {
        GLSLVersion version;
        char const* lookup;
    };
    // The expected function follows the language version. textureGrad belongs to the core language
    // from GLSL 1.30 and GLSL ES 3.00 on, while GLSL ES 1.00 offers explicit gradients only
    // through an extension, under the EXT name.
    Case const cases[] = {{GLSLVersion(1, 0, true), "texture2DGradEXT(EnvironmentMap"},
                          {GLSLVersion(1, 30, false), "textureGrad(EnvironmentMap"},
                          {GLSLVersion(1, 40, false), "textureGrad(EnvironmentMap"},
                          {GLSLVersion(1, 50, false), "textureGrad(EnvironmentMap"},
                          {GLSLVersion(3, 0, true), "textureGrad(EnvironmentMap"}};
    for (Case const& c : cases) {
        std::string const body = LitShadersBody(longLat, c.version);
        // The leading " * " requires the lookup to be used directly as a factor, not merely to
        // occur somewhere in the body.
        EXPECT_TRUE(Contains(body, std::string(" * ") + c.lookup)) << c.version.GetVersionString() << body;
    }
}

// Fixes the order inside Push: a shader's own uniforms go out first, then the light count is
// compared and std::out_of_range is thrown. A caller that catches the exception is left with a
// partly updated program.
TEST_F(LitShadersTest, PushWithAnotherLightCountLoadsOnlyTheOwnUniformsFirst)
{
    auto const threeLights = LitShadersLights(3);
    auto const twoLights = LitShadersLights(2);
    std::string const message = "i_lighting has a different number of lights than expected";

    auto const phong = PhongMaterialDescription::Create();
    // The shader is a temporary that is gone after this statement, so the configurator has to work
    // without it. The expected count of 3 must therefore live on in the configurator.
    auto const phongConfigurator = PhongFragmentShader(3).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] {
                  phongConfigurator->Push(PhongFragmentShader::ConfigurationType(*phong, *twoLights));
              }));
    // The plain Phong shader has no uniforms beyond the Phong and light values, so the mismatch is
    // noticed before any GL call.
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());

    auto const scalar = ScalarPhongMaterialDescription::Create();
    scalar->SetScalarOffset(0.5f);
    ScalarPhongFragmentShader::ConfigurationType scalarConfiguration(*scalar, *twoLights);
    scalarConfiguration.mappingTextureUnit = 2;
    auto const scalarConfigurator = ScalarPhongFragmentShader(3).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] { scalarConfigurator->Push(scalarConfiguration); }));
    // Texture unit 2, offset 0.5 and the untouched scale of 1 arrive at locations 16, 17 and 18.
    // TakeCalls also empties the record, so each block sees only its own calls.
    EXPECT_EQ((Calls{"glUniform1i(16, 2)", "glUniform1f(17, 0.5)", "glUniform1f(18, 1)"}), m_gl.TakeCalls());

    auto const textured = TexturedPhongMaterialDescription::Create();
    TexturedPhongMaterialFragmentShader::ConfigurationType texturedConfiguration(*textured, *twoLights);
    texturedConfiguration.sourceIsGrayScale = true;
    auto const texturedConfigurator = TexturedPhongMaterialFragmentShader(3).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] { texturedConfigurator->Push(texturedConfiguration); }));
    // The texture unit was left at its initial 0, and the grey-scale flag is sent as the integer
    // 1.
    EXPECT_EQ((Calls{"glUniform1i(19, 0)", "glUniform1i(20, 1)"}), m_gl.TakeCalls());

    auto const metal = MetalMaterialDescription::Create();
    auto const metalConfigurator =
        MetalMaterialFragmentShader(3, EnvironmentMapType::Black).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] {
                  metalConfigurator->Push(MetalMaterialFragmentShader::ConfigurationType(*metal, *twoLights));
              }));
    Calls const metalCalls = m_gl.TakeCalls();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(3u, metalCalls.size());
    // A find result of 0 means the call starts with this text. Location and function are checked
    // while the colour values stay open; the matrix call below is treated the same way.
    EXPECT_EQ(0u, metalCalls[0].find("glUniform3f(21, "));
    EXPECT_EQ("glUniform1i(22, 0)", metalCalls[1]);
    EXPECT_EQ(0u, metalCalls[2].find("glUniformMatrix4fv(23, 1"));

    // With the right count every value is loaded once; the same push again makes no GL call.
    ScalarPhongFragmentShader::ConfigurationType const rightScalar(*scalar, *threeLights);
    // The three-light configuration passes the count check, so the light arrays go out as two
    // glUniform3fv calls and the ambient, diffuse and specular colours as three glUniform3f calls.
    scalarConfigurator->Push(rightScalar);
    EXPECT_EQ(2u, m_gl.GetCallsOf("glUniform3fv").size());
    EXPECT_EQ(3u, m_gl.GetCallsOf("glUniform3f").size());
    m_gl.ClearCalls();
    scalarConfigurator->Push(rightScalar);
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());
}

TEST_F(LitShadersTest, ToothColourGivesItsPhongParameters)
{
    auto const tooth = ToothMaterialDescription::Create();
    tooth->SetColor(Color(1.0f, 0.8f, 0.6f, 1.0f));
    ToothFragmentShader::ConfigurationType const configuration(*tooth, *LitShadersLights(0));
    EXPECT_NEAR(0.28f, configuration.phong.ambient.green, 1e-6f);
    EXPECT_NEAR(0.21f, configuration.phong.ambient.blue, 1e-6f);
    EXPECT_NEAR(0.48f, configuration.phong.diffuse.green, 1e-6f);
    EXPECT_NEAR(0.36f, configuration.phong.diffuse.blue, 1e-6f);
    EXPECT_EQ(0.1f, configuration.phong.specular.red);
    ToothFragmentShader(0).CreateConfigurator(m_program)->Push(configuration);
    // Location 15 is PhongSpecularPower, so the exponent sent for this material is 16, and no
    // other single float is loaded.
    EXPECT_EQ(Calls{"glUniform1f(15, 16)"}, m_gl.GetCallsOf("glUniform1f"));
}

} // namespace
