/*
 * Pins down, character by character in most places, the GLSL text that GLSLWriter and GLSLUtils
 * emit for different language versions, without needing a GL context. Small helpers run a writer
 * on a fresh string stream and cut the result into lines. The tests go from the accepted versions
 * through headers, declarations and the default vertex shader to texture lookups and utility
 * functions. Much of the text is the same across versions because the header's macros hide the
 * differences, so a change to a macro and to a declaration that uses it belong together.
 */
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/shaders/GLSLUtils.h"

#include "MessageOf.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

GLSLVersion const c_es100(1, 0, true);
GLSLVersion const c_glsl130(1, 30, false);
GLSLVersion const c_glsl140(1, 40, false);
GLSLVersion const c_glsl150(1, 50, false);

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

// Splits at line feeds and drops them. A final line feed adds no empty entry, so "a\nb\n" gives
// two lines, and the tests using this can't tell whether the last line was ended.
std::vector<std::string> Lines(std::string const& i_text)
{
    std::vector<std::string> lines;
    std::istringstream stream(i_text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Gives the action a writer on an empty stream and returns what was written. Constructing the
// writer adds nothing to the stream, so the result is the action's output alone.
template <class Action> std::string GLSLWriterWritten(GLSLVersion const& i_version, Action&& i_action)
{
    std::ostringstream text;
    GLSLWriter writer(text, i_version);
    i_action(writer);
    return text.str();
}

TEST(GLSLWriter, AcceptsDesktop130To150AndES100Only)
{
    struct Case
    {
        GLSLVersion version;
        bool supported;
    };
    // The refused versions sit close to the accepted ones: 1.20 is just below the desktop range
    // and 1.51 just above it. Version 1.00 appears with and without the ES flag, which shows that
    // the number alone doesn't decide.
    Case const cases[] = {
        {c_glsl130, true},
        {c_glsl140, true},
        {c_glsl150, true},
        {c_es100, true},
        {GLSLVersion(1, 20, false), false},
        {GLSLVersion(3, 0, true), false},
        {GLSLVersion(1, 0, false), false},
        {GLSLVersion(3, 30, false), false},
        {GLSLVersion(1, 51, false), false},
        {GLSLVersion(0, 0, false), false},
    };
    for (Case const& c : cases) {
        std::string const name = c.version.GetVersionString() + (c.version.IsGLSLES() ? " es" : "");
        EXPECT_EQ(c.supported, GLSLWriter::SupportsVersion(c.version)) << name;
        std::ostringstream text;
        // The constructor must agree with SupportsVersion: where that says false, construction
        // throws std::invalid_argument. MessageOf yields "nothing thrown" when the action
        // completes.
        EXPECT_EQ(c.supported ? "nothing thrown" : "unsupported GLSL version",
                  MessageOf<std::invalid_argument>([&] { GLSLWriter(text, c.version); }))
            << name;
        // Holds for accepted and refused versions alike: construction writes no text, and the
        // header comes only from WriteHeader.
        EXPECT_EQ("", text.str());
    }
}

TEST(GLSLWriter, ProloguesDefineTheMacrosPerVersion)
{
    // ES 1.00 has no user-declared fragment output, so VEK_FRAG_COLOR becomes the built-in
    // gl_FragColor and VEK_FS_OUT is empty. Both varying macros map to the same keyword, whereas
    // desktop uses out in one stage and in in the other.
    EXPECT_EQ((std::vector<std::string>{"#version 100", "precision highp float;", "#define VEK_VS_IN attribute",
                                        "#define VEK_VS_OUT varying", "#define VEK_FS_IN varying", "#define VEK_FS_OUT",
                                        "#define VEK_UNIFORM uniform", "#define VEK_FRAG_COLOR gl_FragColor",
                                        "#extension GL_OES_standard_derivatives : enable",
                                        "#extension GL_EXT_shader_texture_lod : enable",
                                        "#extension GL_EXT_shadow_samplers : enable", "#define M_PI 3.141593"}),
              Lines(GLSLWriterWritten(c_es100, [](GLSLWriter& io_writer) { io_writer.WriteHeader(); })));
    // The desktop headers differ in their first line alone. Defining the precision qualifiers as
    // nothing lets declarations such as "lowp vec4 VertexColor" serve both language families, with
    // the qualifier vanishing here.
    for (auto const& version : {std::make_pair(c_glsl130, "#version 130"), std::make_pair(c_glsl140, "#version 140"),
                                std::make_pair(c_glsl150, "#version 150")})
        EXPECT_EQ((std::vector<std::string>{version.second, "#define highp", "#define mediump", "#define lowp",
                                            "#define VEK_VS_IN in", "#define VEK_VS_OUT out", "#define VEK_FS_IN in",
                                            "#define VEK_FS_OUT out", "#define VEK_UNIFORM uniform",
                                            "#define M_PI 3.141593"}),
                  Lines(GLSLWriterWritten(version.first, [](GLSLWriter& io_writer) { io_writer.WriteHeader(); })));
}

TEST(GLSLWriter, DeclarationsOfAttributesVaryingsOutputsAndUniforms)
{
    auto const all = P | N | T | C | S;
    EXPECT_EQ("VEK_VS_IN vec3 Position3D;\nVEK_VS_IN vec3 Normal;\nVEK_VS_IN vec2 TextureCoords2D;\n"
              "VEK_VS_IN lowp vec4 VertexColor;\nVEK_VS_IN float VertexScalar;\n",
              GLSLWriterWritten(c_es100, [&](GLSLWriter& io_writer) { io_writer.WriteVertexInputs(all); }));
    // The order in which flags are combined has no effect: T | P still puts Position3D ahead of
    // TextureCoords2D.
    EXPECT_EQ("VEK_VS_IN vec3 Position3D;\nVEK_VS_IN vec2 TextureCoords2D;\n",
              GLSLWriterWritten(c_glsl140, [&](GLSLWriter& io_writer) { io_writer.WriteVertexInputs(T | P); }));
    // Positions travel in gl_Position: no varying for them.
    EXPECT_EQ("VEK_VS_OUT mediump vec3 Normal_f;\nVEK_VS_OUT vec2 TextureCoords2D_f;\n"
              "VEK_VS_OUT lowp vec4 VertexColor_f;\nVEK_VS_OUT float VertexScalar_f;\n",
              GLSLWriterWritten(c_glsl140, [&](GLSLWriter& io_writer) { io_writer.WriteVertexOutputs(all); }));
    // The _f suffix and the mediump qualifier match the vertex output above; the two stages have
    // to agree on the name for the varying to link.
    EXPECT_EQ("VEK_FS_IN mediump vec3 Normal_f;\n",
              GLSLWriterWritten(c_es100, [&](GLSLWriter& io_writer) { io_writer.WriteFragmentInputs(P | N); }));

    EXPECT_EQ("VEK_FS_OUT vec4 VEK_FRAG_COLOR;\n",
              GLSLWriterWritten(c_glsl150, [](GLSLWriter& io_writer) { io_writer.WriteFragmentOutputs(); }));
    EXPECT_EQ("VEK_FS_OUT vec4 VEK_FRAG_COLOR;\n",
              GLSLWriterWritten(c_glsl130, [](GLSLWriter& io_writer) { io_writer.WriteFragmentOutputs(); }));
    // Nothing may be declared for ES 1.00, where the header has already turned VEK_FRAG_COLOR into
    // gl_FragColor.
    EXPECT_EQ("", GLSLWriterWritten(c_es100, [](GLSLWriter& io_writer) { io_writer.WriteFragmentOutputs(); }));

    // With false, ModelViewNormals is left out; the default vertex shader below brings it in
    // because it transforms a normal.
    EXPECT_EQ("VEK_UNIFORM mat4 ModelViewProjection;\n", GLSLWriterWritten(c_glsl140, [](GLSLWriter& io_writer) {
                  io_writer.WriteDefaultTransformUniforms(false);
              }));
    // The default vertex shader writes its own uniforms but not its inputs and outputs, which the
    // caller must have declared before. Positions get w = 1 so that the matrix's translation
    // applies, normals w = 0 so that it doesn't. Here too the output follows a fixed order, not
    // that of C | N | P.
    EXPECT_EQ((std::vector<std::string>{
                  "VEK_UNIFORM mat4 ModelViewProjection;", "VEK_UNIFORM mat4 ModelViewNormals;",
                  "invariant gl_Position;", "void main() {", "gl_Position=(ModelViewProjection * vec4(Position3D, 1));",
                  "Normal_f=(ModelViewNormals * vec4(Normal, 0)).xyz;", "VertexColor_f=VertexColor;", "}"}),
              Lines(GLSLWriterWritten(c_glsl140,
                                      [&](GLSLWriter& io_writer) { io_writer.WriteDefaultVertexShader(C | N | P); })));
}

TEST(GLSLWriter, TextureLookupsFollowTheVersion)
{
    // True asks for a single-channel texture to be shown as grey: red is copied to the three
    // colour channels and alpha is set to one, so a red of 0.4 gives (0.4, 0.4, 0.4, 1.0). False
    // returns the sample as it is. ES 1.00 names the lookup by sampler type, the desktop versions
    // tested use the overloaded texture.
    EXPECT_EQ(" (vec4(vec3 (texture2D(S, C).r), 1.0))", GLSLUtils::GetColorTexture2D("S", "C", true, c_es100));
    EXPECT_EQ(" (texture2D(S, C))", GLSLUtils::GetColorTexture2D("S", "C", false, c_es100));
    EXPECT_EQ(" (texture(S, C))", GLSLUtils::GetColorTexture2D("S", "C", false, c_glsl150));
    EXPECT_EQ(" (vec4(vec3 (texture(S, C).r), 1.0))", GLSLUtils::GetColorTexture2D("S", "C", true, c_glsl150));
    EXPECT_EQ(" (textureCube(Env, dir))", GLSLUtils::GetColorCubeMap("Env", "dir", false, c_es100));
    EXPECT_EQ(" (vec4(vec3 (texture(Env, dir).r), 1.0))", GLSLUtils::GetColorCubeMap("Env", "dir", true, c_glsl140));
    // The 3D variant takes no such switch and returns the bare call, without the leading space and
    // parentheses of the other two.
    EXPECT_EQ("texture(S, C)", GLSLUtils::GetColorTexture3D("S", "C", c_glsl140));
    EXPECT_EQ("texture3D(S, C)", GLSLUtils::GetColorTexture3D("S", "C", c_es100));
}

TEST(GLSLWriter, UtilityFunctionsAreWrittenByValueInValueOrder)
{
    struct Case
    {
        GLSLUtilityFunction function;
        char const* signature;
    };
    // Signatures are searched for as substrings, so a change in a parameter's name or type shows
    // up here. The last enumerator is singular while the GLSL function it writes ends in
    // "Differences"; shader code must call the latter.
    Case const cases[] = {
        {GLSLUtilityFunction::LambertianDiffuseReflection,
         "float LambertianDiffuseReflection(vec3 lightVector, vec3 normal)"},
        {GLSLUtilityFunction::OrenNayarDiffuseReflection,
         "float OrenNayarDiffuseReflection(vec3 lightVector, vec3 normal, vec3 view, float squaredSigma)"},
        {GLSLUtilityFunction::PerlinNoise3D, "float PerlinNoise3D(vec3 P)"},
        {GLSLUtilityFunction::PhongSpecularReflection,
         "float PhongSpecularReflection(vec3 lightVector, vec3 reflectedViewDir, float specularPower)"},
        {GLSLUtilityFunction::GetViewSpaceDepthFromBufferDepth,
         "float GetViewSpaceDepthFromBufferDepth(float i_buffer_depth, mat4 i_proj_inv)"},
        {GLSLUtilityFunction::GetGradientCentralDifference,
         "highp vec3 GetGradientCentralDifferences(sampler3D sampler, highp vec3 position, highp float step)"},
    };
    for (Case const& c : cases) {
        std::ostringstream text;
        GLSLUtils::WriteUtilityFunction(c.function, text, c_glsl140);
        EXPECT_NE(std::string::npos, text.str().find(c.signature)) << c.signature;
        // A closing line feed lets another function or main be appended directly, without running
        // into the last line.
        EXPECT_EQ('\n', text.str().back());
    }

    std::ostringstream gradient;
    // The gradient function samples a volume itself, so its body has to follow the version too: ES
    // 1.00 needs texture3D.
    GLSLUtils::WriteGetGradientCentralDifference(gradient, c_es100);
    EXPECT_NE(std::string::npos, gradient.str().find("texture3D(sampler, sample_pos).r"));

    // A stage's request set is ordered by value: Lambertian (0) before Phong specular (3).
    std::ostringstream stage;
    for (GLSLUtilityFunction function : std::set<GLSLUtilityFunction>{GLSLUtilityFunction::PhongSpecularReflection,
                                                                      GLSLUtilityFunction::LambertianDiffuseReflection})
        GLSLUtils::WriteUtilityFunction(function, stage, c_glsl140);
    // The set was filled with Phong first, and its sorting puts Lambertian ahead. The same
    // requests thus give the same source, however they were made.
    EXPECT_LT(stage.str().find("LambertianDiffuseReflection"), stage.str().find("PhongSpecularReflection"));

    std::ostringstream refused;
    // Value 6 is none of the six functions above. The cast gets it past the type system, so the
    // function must check at run time.
    EXPECT_EQ("unexpected value for i_function", MessageOf<std::invalid_argument>([&] {
                  GLSLUtils::WriteUtilityFunction(static_cast<GLSLUtilityFunction>(6), refused, c_glsl140);
              }));
    // The refusal comes before any output, leaving the caller's stream as it was.
    EXPECT_EQ("", refused.str());
}

} // namespace
