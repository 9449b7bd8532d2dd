/*
 * Tests how a vertex shader, a fragment shader and a modifier are joined into a blueprint, written
 * out as GLSL and run as a program on a fake GL. The blueprint and compiler tests look at
 * declarations and source text and need no device. The fixture tests run programs and check the
 * recorded GL calls, the attributes sent and the order in which configurations are pushed and
 * popped. Journaling stages write through a global pointer that the fixture sets and clears, so
 * programs using them have to run inside that fixture.
 */
#include "vek/gfx/ClippableDrawingProgram.h"
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/shaders/ConstantFragmentShader.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/Internal/shaders/MultiModifier.h"
#include "vek/gfx/Internal/shaders/NoModifier.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PlanarClippingModifier.h"
#include "vek/gfx/Internal/shaders/ProgramCompiler.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/SingleDrawingProgram.h"

#include "CapturedLog.h"
#include "MessageOf.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Calls = std::vector<std::string>;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::CapturedLog;
using VekGfxTests::MessageOf;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;

// Has to agree with the version that programs on the fixture's device are written for, because the
// failed compilation test looks for text written with this constant in the log of a real run.
GLSLVersion const c_programTemplatesVersion(1, 40, false);

VariableType const c_highMatrix(PrimitiveType::Float, CompoundType::Matrix, 4, 0, PrecisionHint::High);
// Differs from c_highMatrix in precision alone, which is enough to make two declarations of one
// name conflict.
VariableType const c_mediumMatrix(PrimitiveType::Float, CompoundType::Matrix, 4, 0, PrecisionHint::Medium);
VariableType const c_highVec3(PrimitiveType::Float, CompoundType::Vector, 3, 0, PrecisionHint::High);
VariableType const c_highFloat(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High);

// Configurators are created inside the drawing programs, where a test cannot hand them a journal,
// so they find it here. It must be set before a program with journaling stages runs.
std::vector<std::string>* gp_journal = nullptr;

// A configuration that journals its pushes and pops under a stage's name.
struct Journaled
{
    Journaled(char const* ip_name = "") : name(ip_name) {}
    std::string name;
};

// Holds no state of its own; the name comes with the configuration in both calls, so a push and
// its pop can be matched by their text.
class JournalingConfigurator : public ProgramConfigurator<Journaled>
{
public:
    void Push(Journaled const& i_configuration) override { gp_journal->push_back("push " + i_configuration.name); }
    void Pop(Journaled const& i_configuration) override { gp_journal->push_back("pop " + i_configuration.name); }
};

// A modifier whose declarations, attributes and statements a test sets.
class TestModifier : public internal::Modifier
{
public:
    using ConfigurationType = Journaled;

    explicit TestModifier(std::string i_tag = "") : m_tag(std::move(i_tag)) {}

    Flags<VertexAttribute> GetAttributes() const { return m_attributes; }
    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_vertexUniforms; }
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_vertexOutputs; }
    VariableDefinitionSet const& GetFragmentShaderUniforms() const { return m_fragmentUniforms; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_fragmentInputs; }

    // The sign tells the position and the last letter the stage: with the tag "b", "b-pv" stands
    // before the vertex body and "b+pf" after the fragment body. The text is no valid GLSL, which
    // does no harm because the fake GL reports whatever compile result a test has set.
    void InjectPreVertexShader(std::ostream& o_stream, GLSLVersion const&) const { o_stream << m_tag << "-pv"; }
    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const&) const { o_stream << m_tag << "+pv"; }
    void InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const&) const { o_stream << m_tag << "-pf"; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const&) const { o_stream << m_tag << "+pf"; }

    std::unique_ptr<ProgramConfigurator<Journaled>> CreateConfigurator(GLProgram&) const
    {
        return std::make_unique<JournalingConfigurator>();
    }

    // Public so that a test can fill them directly. This has to happen before the modifier goes to
    // CreateProgramBlueprint, which merges and checks the declarations.
    std::string m_tag;
    Flags<VertexAttribute> m_attributes;
    VariableDefinitionSet m_vertexUniforms;
    VariableDefinitionSet m_vertexOutputs;
    VariableDefinitionSet m_fragmentUniforms;
    VariableDefinitionSet m_fragmentInputs;
};

// Keeps the source text and attributes of the standard vertex shader and swaps the configuration
// type, so a run journals a name instead of loading a matrix.
class JournalingVertexShader : public StandardVertexShader
{
public:
    using ConfigurationType = Journaled;
    using StandardVertexShader::StandardVertexShader;
    // Hides the base function rather than overriding it, since unique_ptr results of different
    // types cannot override one another. A program must therefore be instantiated with this class
    // itself to get the journaling configurator.
    std::unique_ptr<ProgramConfigurator<Journaled>> CreateConfigurator(GLProgram&) const
    {
        return std::make_unique<JournalingConfigurator>();
    }
};

// Does for the fragment stage what JournalingVertexShader does for the vertex stage: the text
// stays, but no color is loaded.
class JournalingFragmentShader : public ConstantFragmentShader
{
public:
    using ConfigurationType = Journaled;
    std::unique_ptr<ProgramConfigurator<Journaled>> CreateConfigurator(GLProgram&) const
    {
        return std::make_unique<JournalingConfigurator>();
    }
};

// A fragment shader reading a varying.
class InputFragmentShader : public ConstantFragmentShader
{
public:
    explicit InputFragmentShader(VariableDefinition const& i_input) { m_inputs.Add(i_input); }
    // Hides the base's inputs so that the blueprint sees one required varying. The inherited body
    // does not read it, which is enough for tests that check declarations alone.
    VariableDefinitionSet const& GetInputs() const { return m_inputs; }

private:
    VariableDefinitionSet m_inputs;
};

// Remembers the attributes it was sent with.
class SentGeometryBuffer : public VekGfxTests::StubGeometryBuffer
{
public:
    // Mutable because Send is const.
    mutable std::vector<Flags<VertexAttribute>> sent;

protected:
    void Send(Flags<VertexAttribute> i_attributes) const override
    {
        // The attributes are recorded even when no journal is set; the journal entry adds the
        // position of the draw between pushes and pops.
        sent.push_back(i_attributes);
        if (gp_journal)
            gp_journal->push_back("send");
    }
};

// Written by the same writer the compiler tests exercise, so the expected texts below need not
// repeat the header and do not break when it changes.
std::string Header()
{
    std::ostringstream header;
    GLSLWriter(header, c_programTemplatesVersion).WriteHeader();
    return header.str();
}

// The source text after the header.
std::string ProgramTemplatesBody(std::string const& i_source)
{
    std::string const header = Header();
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value. A
    // source shorter than the header makes the last substr throw, which also fails the test.
    EXPECT_EQ(header, i_source.substr(0, header.size()));
    return i_source.substr(header.size());
}

// Writing source text takes a version and a blueprint but no GL context, so the compiler tests can
// do without the fixture.
template <class V, class F, class M> std::string VertexText(ProgramBlueprint<V, F, M> const& i_blueprint)
{
    return ProgramTemplatesBody(ProgramCompiler(c_programTemplatesVersion).WriteVertexShader(i_blueprint));
}
template <class V, class F, class M> std::string FragmentText(ProgramBlueprint<V, F, M> const& i_blueprint)
{
    return ProgramTemplatesBody(ProgramCompiler(c_programTemplatesVersion).WriteFragmentShader(i_blueprint));
}

// Callers compare with a single name, so they do not depend on the order in which the set is
// iterated.
std::vector<std::string> ProgramTemplatesNames(VariableDefinitionSet const& i_set)
{
    std::vector<std::string> names;
    for (VariableDefinition const& definition : i_set)
        names.push_back(definition.GetName());
    return names;
}

TEST(ProgramBlueprintTest, ModifierDeclarationsMergeOnceOrConflict)
{
    TestModifier same;
    // Same name and same type as the uniform the standard vertex shader declares itself, so the
    // merged set holds it once.
    same.m_vertexUniforms.Add(c_highMatrix, "ModelViewProjection");
    auto const blueprint = CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader(), same);
    EXPECT_EQ(std::vector<std::string>{"ModelViewProjection"},
              ProgramTemplatesNames(blueprint.GetVertexShaderUniforms()));

    TestModifier otherPrecision;
    // The name is taken with another precision. Neither declaration may win silently, so building
    // the blueprint throws.
    otherPrecision.m_vertexUniforms.Add(c_mediumMatrix, "ModelViewProjection");
    EXPECT_EQ("attempt to merge with conflicting definition set", MessageOf<std::runtime_error>([&] {
                  CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader(), otherPrecision);
              }));
}

TEST(ProgramBlueprintTest, FragmentInputsMustComeFromTheVertexStage)
{
    VariableDefinition const normal(c_highVec3, "Normal_f");
    EXPECT_NO_THROW(CreateProgramBlueprint(StandardVertexShader(N), InputFragmentShader(normal)));
    // A vertex shader with positions alone writes no Normal_f, and the gap is found when the
    // blueprint is built, well before a GL link could report it.
    EXPECT_EQ("fragment shader requires inputs not provided by vertex shader", MessageOf<std::runtime_error>([&] {
                  CreateProgramBlueprint(StandardVertexShader(P), InputFragmentShader(normal));
              }));

    // Outputs of a modifier count as part of the vertex stage, so they can close the gap that the
    // shader itself leaves.
    TestModifier provides;
    provides.m_vertexOutputs.Add(normal);
    EXPECT_NO_THROW(CreateProgramBlueprint(StandardVertexShader(P), InputFragmentShader(normal), provides));

    // The clipping modifier reads its own varying.
    auto const clipped =
        CreateProgramBlueprint(PassThroughVertexShader(P), ConstantFragmentShader(), PlanarClippingModifier());
    // Neither shader declares this varying. The modifier brings both the output and the input, so
    // the check on fragment inputs still passes.
    EXPECT_EQ(std::vector<std::string>{"ClippingPlaneDistance"},
              ProgramTemplatesNames(clipped.GetFragmentShaderInputs()));
}

TEST(ProgramCompilerTest, TransformedConstantProgramTexts)
{
    // No attributes are asked for, yet Position3D is declared, as the position is needed for
    // gl_Position in any case.
    auto const blueprint =
        CreateProgramBlueprint(StandardVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader());
    // The body of main consists of three blocks: modifier code before, the shader's own statement,
    // modifier code after. Without a modifier the outer two remain as empty braces.
    EXPECT_EQ("VEK_UNIFORM highp mat4 ModelViewProjection;VEK_VS_IN vec3 Position3D;invariant gl_Position;"
              "void main() {{}{gl_Position = ModelViewProjection * vec4(Position3D, 1.0);}{}}",
              VertexText(blueprint));
    std::ostringstream outputs;
    GLSLWriter(outputs, c_programTemplatesVersion).WriteFragmentOutputs();
    // Guards the comparison below: if the writer produced nothing here, the expected text would no
    // longer show that an output declaration is present.
    EXPECT_FALSE(outputs.str().empty());
    EXPECT_EQ("VEK_UNIFORM highp vec4 OutputColor;" + outputs.str() +
                  "void main() {{}{VEK_FRAG_COLOR = OutputColor;}{}}",
              FragmentText(blueprint));
}

TEST(ProgramCompilerTest, NestedModifiersWriteTheirBlocksInOrder)
{
    using Nested = MultiModifier<TestModifier, MultiModifier<TestModifier, TestModifier>>;
    auto const blueprint = CreateProgramBlueprint(
        PassThroughVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader(),
        Nested(TestModifier("a"), MultiModifier<TestModifier, TestModifier>(TestModifier("b"), TestModifier("c"))));
    std::string const vertex = VertexText(blueprint);
    // A nested modifier gets a block of its own inside its parent's, so "b" and "c" sit together
    // beside "a". The blocks after the body keep the order a, b, c and are not reversed.
    EXPECT_EQ("void main() {{{a-pv}{{b-pv}{c-pv}}}{gl_Position = vec4(Position3D, 1.0);}{{a+pv}{{b+pv}{c+pv}}}}",
              vertex.substr(vertex.find("void main")));
    std::string const fragment = FragmentText(blueprint);
    EXPECT_EQ("void main() {{{a-pf}{{b-pf}{c-pf}}}{VEK_FRAG_COLOR = OutputColor;}{{a+pf}{{b+pf}{c+pf}}}}",
              fragment.substr(fragment.find("void main")));
}

TEST(ProgramCompilerTest, ClippingBeforeAndAlphaAfterTheBody)
{
    using Clippable = ClippableDrawingProgram<PassThroughVertexShader, ConstantFragmentShader, TestModifier>;
    // The clipping modifier is put in front of the program's own one, so its blocks come before
    // those of "m" both ahead of the body and after it.
    auto const blueprint = Clippable::CreateClippingBlueprint(CreateProgramBlueprint(
        PassThroughVertexShader(Flags<VertexAttribute>()), ConstantFragmentShader(), TestModifier("m")));
    EXPECT_EQ((std::vector<std::string>{"ClipPlane"}), ProgramTemplatesNames(blueprint.GetVertexShaderUniforms()));
    std::string const vertex = VertexText(blueprint);
    // The distance is computed after the body because it reads gl_Position, which the body has
    // just written. Its block ahead of the body stays empty.
    EXPECT_EQ("VEK_UNIFORM highp vec4 ClipPlane;VEK_VS_OUT highp float ClippingPlaneDistance;VEK_VS_IN vec3 "
              "Position3D;invariant gl_Position;void main() {{{}{m-pv}}{gl_Position = vec4(Position3D, 1.0);}"
              "{{ClippingPlaneDistance = dot(gl_Position, ClipPlane);}{m+pv}}}",
              vertex);
    std::string const fragment = FragmentText(blueprint);
    // Here the clipping code comes first, so a fragment on the cut side is discarded before the
    // color is written. The comparison is strict: a distance of exactly 0 is kept.
    EXPECT_EQ("void main() {{{if (ClippingPlaneDistance < 0.0) discard;}{m-pf}}{VEK_FRAG_COLOR = OutputColor;}"
              "{{}{m+pf}}}",
              fragment.substr(fragment.find("void main")));
    // Searched for by itself because the comparison above starts at main and leaves the
    // declarations out.
    EXPECT_NE(std::string::npos, fragment.find("VEK_FS_IN highp float ClippingPlaneDistance;"));
}

class DrawingProgramTest : public ::testing::Test
{
protected:
    DrawingProgramTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext())
    {
        // From here on the configurators and the geometry buffer write into this test's own
        // journal.
        gp_journal = &m_journal;
        // Drops whatever calls creating the device has made, so a test can compare the full call
        // list with an empty one.
        m_gl.ClearCalls();
    }
    // The journal dies with the fixture, so the global pointer must not outlive it.
    ~DrawingProgramTest() override { gp_journal = nullptr; }

    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    std::vector<std::string> m_journal;
};

TEST_F(DrawingProgramTest, ProgramWithoutRunMakesNoGLCall)
{
    auto program = ClippableDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(N), ConstantFragmentShader()));
    // Destroyed before the calls are read, so the empty list covers creation and destruction: a
    // program that has not run owns nothing in GL to release.
    program.reset();
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(DrawingProgramTest, VertexAttributesLinkAndModifierAttributesDraw)
{
    TestModifier modifier;
    // The color attribute comes from the modifier alone, which lets the test separate what is
    // declared in the shader from what is sent with the geometry.
    modifier.m_attributes = C;
    auto program = SingleDrawingProgram<JournalingVertexShader, JournalingFragmentShader, TestModifier>::Create(
        mp_device, CreateProgramBlueprint(JournalingVertexShader(N), JournalingFragmentShader(), modifier));
    std::string const vertex =
        ProgramTemplatesBody(ProgramCompiler(c_programTemplatesVersion).WriteVertexShader(program->GetBlueprint()));
    // The vertex shader's attributes become inputs in the source, while the modifier's color
    // attribute does not.
    EXPECT_NE(std::string::npos, vertex.find("VEK_VS_IN vec3 Position3D;VEK_VS_IN vec3 Normal;invariant"));
    EXPECT_EQ(std::string::npos, vertex.find("VertexColor;"));

    auto geometry = std::make_shared<SentGeometryBuffer>();
    program->Run(geometry, Journaled("V"), Journaled("F"), Journaled("M"));
    // Locations follow the declared inputs, position at 0 and normal at 1. No location is bound
    // for the color.
    EXPECT_EQ((Calls{"glBindAttribLocation(1, 0, \"Position3D\")", "glBindAttribLocation(1, 1, \"Normal\")"}),
              m_gl.GetCallsOf("glBindAttribLocation"));
    ASSERT_EQ(1u, geometry->sent.size());
    // The geometry receives the union: the implied position, the normal of the vertex shader and
    // the color of the modifier.
    EXPECT_EQ(P | N | C, geometry->sent[0]);
    // Configurations are popped in the order they were pushed, not in reverse, so stages must not
    // rely on being unwound like a stack.
    EXPECT_EQ((std::vector<std::string>{"push V", "push F", "push M", "send", "pop V", "pop F", "pop M"}), m_journal);
}

TEST_F(DrawingProgramTest, MultiModifierConfigurationsPopInPushOrder)
{
    using Modifier = MultiModifier<TestModifier, TestModifier>;
    auto program = SingleDrawingProgram<JournalingVertexShader, JournalingFragmentShader, Modifier>::Create(
        mp_device, CreateProgramBlueprint(JournalingVertexShader(P), JournalingFragmentShader(),
                                          Modifier(TestModifier(), TestModifier())));
    // The configuration has the same shape as the modifier, one part for each of the two, and "A"
    // goes to the first.
    program->Run(std::make_shared<SentGeometryBuffer>(), Journaled("V"), Journaled("F"),
                 Modifier::ConfigurationType(Journaled("A"), Journaled("B")));
    // Inside the modifier the same rule holds as between the stages: "A" is pushed first and also
    // popped first.
    EXPECT_EQ(
        (std::vector<std::string>{"push V", "push F", "push A", "push B", "send", "pop V", "pop F", "pop A", "pop B"}),
        m_journal);
}

TEST_F(DrawingProgramTest, RunBindsCommitsAndRestoresTheProgram)
{
    auto program = SingleDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()));
    auto geometry = std::make_shared<SentGeometryBuffer>();
    Color const red(1.0f, 0.0f, 0.0f, 0.5f);
    program->Run(geometry, Matrix<float>(), red, NoConfiguration());
    // The previous program comes back lazily, at the next commit that needs it.
    EXPECT_EQ((Calls{"glUseProgram(1)"}), m_gl.GetCallsOf("glUseProgram"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniform4f"));
    EXPECT_EQ(1u, m_gl.CountCalls("glUniformMatrix4fv"));

    // Clears the counts of the first run, so that the zeros below speak for the second one alone.
    m_gl.ClearCalls();
    // The same matrix and color again: the values already loaded are recognized and nothing is
    // uploaded, compiled or bound a second time.
    program->Run(geometry, Matrix<float>(), red, NoConfiguration());
    EXPECT_EQ(0u, m_gl.CountCalls("glUniform4f"));
    EXPECT_EQ(0u, m_gl.CountCalls("glUniformMatrix4fv"));
    EXPECT_EQ(0u, m_gl.CountCalls("glCompileShader"));
    EXPECT_EQ(0u, m_gl.CountCalls("glUseProgram"));
}

TEST_F(DrawingProgramTest, FailedCompilationThrowsLogsAndRetries)
{
    auto program = SingleDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()));
    auto geometry = std::make_shared<SentGeometryBuffer>();
    std::string const source = ProgramCompiler(c_programTemplatesVersion).WriteVertexShader(program->GetBlueprint());
    m_gl.SetCompileResult(false, "forced");
    // The second pass proves that a failure is not remembered as final; the program compiles again
    // at the next run.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A fresh log in each pass, so the second cannot be satisfied by text left over from the
        // first.
        CapturedLog log;
        m_gl.ClearCalls();
        EXPECT_EQ("program compilation or linking failed", MessageOf<std::runtime_error>([&] {
                      program->Run(geometry, Matrix<float>(), Color(), NoConfiguration());
                  }));
        EXPECT_TRUE(log.Contains("Vertex shader compilation failed. Attempted source code:\n" + source + "\n"))
            << log.GetText();
        // One compilation per attempt: the vertex shader fails first and the fragment shader is no
        // longer tried.
        EXPECT_EQ(1u, m_gl.CountCalls("glCompileShader"));
        EXPECT_EQ(0u, m_gl.CountCalls("glUseProgram"));
        // The exception comes before the draw, so no geometry goes out with a program that could
        // not be built.
        EXPECT_TRUE(geometry->sent.empty());
    }
    m_gl.SetCompileResult(true, "");
    // The same program object works once compilation succeeds, so callers need not create it anew
    // after a failure. The size of 1 counts this run alone.
    program->Run(geometry, Matrix<float>(), Color(), NoConfiguration());
    EXPECT_EQ(1u, geometry->sent.size());
}

TEST_F(DrawingProgramTest, FailedLinkIsLoggedAndThrown)
{
    auto program = SingleDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()));
    m_gl.SetLinkResult(false, "forced");
    CapturedLog log;
    // Link and compile failures throw the same message; the log is what tells them apart.
    EXPECT_EQ("program compilation or linking failed", MessageOf<std::runtime_error>([&] {
                  program->Run(std::make_shared<SentGeometryBuffer>(), Matrix<float>(), Color(), NoConfiguration());
              }));
    EXPECT_TRUE(log.Contains("Failed to link program from compiled shaders"));
}

TEST_F(DrawingProgramTest, NullGeometryThrowsBeforeCompiling)
{
    auto program = SingleDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>::Create(
        mp_device, CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()));
    EXPECT_EQ("ip_geometry cannot be null", MessageOf<std::invalid_argument>([&] {
                  program->Run(nullptr, Matrix<float>(), Color(), NoConfiguration());
              }));
    // Compilation happens inside Run, so the empty call list shows that the geometry is checked
    // before that work starts.
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST_F(DrawingProgramTest, NullProgramIsRefused)
{
    EXPECT_EQ("ip_program cannot be null", MessageOf<std::invalid_argument>([] {
                  // The blueprint is valid, so the exception can come from the null program alone.
                  Program<StandardVertexShader, ConstantFragmentShader, NoModifier>(
                      CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()), nullptr);
              }));
}

TEST_F(DrawingProgramTest, ClippingRunnerLoadsThePlaneAsClipCoordinates)
{
    using Clippable = ClippableDrawingProgram<StandardVertexShader, ConstantFragmentShader, NoModifier>;
    auto program =
        Clippable::Create(mp_device, CreateProgramBlueprint(StandardVertexShader(P), ConstantFragmentShader()));
    // A fixed location makes the plane's upload recognizable, because the color is loaded with
    // glUniform4f too.
    m_gl.SetUniformLocation("ClipPlane", 7);
    Clippable::ClippingRunner const runner(program->GetClippedProgram(), Plane<float>(0.0f, 0.0f, 2.0f, -0.5f));
    runner(std::make_shared<SentGeometryBuffer>(), Matrix<float>(), Color(), NoConfiguration());
    Calls const loads = m_gl.GetCallsOf("glUniform4f");
    // The plane arrives with a normal of unit length: (0, 0, 2, -0.5) divided by 2 gives (0, 0, 1,
    // -0.25). The list is searched rather than compared as a whole because it also holds the load
    // of the color.
    EXPECT_NE(loads.end(), std::find(loads.begin(), loads.end(), "glUniform4f(7, 0, 0, 1, -0.25)")) << loads.size();
    EXPECT_EQ(mp_device, program->GetDevice());
}

} // namespace

namespace {

TEST_F(DrawingProgramTest, ConstantProgramCompilesOnlyTheVariantItDraws)
{
    auto const program = ConstantDrawingProgram::Create(mp_device);
    // Creating the program sets up both variants without touching GL; each is compiled when it is
    // first drawn.
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_EQ("Constant", program->GetSignature());

    auto const geometry = std::make_shared<SentGeometryBuffer>();
    program->Run(geometry, Matrix<float>(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // One vertex and one fragment shader for the plain variant. Another color reuses them, and the
    // run with a plane adds the two of the clipped variant, which makes 4.
    EXPECT_EQ(2u, m_gl.CountCalls("glCompileShader"));
    program->Run(geometry, Matrix<float>(), Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(2u, m_gl.CountCalls("glCompileShader"));
    program->Run(geometry, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), Color());
    EXPECT_EQ(4u, m_gl.CountCalls("glCompileShader"));
    // Three runs, three sends, and the clipped one asks for positions alone just like the others.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(3, P), geometry->sent);
}

// Lets a test choose the signature, which ConstantDrawingProgram fixes for itself.
class SignedProgram : public DrawingProgram
{
public:
    SignedProgram(std::shared_ptr<Device> ip_device, std::string i_signature)
        : DrawingProgram(std::move(ip_device), std::move(i_signature))
    {
    }
};

TEST_F(DrawingProgramTest, DrawingProgramChecksDeviceBeforeSignature)
{
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { ConstantDrawingProgram::Create(nullptr); }));
    // Both arguments are unacceptable here, and the message names the device, so that check comes
    // first. The signature is looked at once a real device is given.
    EXPECT_EQ("ip_device cannot be null", MessageOf<std::invalid_argument>([] { SignedProgram(nullptr, ""); }));
    EXPECT_EQ("i_signature must be a valid program signature",
              MessageOf<std::invalid_argument>([&] { SignedProgram(mp_device, ""); }));
}

} // namespace
