/*
 * Checks the parts that shader programs are composed of, namely vertex shaders and the lighting,
 * Phong and material helpers, against a fake GL instead of a real context. Declarations and code
 * are written to string streams and compared as GLSL text. For parts with uniforms, a configurator
 * made for a program is given values while the fake records the calls that result. The fixture
 * gives the uniforms fixed locations, so an expected call identifies its uniform by number.
 * TakeCalls returns the record and empties it, so each comparison covers just the calls made since
 * the record was last emptied.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/MaterialShaderHelper.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Calls = std::vector<std::string>;
using Names = std::vector<std::string>;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

// Declarations and bodies are both written for this version, so the expected strings, with their
// highp and lowp qualifiers, hold for it and have to be checked again if it changes.
GLSLVersion const c_compositionVersion(1, 40, false);
float const c_nan = std::numeric_limits<float>::quiet_NaN();
// Takes the place of the array address in expected calls. The code under test passes addresses of
// its own, so the comparisons can match only if the recorded text does not depend on the address.
// The matrix and array contents are therefore not checked, only the location, the count and the
// transpose flag.
float const* const c_pointer = &c_nan;

// The strings come out in the iteration order of the set, which in the expectations here is by
// name and not the order in which the body assigns the variables: Normal_f is listed before
// Position3D_f although the body writes the position first.
std::vector<std::string> Declarations(VariableDefinitionSet const& i_set)
{
    std::vector<std::string> declarations;
    for (VariableDefinition const& definition : i_set) {
        std::ostringstream text;
        definition.Write(text, c_compositionVersion);
        declarations.push_back(text.str());
    }
    return declarations;
}

template <class Shader> std::string Body(Shader const& i_shader)
{
    std::ostringstream text;
    i_shader.WriteBody(text, c_compositionVersion);
    return text.str();
}

// Light i points along (0, 0, i + 1), so two lights have the directions (0, 0, 1) and (0, 0, 2)
// and differ from each other, while the colour is the same for each. The colour's alpha has no
// place in the vec3 uniform.
std::shared_ptr<LightingSetupDescription> Lights(int i_count)
{
    auto setup = LightingSetupDescription::Create();
    for (int i = 0; i < i_count; ++i)
        setup->AddLightsource(
            DirectionalLightsource(Color(1.0f, 0.5f, 0.25f, 0.0f), Vector<float, 3>(0.0f, 0.0f, float(i + 1))));
    return setup;
}

class CompositionTest : public TestGL::FakeGLTest
{
protected:
    // The base class is constructed before m_program, so the fake GL already exists when the
    // program is made. The program serves only as the target of the configurators; no test here
    // links real shader text into it.
    CompositionTest() : m_program(4, P, nullptr, nullptr)
    {
        char const* const names[] = {"ModelViewProjection", "ModelViewNormals",  "StepSize",
                                     "StepSizeMultipliers", "LightSourceColors", "LightSourceDirections",
                                     "PhongAmbientColor",   "PhongDiffuseColor", "PhongSpecularColor",
                                     "PhongSpecularPower",  "MaterialOpacity",   "MaterialOutputScale"};
        // Locations count up in the order of the names, from 10 for ModelViewProjection to 21 for
        // MaterialOutputScale. The tests write these numbers out, so a name inserted in the middle
        // shifts the later ones and breaks their expectations; add new names at the end.
        int location = 10;
        for (char const* name : names)
            m_gl.SetUniformLocation(name, location++);
        // Looking up a location is not what the tests are about, so those calls stay out of the
        // record. Clearing it afterwards also drops whatever the construction of the program left
        // there.
        m_gl.Ignore("glGetUniformLocation");
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

TEST_F(CompositionTest, VertexShadersReadWriteAndForwardTheirAttributes)
{
    // One row holds all that a shader reports about itself. The same struct serves for actual and
    // expected values, so both tables can be compared field by field.
    struct Case
    {
        char const* name;
        Flags<VertexAttribute> attributes;
        Flags<VertexAttribute> outputAttributes;
        Names outputs;
        Names uniforms;
        std::string body;
    };
    // Only the normal is asked for, yet the shader must also read the position to write
    // gl_Position. Its attributes are therefore P | N while its output attributes stay N.
    PassThroughVertexShader const passNormal(N);
    PassThroughVertexShader const passAll(P | N | T | C | S);
    StandardVertexShader const standardPosition(P);
    StandardVertexShader const standardColor(C | N);
    StandardVertexShaderNormalTransform const normalTransform(N | C);
    Case const cases[] = {
        {"pass-through Normal", passNormal.GetAttributes(), passNormal.GetOutputAttributes(),
         Declarations(passNormal.GetOutputs()), Declarations(passNormal.GetUniforms()), Body(passNormal)},
        {"pass-through all", passAll.GetAttributes(), passAll.GetOutputAttributes(), Declarations(passAll.GetOutputs()),
         Declarations(passAll.GetUniforms()), Body(passAll)},
        {"standard Position3D", standardPosition.GetAttributes(), standardPosition.GetOutputAttributes(),
         Declarations(standardPosition.GetOutputs()), Declarations(standardPosition.GetUniforms()),
         Body(standardPosition)},
        {"standard colour and normal", standardColor.GetAttributes(), standardColor.GetOutputAttributes(),
         Declarations(standardColor.GetOutputs()), Declarations(standardColor.GetUniforms()), Body(standardColor)},
        {"normal transform", normalTransform.GetAttributes(), normalTransform.GetOutputAttributes(),
         Declarations(normalTransform.GetOutputs()), Declarations(normalTransform.GetUniforms()),
         Body(normalTransform)},
    };
    // Rows pair with those of cases by index. The standard shader forwards the position after the
    // divide by w, whereas the pass-through shader forwards it unchanged. The normal transform
    // multiplies with w = 0.0, so a translation in ModelViewNormals has no effect on the normal.
    Case const expected[] = {
        {"pass-through Normal",
         P | N,
         N,
         {"highp vec3 Normal_f;"},
         {},
         "gl_Position = vec4(Position3D, 1.0);Normal_f = Normal;"},
        {"pass-through all",
         P | N | T | C | S,
         P | N | T | C | S,
         {"highp vec3 Normal_f;", "highp vec3 Position3D_f;", "highp vec2 TextureCoords2D_f;",
          "lowp vec4 VertexColor_f;", "highp float VertexScalar_f;"},
         {},
         "gl_Position = vec4(Position3D, 1.0);Position3D_f = Position3D;Normal_f = Normal;"
         "TextureCoords2D_f = TextureCoords2D;VertexColor_f = VertexColor;VertexScalar_f = VertexScalar;"},
        {"standard Position3D",
         P,
         P,
         {"highp vec3 Position3D_f;"},
         {"highp mat4 ModelViewProjection;"},
         "gl_Position = ModelViewProjection * vec4(Position3D, 1.0);"
         "Position3D_f = gl_Position.xyz / gl_Position.w;"},
        {"standard colour and normal",
         P | N | C,
         N | C,
         {"highp vec3 Normal_f;", "lowp vec4 VertexColor_f;"},
         {"highp mat4 ModelViewProjection;"},
         "gl_Position = ModelViewProjection * vec4(Position3D, 1.0);Normal_f = Normal;VertexColor_f = VertexColor;"},
        {"normal transform",
         P | N | C,
         N | C,
         {"highp vec3 Normal_f;", "lowp vec4 VertexColor_f;"},
         {"highp mat4 ModelViewNormals;", "highp mat4 ModelViewProjection;"},
         "gl_Position = ModelViewProjection * vec4(Position3D, 1.0);"
         "Normal_f = (ModelViewNormals * vec4(Normal, 0.0)).xyz;VertexColor_f = VertexColor;"},
    };
    // The bound is the size of cases, so expected needs at least as many rows, in the same order.
    // The name printed on failure tells which row differs.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(expected[i].attributes, cases[i].attributes) << cases[i].name;
        EXPECT_EQ(expected[i].outputAttributes, cases[i].outputAttributes) << cases[i].name;
        EXPECT_EQ(expected[i].outputs, cases[i].outputs) << cases[i].name;
        EXPECT_EQ(expected[i].uniforms, cases[i].uniforms) << cases[i].name;
        EXPECT_EQ(expected[i].body, cases[i].body) << cases[i].name;
        EXPECT_TRUE(passNormal.GetUtilityFunctions().empty());
    }
}

TEST_F(CompositionTest, TransformingShadersLoadTheirMatricesWhenTheyChange)
{
    // Three steps give a single load: the first push sends the matrix to location 10, the second
    // has an equal matrix and sends nothing, and the pop sends nothing either.
    auto const standard = StandardVertexShader(P).CreateConfigurator(m_program);
    standard->Push(StandardVertexShader::ConfigurationType(Matrix<float>::Scale(2.0f)));
    standard->Push(StandardVertexShader::ConfigurationType(Matrix<float>::Scale(2.0f)));
    standard->Pop(StandardVertexShader::ConfigurationType(Matrix<float>()));
    EXPECT_EQ((Calls{FakeGL::Call("glUniformMatrix4fv", 10, 1, GLboolean(0), c_pointer)}), m_gl.TakeCalls());

    // This configurator keeps its own idea of what is loaded, so its first push sends both
    // matrices, to 10 and 11. The second push repeats the first matrix and changes the other,
    // which leaves one more load at 11.
    auto const normals = StandardVertexShaderNormalTransform(N).CreateConfigurator(m_program);
    normals->Push(StandardVertexShaderNormalTransform::ConfigurationType(Matrix<float>(), Matrix<float>::Scale(3.0f)));
    normals->Push(StandardVertexShaderNormalTransform::ConfigurationType(Matrix<float>(), Matrix<float>()));
    EXPECT_EQ((Calls{FakeGL::Call("glUniformMatrix4fv", 10, 1, GLboolean(0), c_pointer),
                     FakeGL::Call("glUniformMatrix4fv", 11, 1, GLboolean(0), c_pointer),
                     FakeGL::Call("glUniformMatrix4fv", 11, 1, GLboolean(0), c_pointer)}),
              m_gl.TakeCalls());
}

TEST_F(CompositionTest, BlurShaderWritesItsTapsAndLoadsTheMultipliersOnce)
{
    // A radius of 2 takes two multipliers and gives 2 * 2 + 1 = 5 taps: the centre and a pair for
    // each multiplier.
    GaussianBlurVertexShader const blur(2, {1.5f, 3.5f});
    EXPECT_EQ(2, blur.GetRadius());
    EXPECT_EQ((std::vector<float>{1.5f, 3.5f}), blur.GetStepMultipliers());
    EXPECT_EQ(P | T, blur.GetAttributes());
    EXPECT_EQ((Names{"highp vec2 Taps[5];"}), Declarations(blur.GetOutputs()));
    EXPECT_EQ(blur.GetTapsDefinition(), *blur.GetOutputs().begin());
    EXPECT_EQ((Names{"highp vec2 StepSize;", "highp float StepSizeMultipliers[2];"}), Declarations(blur.GetUniforms()));
    // Offsets add up from pair to pair. With a StepSize of (0.25, 0) and the multipliers 1.5 and
    // 3.5, sample 1 uses multiplier 1 / 2 = 0 and puts taps 1 and 2 at -0.375 and +0.375. Sample 3
    // uses multiplier 3 / 2 = 1, adds 0.875, and puts taps 3 and 4 at -1.25 and +1.25.
    EXPECT_EQ("gl_Position = vec4(Position3D, 1.0);Taps[0] = TextureCoords2D;highp vec2 tapCoordsNeg = Taps[0];"
              "highp vec2 tapCoordsPos = Taps[0];for (int sample = 1; sample < 5; sample += 2) {"
              "highp vec2 correctedSampleStep = StepSize * StepSizeMultipliers[sample / 2];"
              "tapCoordsNeg -= correctedSampleStep;tapCoordsPos += correctedSampleStep;"
              "Taps[sample] = tapCoordsNeg;Taps[sample + 1] = tapCoordsPos;}",
              Body(blur));

    // The multipliers belong to the shader and not to the pushed value, so they go out once, with
    // the first push. After that, an equal step size sends nothing and a new one sends StepSize
    // alone.
    auto const configurator = blur.CreateConfigurator(m_program);
    configurator->Push({0.25f, 0.0f});
    configurator->Push({0.25f, 0.0f});
    configurator->Push({0.0f, 0.5f});
    EXPECT_EQ((Calls{FakeGL::Call("glUniform2f", 12, 0.25f, 0.0f), FakeGL::Call("glUniform1fv", 13, 2, c_pointer),
                     FakeGL::Call("glUniform2f", 12, 0.0f, 0.5f)}),
              m_gl.TakeCalls());

    // Three multipliers do not fit a radius of 2, and the constructor refuses them before a shader
    // with a wrong array size can exist.
    EXPECT_EQ("i_step_multipliers has incorrect size; expected size i_radius", MessageOf<std::invalid_argument>([] {
                  GaussianBlurVertexShader(2, {1.0f, 2.0f, 3.0f});
              }));
    EXPECT_EQ("", MessageOf<std::invalid_argument>([] { GaussianBlurVertexShader(0, {}); }));
    EXPECT_EQ("", MessageOf<std::invalid_argument>([] { GaussianBlurVertexShader(-1, {1.0f}); }));
}

TEST_F(CompositionTest, LightingHelperDeclaresAndLoadsItsNumberOfLights)
{
    // With zero lights nothing is declared, so there is nothing to load: a setup of three lights
    // is accepted without a call or an exception. A helper with lights insists on a matching
    // count, as shown further down.
    LightingShaderHelper const none(0);
    EXPECT_EQ(Names{}, Declarations(none.GetUniforms()));
    auto const noneConfigurator = none.CreateConfigurator(m_program);
    noneConfigurator->Push(*Lights(3));
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());

    LightingShaderHelper const two(2);
    EXPECT_EQ(2u, two.GetNumLights());
    EXPECT_EQ((Names{"highp vec3 LightSourceColors[2];", "highp vec3 LightSourceDirections[2];"}),
              Declarations(two.GetUniforms()));
    // Opening writes the loop header and the two local variables, closing writes the brace. Code
    // placed between the two calls can use lightSourceColor and lightSourceDirection for the
    // current light.
    std::ostringstream loop;
    two.OpenLightingLoop(loop, c_compositionVersion);
    two.CloseLightingLoop(loop, c_compositionVersion);
    EXPECT_EQ("for (int lightSourceIndex = 0; lightSourceIndex < 2; ++lightSourceIndex) {"
              "highp vec3 lightSourceColor = LightSourceColors[lightSourceIndex];"
              "highp vec3 lightSourceDirection = LightSourceDirections[lightSourceIndex];}",
              loop.str());

    auto const configurator = two.CreateConfigurator(m_program);
    // The count is checked before anything is loaded, so a refused setup leaves the uniforms as
    // they were, which the empty call list confirms.
    EXPECT_EQ("i_lighting has a different number of lights than expected",
              MessageOf<std::out_of_range>([&] { configurator->Push(*Lights(3)); }));
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());
    // The 2 in the expected calls is the number of vec3 elements, one for each light. The second
    // push of the same setup loads nothing.
    auto const lights = Lights(2);
    configurator->Push(*lights);
    configurator->Push(*lights);
    EXPECT_EQ((Calls{FakeGL::Call("glUniform3fv", 14, 2, c_pointer), FakeGL::Call("glUniform3fv", 15, 2, c_pointer)}),
              m_gl.TakeCalls());
}

TEST_F(CompositionTest, PhongHelperLoadsColoursAndTheSpecularPowerOfTheSmoothness)
{
    PhongShaderHelper const phong;
    EXPECT_EQ((Names{"highp vec3 PhongAmbientColor;", "highp vec3 PhongDiffuseColor;", "highp vec3 PhongSpecularColor;",
                     "highp float PhongSpecularPower;"}),
              Declarations(phong.GetUniforms()));

    // The three alpha values differ on purpose of the check: the uniforms are vec3, so 0.5, 1.0
    // and 0.0 must not show up in the expected calls.
    Color const ambient(0.1f, 0.2f, 0.3f, 0.5f);
    Color const diffuse(0.4f, 0.5f, 0.6f, 1.0f);
    Color const specular(0.7f, 0.8f, 0.9f, 0.0f);
    auto const configurator = phong.CreateConfigurator(m_program);
    // The shader gets a specular power instead of the smoothness. The expected values fit 1 + 15 *
    // smoothness, so 0.5 gives 8.5.
    configurator->Push(PhongShaderHelper::ConfigurationType(ambient, diffuse, specular, 0.5f));
    configurator->Push(PhongShaderHelper::ConfigurationType(ambient, diffuse, specular, 0.5f));
    EXPECT_EQ(
        (Calls{FakeGL::Call("glUniform3f", 16, 0.1f, 0.2f, 0.3f), FakeGL::Call("glUniform3f", 17, 0.4f, 0.5f, 0.6f),
               FakeGL::Call("glUniform3f", 18, 0.7f, 0.8f, 0.9f), FakeGL::Call("glUniform1f", 19, 8.5f)}),
        m_gl.TakeCalls());

    struct Case
    {
        float smoothness;
        float power;
    };
    // Smoothness outside 0 to 1 is held at the ends, so 2.0 gives 16 and -1.0 gives 1; NaN ends at
    // 16. The order matters: an unchanged power is not loaded again, so neighbouring cases need
    // different powers, and the first must differ from the 8.5 loaded before. The colours stay
    // equal and cause no calls.
    for (Case const c : {Case{2.0f, 16.0f}, Case{-1.0f, 1.0f}, Case{c_nan, 16.0f}, Case{0.0f, 1.0f}}) {
        m_gl.ClearCalls();
        configurator->Push(PhongShaderHelper::ConfigurationType(ambient, diffuse, specular, c.smoothness));
        EXPECT_EQ((Calls{FakeGL::Call("glUniform1f", 19, c.power)}), m_gl.TakeCalls()) << c.smoothness;
    }

    auto const material = PhongMaterialDescription::Create();
    material->SetDiffuseColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    material->SetSmoothness(0.2f);
    // A configuration can be built straight from a material. The ambient colour was not set here,
    // so the expected grey of 0.25 does not come from the test's own input.
    PhongShaderHelper::ConfigurationType configuration(*material);
    EXPECT_EQ(Color(1.0f, 0.0f, 0.0f, 1.0f), configuration.diffuse);
    EXPECT_EQ(Color(0.25f, 0.25f, 0.25f, 1.0f), configuration.ambient);
    EXPECT_EQ(0.2f, configuration.smoothness);
    // Assigning the material brings the configuration up to date with the new smoothness.
    material->SetSmoothness(0.9f);
    configuration = *material;
    EXPECT_EQ(0.9f, configuration.smoothness);
}

TEST_F(CompositionTest, MaterialHelperLoadsOpacityThenOutputScale)
{
    MaterialShaderHelper const helper;
    EXPECT_EQ((Names{"highp float MaterialOpacity;", "highp float MaterialOutputScale;"}),
              Declarations(helper.GetUniforms()));
    auto const tooth = ToothMaterialDescription::Create();
    tooth->SetOpacity(0.5f);
    tooth->SetOutputScale(0.75f);
    MaterialShaderHelper::ConfigurationType configuration(*tooth);
    auto const configurator = helper.CreateConfigurator(m_program);
    // The first push loads both values, opacity at 20 before the output scale at 21. The second
    // finds the scale still at 0.75 and loads the new opacity alone.
    configurator->Push(configuration);
    tooth->SetOpacity(0.25f);
    configuration = *tooth;
    configurator->Push(configuration);
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1f", 20, 0.5f), FakeGL::Call("glUniform1f", 21, 0.75f),
                     FakeGL::Call("glUniform1f", 20, 0.25f)}),
              m_gl.TakeCalls());
}

} // namespace
