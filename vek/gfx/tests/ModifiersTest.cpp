/*
 * Checks the shader modifiers as text and as uniform loads. Helpers turn a modifier's declarations
 * and injected statements into single strings, which the table test compares with the expected
 * GLSL. Further tests cover differences between GLSL versions, the arithmetic for screen texture
 * coordinates, the types accepted for an output variable and the combining of two modifiers in one
 * program. The last part pushes configurations to configurators over a fake GL and counts how
 * often uniforms are loaded.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/shaders/AlphaMaskModifier.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/DepthPeelingModifier.h"
#include "vek/gfx/Internal/shaders/EdgeHighlightModifier.h"
#include "vek/gfx/Internal/shaders/MaterialAlphaModifier.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/OutputModulationModifier.h"
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/TextureWeightedBiasModifier.h"
#include "vek/gfx/PhongMaterialDescription.h"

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
using VekGfxTests::MessageOf;

// Default version of the helpers; the flag at the end selects GLSL ES, as c_es does.
GLSLVersion const c_desktop(1, 40, false);
GLSLVersion const c_es(1, 0, true);

// Collects what the modifier writes at its four insertion points, as [before vertex|after
// vertex|before fragment|after fragment]. Empty parts keep their bars, so "[|||x]" means a
// statement after the fragment shader's main code and nothing elsewhere. A statement written at
// the wrong point therefore changes the string.
template <class M> std::string Injections(M const& i_modifier, GLSLVersion const& i_version = c_desktop)
{
    std::ostringstream text;
    text << "[";
    i_modifier.InjectPreVertexShader(text, i_version);
    text << "|";
    i_modifier.InjectPostVertexShader(text, i_version);
    text << "|";
    i_modifier.InjectPreFragmentShader(text, i_version);
    text << "|";
    i_modifier.InjectPostFragmentShader(text, i_version);
    text << "]";
    return text.str();
}

// Writes the declarations in the set's own iteration order. Expected strings must follow that
// order, for instance MaterialOpacity before MaterialOutputScale.
std::string ModifiersNames(VariableDefinitionSet const& i_set)
{
    std::string names;
    for (VariableDefinition const& definition : i_set) {
        std::ostringstream text;
        definition.Write(text, c_desktop);
        names += text.str();
    }
    return names;
}

// Joins vertex uniforms, vertex outputs, fragment uniforms and fragment inputs with bars. A
// varying has to appear in both the second and the fourth part when the modifier itself both
// writes and reads it, as ClippingPlaneDistance does.
template <class M> std::string ModifiersDeclarations(M const& i_modifier)
{
    return ModifiersNames(i_modifier.GetVertexShaderUniforms()) + "|" +
           ModifiersNames(i_modifier.GetVertexShaderOutputs()) + "|" +
           ModifiersNames(i_modifier.GetFragmentShaderUniforms()) + "|" +
           ModifiersNames(i_modifier.GetFragmentShaderInputs());
}

// Compares the produced text with the expected text, row by row. The match is exact, so a change
// in spacing, precision or statement order in a modifier needs the same change here.
TEST(ModifiersTest, DeclarationsAndStatements)
{
    // Edge highlighting reads a normal that it does not write itself, so the caller passes the
    // variable and it appears just among the fragment inputs.
    VariableReference const normal(VariableDefinition(internal::VectorType(3), "Normal_f"));
    // An array of five vec2. A reference to element 0 must be written as Taps[0] in the statement,
    // while the declaration still names the whole array, Taps[5].
    VariableDefinition const taps(VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 5, PrecisionHint::High),
                                  "Taps");
    struct Case
    {
        char const* name;
        std::string declarations;
        std::string injections;
        Flags<VertexAttribute> attributes;
    };
    // Holds what the modifiers really produce, computed when the table is built.
    Case const cases[] = {
        {"planar clipping", ModifiersDeclarations(PlanarClippingModifier()), Injections(PlanarClippingModifier()),
         PlanarClippingModifier().GetAttributes()},
        {"material alpha", ModifiersDeclarations(MaterialAlphaModifier()), Injections(MaterialAlphaModifier()),
         MaterialAlphaModifier().GetAttributes()},
        {"depth peeling", ModifiersDeclarations(DepthPeelingModifier()), Injections(DepthPeelingModifier()),
         DepthPeelingModifier().GetAttributes()},
        {"edge highlight", ModifiersDeclarations(EdgeHighlightModifier(normal)),
         Injections(EdgeHighlightModifier(normal)), Flags<VertexAttribute>()},
        {"alpha mask", ModifiersDeclarations(AlphaMaskModifier()), Injections(AlphaMaskModifier()),
         Flags<VertexAttribute>()},
        {"alpha mask at a tap", ModifiersDeclarations(AlphaMaskModifier(VariableReference(taps, 0))),
         Injections(AlphaMaskModifier(VariableReference(taps, 0))), Flags<VertexAttribute>()},
        {"output modulation", ModifiersDeclarations(OutputModulationModifier()), Injections(OutputModulationModifier()),
         Flags<VertexAttribute>()},
        {"position to coordinates", ModifiersDeclarations(PositionToTexCoordsModifier()),
         Injections(PositionToTexCoordsModifier()), Flags<VertexAttribute>()},
        {"position transform", ModifiersDeclarations(PositionToTexCoordsTransformModifier()),
         Injections(PositionToTexCoordsTransformModifier()), PositionToTexCoordsTransformModifier().GetAttributes()},
        {"weighted bias", ModifiersDeclarations(TextureWeightedBiasModifier()),
         Injections(TextureWeightedBiasModifier()), Flags<VertexAttribute>()},
    };
    // Matched with the rows above by index, so a row added or moved in one table has to be added
    // or moved in the other. Texture reads are taken from GLSLUtils where their spelling depends
    // on the version.
    Case const expected[] = {
        {"planar clipping",
         "highp vec4 ClipPlane;|highp float ClippingPlaneDistance;||highp float ClippingPlaneDistance;",
         "[|ClippingPlaneDistance = dot(gl_Position, ClipPlane);|if (ClippingPlaneDistance < 0.0) discard;|]",
         Flags<VertexAttribute>()},
        {"material alpha", "||highp float MaterialOpacity;highp float MaterialOutputScale;|",
         "[|||VEK_FRAG_COLOR *= vec4(vec3(MaterialOutputScale), MaterialOpacity);]", Flags<VertexAttribute>()},
        {"depth peeling",
         "highp mat4 ScreenToPrevLayerDepthTexture;|highp vec4 PrevLayerDepthTextureCoords;|highp sampler2DShadow "
         "PrevLayerDepthTexture;|highp vec4 PrevLayerDepthTextureCoords;",
         "[|PrevLayerDepthTextureCoords = ScreenToPrevLayerDepthTexture * gl_Position;|if "
         "(textureProj(PrevLayerDepthTexture, PrevLayerDepthTextureCoords) == 0.0) discard;|]",
         Flags<VertexAttribute>()},
        {"edge highlight", "||highp float EdgeHighlightFactorPower;highp vec4 EdgeHighlightTerm;|highp vec3 Normal_f;",
         "[|||float edgeFactor = pow(1.0 - abs((Normal_f).z), EdgeHighlightFactorPower);VEK_FRAG_COLOR += "
         "EdgeHighlightTerm * edgeFactor;]",
         Flags<VertexAttribute>()},
        {"alpha mask", "||lowp sampler2D AlphaMaskTexture2D;|highp vec2 TextureCoords2D_f;",
         "[|||VEK_FRAG_COLOR.a = " +
             GLSLUtils::GetColorTexture2D("AlphaMaskTexture2D", "TextureCoords2D_f", false, c_desktop) + ".r;]",
         Flags<VertexAttribute>()},
        {"alpha mask at a tap", "||lowp sampler2D AlphaMaskTexture2D;|highp vec2 Taps[5];",
         "[|||VEK_FRAG_COLOR.a = " + GLSLUtils::GetColorTexture2D("AlphaMaskTexture2D", "Taps[0]", false, c_desktop) +
             ".r;]",
         Flags<VertexAttribute>()},
        {"output modulation", "|||lowp vec4 VertexColor_f;", "[|||VEK_FRAG_COLOR *= VertexColor_f;]",
         Flags<VertexAttribute>()},
        {"position to coordinates",
         "highp vec2 TextureCoords2DOffset;highp vec2 TextureCoords2DScale;|highp vec2 "
         "TextureCoords2D_f;||",
         "[|TextureCoords2D_f = gl_Position.xy / gl_Position.w * TextureCoords2DScale + TextureCoords2DOffset;||]",
         Flags<VertexAttribute>()},
        {"position transform", "highp mat4 PositionToTexture2D;|highp vec2 TextureCoords2D_f;||",
         "[|TextureCoords2D_f = (PositionToTexture2D * vec4(Position3D, 1.0)).xy;||]", VertexAttribute::Position3D},
        {"weighted bias",
         "||highp vec4 OutputBiasColor;highp sampler2D OutputBiasWeightTexture;|highp vec2 "
         "TextureCoords2D_f;",
         "[|||VEK_FRAG_COLOR += OutputBiasColor * " +
             GLSLUtils::GetColorTexture2D("OutputBiasWeightTexture", "TextureCoords2D_f", false, c_desktop) + ".r;]",
         Flags<VertexAttribute>()},
    };
    // The bound comes from the first table but indexes both, so the tables must have the same
    // length.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(expected[i].declarations, cases[i].declarations);
        EXPECT_EQ(expected[i].injections, cases[i].injections);
        EXPECT_EQ(expected[i].attributes, cases[i].attributes);
    }
}

// The projected shadow lookup has another name in GLSL ES, where it is an extension function. The
// main table covers just desktop 1.40, so the ES spelling and a later desktop version are checked
// here.
TEST(ModifiersTest, DepthPeelingTestFollowsTheVersion)
{
    EXPECT_NE(std::string::npos, Injections(DepthPeelingModifier(), c_es).find("if (shadow2DProjEXT("));
    EXPECT_NE(std::string::npos,
              Injections(DepthPeelingModifier(), GLSLVersion(1, 50, false)).find("if (textureProj("));
}

// The modifier computes xy / w * scale + offset, where xy / w runs from -1 to 1 across the
// viewport. Half the used fraction therefore serves as both scale and offset: 800 / 1024 / 2 =
// 0.390625, which maps -1 to 0 and 1 to 0.78125. In y, 600 / 1024 / 2 = 0.29296875.
TEST(ModifiersTest, ScreenTextureCoordinatesMapTheViewportOntoTheUsedPart)
{
    auto const used = PositionToTexCoordsModifier::CreateConfiguration(SizePixels(800, 600), SizePixels(1024, 1024));
    EXPECT_EQ(0.390625f, used.scale.x);
    EXPECT_EQ(0.29296875f, used.scale.y);
    EXPECT_EQ(0.390625f, used.offset.x);
    EXPECT_EQ(0.29296875f, used.offset.y);
    // A texture with a zero width gives zero on both axes, although its height of 1024 would allow
    // a division in y. No infinite value can then reach the uniforms.
    auto const empty = PositionToTexCoordsModifier::CreateConfiguration(SizePixels(800, 600), SizePixels(0, 1024));
    EXPECT_EQ(0.0f, empty.scale.x);
    EXPECT_EQ(0.0f, empty.scale.y);
    EXPECT_EQ(0.0f, empty.offset.x);
    EXPECT_EQ(0.0f, empty.offset.y);
}

// The output must be a single float vec2, and its precision does not matter. Medium and low
// precision are accepted below.
TEST(ModifiersTest, TextureCoordinateOutputMustBeAVec2)
{
    // An array of four vec2, used both ways: one element is a valid output, the array as a whole
    // is not.
    VariableDefinition const pairs(VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 4, PrecisionHint::Low),
                                   "Pairs");
    EXPECT_NO_THROW(PositionToTexCoordsModifier(
        VariableReference(VariableDefinition(internal::VectorType(2, PrecisionHint::Medium), "Uv"))));
    EXPECT_NO_THROW(PositionToTexCoordsModifier(VariableReference(pairs, 1)));
    // Each entry breaks the rule in one way: too many components, no vector, integer components,
    // or an array without an index.
    VariableDefinition const refused[] = {
        VariableDefinition(internal::VectorType(3), "Uvw"),
        VariableDefinition(internal::FloatType(), "U"),
        VariableDefinition(VariableType(PrimitiveType::Int, CompoundType::Vector, 2, 0, PrecisionHint::High), "Ij"),
        pairs,
    };
    for (VariableDefinition const& definition : refused)
        EXPECT_EQ("invalid type for output variable definition; expected vec2", MessageOf<std::invalid_argument>([&] {
                      // The braces matter: with parentheses this line would declare a function
                      // with a parameter called definition, and no constructor would run.
                      PositionToTexCoordsModifier modifier{VariableReference(definition)};
                  }))
            << definition.GetName();
}

// Combining modifiers must merge their variables with those of the base shaders and keep their
// statements in order. ClipPlane joins ModelViewProjection from the vertex shader, and the two
// material uniforms join OutputColor from the fragment shader.
TEST(ModifiersTest, ClippingAndMaterialAlphaCombine)
{
    using Combined = MultiModifier<PlanarClippingModifier, MaterialAlphaModifier>;
    auto const blueprint =
        CreateProgramBlueprint(StandardVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader(),
                               Combined(PlanarClippingModifier(), MaterialAlphaModifier()));
    EXPECT_EQ("highp vec4 ClipPlane;highp mat4 ModelViewProjection;",
              ModifiersNames(blueprint.GetVertexShaderUniforms()));
    EXPECT_EQ("highp float ClippingPlaneDistance;", ModifiersNames(blueprint.GetVertexShaderOutputs()));
    EXPECT_EQ("highp float MaterialOpacity;highp float MaterialOutputScale;highp vec4 OutputColor;",
              ModifiersNames(blueprint.GetFragmentShaderUniforms()));
    EXPECT_EQ("highp float ClippingPlaneDistance;", ModifiersNames(blueprint.GetFragmentShaderInputs()));
    // The clipping test comes before the colour is written and the opacity factor after it, since
    // the factor multiplies the value already in VEK_FRAG_COLOR. Each modifier's statements sit in
    // their own braces, even when empty, which keeps a local variable of one modifier out of the
    // scope of another.
    std::string const fragment = ProgramCompiler(c_desktop).WriteFragmentShader(blueprint);
    EXPECT_NE(std::string::npos,
              fragment.find("void main() {{{if (ClippingPlaneDistance < 0.0) discard;}{}}{VEK_FRAG_COLOR = "
                            "OutputColor;}{{}{VEK_FRAG_COLOR *= vec4(vec3(MaterialOutputScale), MaterialOpacity);}}}"));
}

// Gives the configurators a program object over the fake GL, without compiling any shader text.
class ModifierConfiguratorTest : public TestGL::FakeGLTest
{
protected:
    ModifierConfiguratorTest() : m_program(4, VertexAttribute::Position3D, nullptr, nullptr)
    {
        // Location queries are left out of the record and earlier calls are dropped, so the tests
        // start counting from zero.
        m_gl.Ignore("glGetUniformLocation");
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

// A configurator remembers what it last loaded and skips a uniform whose value is unchanged. The
// three modifiers are tried in turn, with the record cleared in between so that the counts of one
// do not run into the next.
TEST_F(ModifierConfiguratorTest, RepeatedPushesLoadNothing)
{
    auto const peeling = DepthPeelingModifier().CreateConfigurator(m_program);
    DepthPeelingModifier::ConfigurationType const layer(0.001f, SizePixels(800, 600), SizePixels(1024, 1024), 3);
    peeling->Push(layer);
    // The first push has nothing to compare with, so it loads both the matrix and the sampler's
    // texture unit.
    EXPECT_EQ(1u, m_gl.CountCalls("glUniformMatrix4fv"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1i"));
    // The same configuration again must leave both counts at 1.
    peeling->Push(layer);
    EXPECT_EQ(1u, m_gl.CountCalls("glUniformMatrix4fv"));
    // Just the first argument differs, 0.002 instead of 0.001. It enters the matrix, which is
    // loaded a second time, while the unchanged unit 3 is not sent again, so the two values are
    // tracked separately.
    peeling->Push(DepthPeelingModifier::ConfigurationType(0.002f, SizePixels(800, 600), SizePixels(1024, 1024), 3));
    EXPECT_EQ(2u, m_gl.CountCalls("glUniformMatrix4fv"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1i"));

    m_gl.ClearCalls();
    auto const alpha = MaterialAlphaModifier().CreateConfigurator(m_program);
    auto const material = PhongMaterialDescription::Create();
    alpha->Push(*material);
    alpha->Push(*material);
    // The two calls are one each for MaterialOpacity and MaterialOutputScale from the first push;
    // the second push adds none.
    EXPECT_EQ(2u, m_gl.CountCalls("glUniform1f"));

    m_gl.ClearCalls();
    auto const bias = TextureWeightedBiasModifier().CreateConfigurator(m_program);
    bias->Push({Color(1.0f, 0.0f, 0.0f, 1.0f), 2});
    // This configuration is built anew with equal contents, so the comparison has to be by value
    // for the counts below to stay at 1.
    bias->Push({Color(1.0f, 0.0f, 0.0f, 1.0f), 2});
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform4f"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform1i"));
}

} // namespace
