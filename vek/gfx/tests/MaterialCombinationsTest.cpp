/*
 * Checks how the stages of a blueprint and its modifiers are joined: the order and nesting of the
 * written blocks, the variables passed between stages, the attributes sent and the order in which
 * a clipped run loads its uniforms. Helpers cut main out of a compiled stage and fetch the text of
 * each part by itself, so expected strings spell out the braces without repeating shader source.
 * Most tests need just the compiler's text; the last one runs a program on the fake GL and reads
 * its recorded calls.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MaterialCombinationRows.h"
#include "MessageOf.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::ClippedBlueprint;
using VekGfxTests::MessageOf;
using VekGfxTests::ScatteringModifier;

// Shared by the compiler and the helpers that write single parts. The comparisons work only if
// both sides are written for the same version.
GLSLVersion const c_materialCombinationsVersion(1, 40, false);

// The text of a stage from "void main()" on.
template <class V, class F, class M> std::string VertexMain(ProgramBlueprint<V, F, M> const& i_blueprint)
{
    // Declarations before main are cut off, as the nesting tests compare blocks only. If main were
    // not found, substr would throw and fail the test.
    std::string const text = ProgramCompiler(c_materialCombinationsVersion).WriteVertexShader(i_blueprint);
    return text.substr(text.find("void main()"));
}
template <class V, class F, class M> std::string FragmentMain(ProgramBlueprint<V, F, M> const& i_blueprint)
{
    std::string const text = ProgramCompiler(c_materialCombinationsVersion).WriteFragmentShader(i_blueprint);
    return text.substr(text.find("void main()"));
}

// Gives the body as the stage writes it, without the braces that the compiler puts around it.
template <class Stage> std::string BodyOf(Stage const& i_stage)
{
    std::ostringstream text;
    i_stage.WriteBody(text, c_materialCombinationsVersion);
    return text.str();
}
// The expected texts also show a block ahead of the vertex body. It stays empty for the modifiers
// used here, so it has no entry.
enum class Hook
{
    PostVertex,
    PreFragment,
    PostFragment
};

// What a modifier's hook writes.
template <class M> std::string HookOf(M const& i_modifier, Hook i_hook)
{
    std::ostringstream text;
    switch (i_hook) {
    case Hook::PostVertex:
        i_modifier.InjectPostVertexShader(text, c_materialCombinationsVersion);
        break;
    case Hook::PreFragment:
        i_modifier.InjectPreFragmentShader(text, c_materialCombinationsVersion);
        break;
    case Hook::PostFragment:
        i_modifier.InjectPostFragmentShader(text, c_materialCombinationsVersion);
        break;
    }
    return text.str();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(std::string const& i_text, std::string const& i_part)
{
    std::size_t count = 0;
    for (std::size_t at = i_text.find(i_part); at != std::string::npos; at = i_text.find(i_part, at + 1))
        ++count;
    return count;
}

// Given normals alone; the shader adds the position itself.
StandardVertexShaderNormalTransform const c_normalVertexShader(VertexAttribute::Normal);

TEST(MaterialCombinationsTest, EveryRowBuildsAndSendsWhatItsVertexShaderReads)
{
    for (int lights : {0, 1, 3})
        VekGfxTests::ForEachCombinationRow(lights,
                                           [](VekGfxTests::CombinationRow const& i_row, auto const& i_blueprint) {
                                               SCOPED_TRACE(i_row.name);
                                               // For plain Phong the given flag is the normal, and
                                               // position and normal are read. The same set must
                                               // come back from the shader, the blueprint and the
                                               // clipped blueprint, so neither modifiers nor
                                               // clipping may add an attribute.
                                               EXPECT_EQ(i_row.read, i_blueprint.GetVertexShader().GetAttributes());
                                               EXPECT_EQ(i_row.read, i_blueprint.GetDrawAttributes());
                                               EXPECT_EQ(i_row.read, ClippedBlueprint(i_blueprint).GetDrawAttributes());
                                           });
}

TEST(MaterialCombinationsTest, MaterialAlphaAloneAddsNoBracesOfItsOwn)
{
    auto const blueprint =
        CreateProgramBlueprint(c_normalVertexShader, PhongFragmentShader(1), MaterialAlphaModifier());
    // Main holds three blocks: before the body, the body, and after it. A single modifier writes
    // straight into the outer two, whereas a MultiModifier would open a further pair of braces
    // inside each.
    EXPECT_EQ("void main() {{}{" + BodyOf(blueprint.GetVertexShader()) + "}{}}", VertexMain(blueprint));
    EXPECT_EQ("void main() {{}{" + BodyOf(blueprint.GetFragmentShader()) + "}{" +
                  HookOf(MaterialAlphaModifier(), Hook::PostFragment) + "}}",
              FragmentMain(blueprint));
}

TEST(MaterialCombinationsTest, ScatteringChainWritesItsNestedBlocks)
{
    auto const blueprint =
        CreateProgramBlueprint(c_normalVertexShader, ToothFragmentShader(1), VekGfxTests::MakeScatteringModifier());
    std::string const vertexBody = BodyOf(blueprint.GetVertexShader());
    std::string const fragmentBody = BodyOf(blueprint.GetFragmentShader());
    std::string const texCoords = HookOf(PositionToTexCoordsModifier(), Hook::PostVertex);
    std::string const bias = HookOf(TextureWeightedBiasModifier(), Hook::PostFragment);
    std::string const alpha = HookOf(MaterialAlphaModifier(), Hook::PostFragment);
    std::string const clipVertex = HookOf(PlanarClippingModifier(), Hook::PostVertex);
    std::string const clipFragment = HookOf(PlanarClippingModifier(), Hook::PreFragment);
    // An empty part would look the same as an unused slot, and the strings below could no longer
    // show where it was written.
    ASSERT_FALSE(texCoords.empty() || bias.empty() || alpha.empty() || clipVertex.empty() || clipFragment.empty());

    // In the last block the outer pair holds the inner pair and then opacity, which gives
    // {{texCoords}{}}{}. The block before the body has the same shape with nothing in it.
    EXPECT_EQ("void main() {{{{}{}}{}}{" + vertexBody + "}{{{" + texCoords + "}{}}{}}}", VertexMain(blueprint));
    // The bias fills the second slot of the inner pair and comes before opacity, so opacity is
    // applied to the biased colour.
    EXPECT_EQ("void main() {{{{}{}}{}}{" + fragmentBody + "}{{{}{" + bias + "}}{" + alpha + "}}}",
              FragmentMain(blueprint));

    // Clipped, the chain is wrapped once more behind the clipping blocks.
    auto const clipped = ClippedBlueprint(blueprint);
    // Clipping takes the first slot of a new outer pair and the whole chain moves into the second,
    // its inner braces unchanged.
    EXPECT_EQ("void main() {{{}{{{}{}}{}}}{" + vertexBody + "}{{" + clipVertex + "}{{{" + texCoords + "}{}}{}}}}",
              VertexMain(clipped));
    // The clipping text stands ahead of the body, so it runs before the fragment is shaded. Its
    // slot after the body stays empty.
    EXPECT_EQ("void main() {{{" + clipFragment + "}{{{}{}}{}}}{" + fragmentBody + "}{{}{{{}{" + bias + "}}{" + alpha +
                  "}}}}",
              FragmentMain(clipped));
}

TEST(MaterialCombinationsTest, ScatteringCoordinatesComeFromTheModifierAlone)
{
    auto const blueprint =
        CreateProgramBlueprint(c_normalVertexShader, ToothFragmentShader(1), VekGfxTests::MakeScatteringModifier());
    ProgramCompiler compiler(c_materialCombinationsVersion);
    EXPECT_EQ(1u, Occurrences(compiler.WriteFragmentShader(blueprint), "VEK_FS_IN highp vec2 TextureCoords2D_f;"));
    // The vertex shader by itself does not supply what the fragment stage reads; the next line
    // shows that it does once the modifiers' outputs are counted in.
    EXPECT_FALSE(blueprint.GetFragmentShaderInputs().IsSubsetOf(blueprint.GetVertexShader().GetOutputs()));
    EXPECT_TRUE(blueprint.GetFragmentShaderInputs().IsSubsetOf(blueprint.GetVertexShaderOutputs()));
    // One assignment in the whole of main means that the modifier is the sole writer of the
    // coordinates.
    EXPECT_EQ(1u, Occurrences(VertexMain(blueprint), "TextureCoords2D_f ="));

    // Without the modifier that writes them, nothing provides the coordinates the bias reads.
    using BiasOnly = MultiModifier<TextureWeightedBiasModifier, MaterialAlphaModifier>;
    // The inputs are compared with the outputs when the blueprint is created, so a wrong
    // combination fails there and not in the GLSL compiler.
    EXPECT_EQ("fragment shader requires inputs not provided by vertex shader", MessageOf<std::runtime_error>([] {
                  CreateProgramBlueprint(c_normalVertexShader, ToothFragmentShader(1),
                                         BiasOnly(TextureWeightedBiasModifier(), MaterialAlphaModifier()));
              }));
}

TEST(MaterialCombinationsTest, DefinitionOfAStageAndItsModifierIsWrittenOnce)
{
    // The vertex shader forwards the texture coordinates the modifier writes too, and the fragment shader
    // reads the coordinates the bias reads.
    auto const blueprint = CreateProgramBlueprint(
        StandardVertexShaderNormalTransform(VertexAttribute::Normal | VertexAttribute::TextureCoords2D),
        TexturedPhongMaterialFragmentShader(1),
        MultiModifier<PositionToTexCoordsModifier, TextureWeightedBiasModifier>(PositionToTexCoordsModifier(),
                                                                                TextureWeightedBiasModifier()));
    ProgramCompiler compiler(c_materialCombinationsVersion);
    // Two parts ask for the same output. Declaring it twice would be an error in GLSL, so the
    // compiler has to merge the requests.
    EXPECT_EQ(1u, Occurrences(compiler.WriteVertexShader(blueprint), "VEK_VS_OUT highp vec2 TextureCoords2D_f;"));
    EXPECT_EQ(1u, Occurrences(compiler.WriteFragmentShader(blueprint), "VEK_FS_IN highp vec2 TextureCoords2D_f;"));
}

// Supplies the fake device and geometry, which the text tests above do not need.
class MaterialCombinationsLoadTest : public VekGfxTests::FakeProgramTest
{
};

TEST_F(MaterialCombinationsLoadTest, ClippedScatteringRunLoadsStageByStage)
{
    // Locations by stage: the hundreds give the stage's place in the expected order.
    std::map<std::string, int> const locations = {
        {"ModelViewProjection", 100},     {"ModelViewNormals", 101},      {"LightSourceColors", 200},
        {"LightSourceDirections", 201},   {"PhongAmbientColor", 202},     {"PhongDiffuseColor", 203},
        {"PhongSpecularColor", 204},      {"PhongSpecularPower", 205},    {"ClipPlane", 300},
        {"TextureCoords2DScale", 400},    {"TextureCoords2DOffset", 401}, {"OutputBiasColor", 500},
        {"OutputBiasWeightTexture", 501}, {"MaterialOpacity", 600},       {"MaterialOutputScale", 601}};
    for (auto const& location : locations)
        m_gl.SetUniformLocation(location.first, location.second);

    using Programs =
        ClippableDrawingProgram<StandardVertexShaderNormalTransform, ToothFragmentShader, ScatteringModifier>;
    // The programs are created from the unclipped blueprint, and the clipped variant is derived
    // from it.
    auto const programs =
        Programs::Create(mp_device, CreateProgramBlueprint(c_normalVertexShader, ToothFragmentShader(1),
                                                           VekGfxTests::MakeScatteringModifier()));
    auto const lights = VekGfxTests::Lights(1);
    auto const tooth = ToothMaterialDescription::Create();
    // The braces follow the nesting of the chain: coordinates and bias together, then opacity.
    ScatteringModifier::ConfigurationType const scattering(
        {PositionToTexCoordsModifier::CreateConfiguration(SizePixels(8, 8), SizePixels(16, 16)),
         TextureWeightedBiasModifier::ConfigurationType(Color(0.1f, 0.2f, 0.3f, 1.0f), 1)},
        MaterialAlphaModifier::ConfigurationType(*tooth));
    m_gl.ClearCalls();
    // The plane goes to the runner and not into the configurations, because clipping is wrapped
    // around the chain from outside. Its uniform is the one at location 300.
    Programs::ClippingRunner const run(programs->GetClippedProgram(), Plane<float>(0.0f, 0.0f, 1.0f, 0.5f));
    run(mp_geometry, StandardVertexShaderNormalTransform::ConfigurationType(Matrix<float>(), Matrix<float>()),
        ToothFragmentShader::ConfigurationType(*tooth, *lights), scattering);

    // Holds the hundreds digit of each load, added only when it changes. A stage that is returned
    // to later would therefore appear twice and break the comparison below.
    std::vector<int> stages;
    std::map<int, int> loads;
    for (std::string const& call : m_gl.GetCalls()) {
        // rfind with position 0 tests for a prefix. This takes in the matrix loads as well and
        // leaves out glGetUniformLocation.
        if (call.rfind("glUniform", 0) != 0)
            continue;
        // The location is the first argument, and stoi stops at the comma after it. A call
        // starting with "glUniform1f(205" gives 205, which 205 / 100 puts in stage 2.
        int const location = std::stoi(call.substr(call.find('(') + 1));
        ++loads[location];
        if (stages.empty() || stages.back() != location / 100)
            stages.push_back(location / 100);
    }
    // The order is vertex shader, fragment shader, clipping, coordinates, bias, opacity: the
    // stages first, then the modifiers from the outside in and from left to right.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), stages);
    for (auto const& location : locations)
        EXPECT_EQ(1, loads[location.second]) << location.first;
    ASSERT_EQ(1u, mp_geometry->sent.size());
    // Clipping and scattering together still ask for no more than position and normal.
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, mp_geometry->sent[0]);
}

} // namespace
