/*
 * Assembles complete GLSL programs from the vertex shader classes and shader helpers, then
 * compiles, links and runs them on a GL context. Source text is composed from the variable sets
 * the classes report and the bodies they write. One test loads uniforms through the configurators
 * and looks for GL errors. The other draws with the blur shader and reads the positions of its
 * taps back as colours. Uniforms are pushed only while the program is active and the state is
 * committed.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/Internal/shaders/GaussianBlurVertexShader.h"
#include "vek/gfx/Internal/shaders/LightingShaderHelper.h"
#include "vek/gfx/Internal/shaders/MaterialShaderHelper.h"
#include "vek/gfx/Internal/shaders/PassThroughVertexShader.h"
#include "vek/gfx/Internal/shaders/PhongShaderHelper.h"
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/gl/ContextState.h"

#include "CapturedLog.h"
#include "CurrentEglDeviceTest.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using VekGfxTests::CapturedLog;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

GLSLVersion const c_version(1, 40, false);

// The macro in front of each definition decides its role, so the same output set can be declared
// as written by the vertex stage and as read by the fragment stage.
void WriteDeclarations(std::ostream& o_stream, char const* ip_macro, VariableDefinitionSet const& i_set)
{
    for (VariableDefinition const& definition : i_set) {
        o_stream << ip_macro << ' ';
        definition.Write(o_stream, c_version);
        o_stream << '\n';
    }
}

// The vertex stage as the program compiler lays it out: prologue, uniforms, attributes, varyings, and the body
// in its own block inside main.
template <class Shader> std::string VertexSource(Shader const& i_shader)
{
    std::ostringstream source;
    GLSLWriter writer(source, c_version);
    writer.WriteHeader();
    WriteDeclarations(source, "VEK_UNIFORM", i_shader.GetUniforms());
    ForEachVertexAttribute::In(i_shader.GetAttributes(), [&](VertexAttribute i_attribute) {
        GLSLWriter::WriteVertexInput(source, i_attribute);
        source << '\n';
    });
    // Names and types must agree with what the fragment stage declares as input, or linking fails.
    WriteDeclarations(source, "VEK_VS_OUT", i_shader.GetOutputs());
    source << "void main() {{";
    i_shader.WriteBody(source, c_version);
    source << "}}\n";
    return source.str();
}

class CompositionGLTest : public VekGfxTests::CurrentEglDeviceTest
{
protected:
    std::unique_ptr<GLProgram> Link(Flags<VertexAttribute> i_attributes, std::string const& i_vertex,
                                    std::string const& i_fragment)
    {
        // Captures the log while compiling and linking, so that a failure prints the compiler
        // messages together with the source that caused them.
        CapturedLog log;
        auto vertex = GLShader::CompileFromSource(GL_VERTEX_SHADER, i_vertex);
        auto fragment = GLShader::CompileFromSource(GL_FRAGMENT_SHADER, i_fragment);
        EXPECT_NE(nullptr, vertex) << i_vertex << log.GetText();
        EXPECT_NE(nullptr, fragment) << i_fragment << log.GetText();
        // The expectations above do not stop the function, so null is returned here before the
        // shaders are used. Callers assert on the result.
        if (!vertex || !fragment)
            return nullptr;
        auto program = GLProgram::Create(i_attributes, std::move(vertex), std::move(fragment));
        EXPECT_NE(nullptr, program) << i_vertex << i_fragment << log.GetText();
        return program;
    }
};

TEST_F(CompositionGLTest, VertexShadersAndHelpersCompileLinkAndLoadWithoutErrors)
{
    // Room for two light sources, the number added to the lighting setup below.
    LightingShaderHelper const lighting(2);
    PhongShaderHelper const phong;
    MaterialShaderHelper const material;
    VariableDefinitionSet uniforms = lighting.GetUniforms();
    uniforms.Merge(phong.GetUniforms());
    uniforms.Merge(material.GetUniforms());
    std::ostringstream fragment;
    GLSLWriter writer(fragment, c_version);
    writer.WriteHeader();
    writer.WriteFragmentOutputs();
    WriteDeclarations(fragment, "VEK_UNIFORM", uniforms);
    // The sum uses values from all three helpers. GLSL linkers may drop uniforms that do not
    // affect the output, and the loads would then have nothing to reach.
    fragment << "void main() {highp vec3 sum = PhongAmbientColor;";
    // lightSourceColor and lightSourceDirection are used without a declaration in this test, so
    // the text added to the sum has to stand between opening and closing the loop.
    lighting.OpenLightingLoop(fragment, c_version);
    fragment << "sum += lightSourceColor * (PhongDiffuseColor * max(0.0, lightSourceDirection.z) + "
                "PhongSpecularColor * pow(max(0.0, lightSourceDirection.z), PhongSpecularPower));";
    lighting.CloseLightingLoop(fragment, c_version);
    fragment << "VEK_FRAG_COLOR = vec4(sum * MaterialOutputScale, MaterialOpacity);}\n";

    auto const lights = LightingSetupDescription::Create();
    lights->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0, 0, 1)));
    lights->AddLightsource(DirectionalLightsource(Color(0, 1, 0, 1), Vector<float, 3>(1, 0, 1)));
    auto const materialDescription = PhongMaterialDescription::Create();

    auto const checkHelpers = [&](GLProgram& io_program) {
        // glUniform calls act on the current program. The guard must therefore live until the last
        // push, and the commit must come before the first.
        auto const active = io_program.ScopedActivation(*mp_state);
        mp_state->Commit();
        lighting.CreateConfigurator(io_program)->Push(*lights);
        phong.CreateConfigurator(io_program)->Push(PhongShaderHelper::ConfigurationType(*materialDescription));
        material.CreateConfigurator(io_program)->Push(MaterialShaderHelper::ConfigurationType(*materialDescription));
    };

    GLFunctions const& gl = GetCurrentGLFunctions();
    {
        PassThroughVertexShader const shader(N | T | C | S | P);
        auto const program = Link(shader.GetAttributes(), VertexSource(shader), fragment.str());
        ASSERT_NE(nullptr, program);
        checkHelpers(*program);
    }
    {
        // Each program has a block of its own, so its activation ends before the next program is
        // linked and activated.
        StandardVertexShader const shader(P | N | T | C | S);
        auto const program = Link(shader.GetAttributes(), VertexSource(shader), fragment.str());
        ASSERT_NE(nullptr, program);
        auto const active = program->ScopedActivation(*mp_state);
        mp_state->Commit();
        shader.CreateConfigurator(*program)->Push(StandardVertexShader::ConfigurationType(Matrix<float>::Scale(2.0f)));
    }
    {
        StandardVertexShaderNormalTransform const shader(N | C);
        auto const program = Link(shader.GetAttributes(), VertexSource(shader), fragment.str());
        ASSERT_NE(nullptr, program);
        auto const active = program->ScopedActivation(*mp_state);
        mp_state->Commit();
        shader.CreateConfigurator(*program)->Push(
            StandardVertexShaderNormalTransform::ConfigurationType(Matrix<float>(), Matrix<float>::Scale(3.0f)));
    }
    // A GL error flag stays set until it is read, so this single query covers the loads of all
    // three programs.
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());
}

TEST_F(CompositionGLTest, BlurTapsLieAtTheSummedStepsAroundTheCentre)
{
    // The two steps add up from the centre: the inner taps lie at 1.5 and the outer ones at 1.5 +
    // 3.5 = 5 times the pushed step. Tap 0 is the centre, 1 and 2 are the inner pair, 3 and 4 the
    // outer pair, with the negative side first.
    GaussianBlurVertexShader const blur(2, {1.5f, 3.5f});
    std::ostringstream fragment;
    GLSLWriter writer(fragment, c_version);
    writer.WriteHeader();
    writer.WriteFragmentOutputs();
    WriteDeclarations(fragment, "VEK_FS_IN", blur.GetOutputs());
    // Distances from the centre, which are the same for every pixel.
    fragment << "void main() { VEK_FRAG_COLOR = vec4(Taps[0].x - Taps[3].x, Taps[4].x - Taps[0].x, "
                "Taps[2].x - Taps[1].x, Taps[0].y - Taps[4].y + 1.0); }\n";
    auto const program = Link(blur.GetAttributes(), VertexSource(blur), fragment.str());
    ASSERT_NE(nullptr, program);

    unsigned long const size = 8;
    auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
    buffer->Load(*QuadTriangleSource::CreateFullscreen(SizePixels(size, size), SizePixels(size, size)), P | T);
    GLFunctions const& gl = GetCurrentGLFunctions();
    GLFrameBuffer target;
    GLRenderBuffer color;
    ASSERT_TRUE(color.Allocate(*mp_state, SizePixels(size, size), GL_RGBA8, 0));
    mp_state->FrameBufferBinding.Push(target.GetFramebuffer());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.GetRenderBuffer());
    mp_state->Viewport.Push(SizePixels(size, size));
    {
        // The block ends the activation before the pixels are read, while the frame buffer stays
        // bound.
        auto const active = program->ScopedActivation(*mp_state);
        mp_state->Commit();
        // One configurator serves both pushes, as anything it loads only once must remain valid
        // for the second.
        auto const configurator = blur.CreateConfigurator(*program);
        // A first push with another step: the multipliers loaded then must still hold at the second.
        configurator->Push({1.0f, 1.0f});
        configurator->Push({0.05f, 0.0f});
        IGeometryBuffer::Send(*buffer, blur.GetAttributes());
    }
    // Four bytes per pixel make rows of 32 bytes, a multiple of GL's default pack alignment of 4,
    // so rows are read without gaps.
    std::vector<unsigned char> pixels(size * size * 4);
    // glReadPixels reads from the bound frame buffer, so it has to come before the binding is
    // popped.
    gl.glReadPixels(0, 0, GLsizei(size), GLsizei(size), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    mp_state->Viewport.Pop();
    mp_state->FrameBufferBinding.Pop();
    // Done after the pop, when the target is no longer on top, and before target itself goes out
    // of scope.
    mp_state->FrameBufferBinding.ReleaseObject(target.GetFramebuffer());
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());

    // Outer taps at 0.05 * (1.5 + 3.5) = 0.25 from the centre, inner ones 0.075 either side.
    int const expected[] = {64, 64, 38, 255};
    // Steps of 7 through the 64 pixels of an 8 x 8 image visit ten pixels that touch every row and
    // every column.
    for (std::size_t pixel = 0; pixel < size * size; pixel += 7)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_LE(std::abs(int(pixels[pixel * 4 + channel]) - expected[channel]), 1)
                << "pixel " << pixel << " channel " << channel << " is " << int(pixels[pixel * 4 + channel]);
}

} // namespace
