/*
 * Feeds text produced by GLSLWriter and GLSLUtils to the GL compiler and linker, which catches
 * mistakes that a comparison of strings would miss. The fixture takes a device from its base class
 * and holds a user of that device's context for the length of a test. The first test builds one
 * fragment shader per utility function and desktop version, the second a vertex and fragment pair
 * that must link into a program. Failure messages carry the shader source, the captured log or
 * both.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/GLSLUtils.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/ScopedContextUser.h"

#include "CapturedLog.h"
#include "testsupport/gl/EglTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace vek;
using VekGfxTests::CapturedLog;

class GLSLWriterGLTest : public TestGL::EglDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the next line reads mp_device to get at the context.
        EglDeviceTest::SetUp();
        mp_user = std::make_unique<ScopedContextUser>(mp_device->GetContext());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the user is released while the device it came from is still
        // there.
        mp_user.reset();
        EglDeviceTest::TearDown();
    }

    // Held by pointer because the context is reached through mp_device in SetUp, after the fixture
    // has been constructed.
    std::unique_ptr<ScopedContextUser> mp_user;
};

TEST_F(GLSLWriterGLTest, EveryUtilityFunctionCompilesInAFragmentShader)
{
    // A call of each function, so that the compiler checks the signature as well as the body.
    struct Case
    {
        GLSLUtilityFunction function;
        // Written ahead of the function and of main, since GLSL wants a name declared before its
        // use.
        char const* uniforms;
        char const* call;
    };
    Case const cases[] = {
        {GLSLUtilityFunction::LambertianDiffuseReflection, "",
         "vec4(LambertianDiffuseReflection(vec3(0.0, 0.0, 1.0), vec3(0.0, 0.6, 0.8)))"},
        {GLSLUtilityFunction::OrenNayarDiffuseReflection, "",
         "vec4(OrenNayarDiffuseReflection(vec3(0.0, 0.0, 1.0), vec3(0.0, 0.6, 0.8), vec3(0.6, 0.0, 0.8), 0.2))"},
        {GLSLUtilityFunction::PerlinNoise3D, "", "vec4(PerlinNoise3D(gl_FragCoord.xyz * 0.1))"},
        {GLSLUtilityFunction::PhongSpecularReflection, "",
         "vec4(PhongSpecularReflection(vec3(0.0, 0.0, 1.0), vec3(0.0, 0.6, 0.8), 8.5))"},
        {GLSLUtilityFunction::GetViewSpaceDepthFromBufferDepth, "VEK_UNIFORM mat4 InverseProjection;\n",
         "vec4(GetViewSpaceDepthFromBufferDepth(gl_FragCoord.z, InverseProjection))"},
        {GLSLUtilityFunction::GetGradientCentralDifference, "VEK_UNIFORM highp sampler3D Volume;\n",
         "vec4(GetGradientCentralDifferences(Volume, vec3(0.5), 0.01), 1.0)"},
    };
    // Three versions by six functions make 18 separate compilations.
    for (GLSLVersion const& version : {GLSLVersion(1, 30, false), GLSLVersion(1, 40, false), GLSLVersion(1, 50, false)})
        for (Case const& c : cases) {
            std::ostringstream source;
            GLSLWriter writer(source, version);
            // The header has to be the first text, as #version must precede the declarations and
            // the VEK_ macros are used by what follows.
            writer.WriteHeader();
            writer.WriteFragmentOutputs();
            source << c.uniforms;
            GLSLUtils::WriteUtilityFunction(c.function, source, version);
            source << "void main() { VEK_FRAG_COLOR = " << c.call << "; }\n";
            CapturedLog log;
            EXPECT_NE(nullptr, GLShader::CompileFromSource(GL_FRAGMENT_SHADER, source.str()))
                << source.str() << log.GetText();
        }
}

TEST_F(GLSLWriterGLTest, WrittenDeclarationsLinkAcrossTheStages)
{
    GLSLVersion const version(1, 40, false);
    Flags<VertexAttribute> const attributes = VertexAttribute::Position3D | VertexAttribute::Normal |
                                              VertexAttribute::TextureCoords2D | VertexAttribute::VertexColor |
                                              VertexAttribute::VertexScalar;
    std::ostringstream vertex;
    GLSLWriter vertexWriter(vertex, version);
    vertexWriter.WriteHeader();
    vertexWriter.WriteVertexInputs(attributes);
    vertexWriter.WriteVertexOutputs(attributes);
    vertexWriter.WriteDefaultVertexShader(attributes);

    std::ostringstream fragment;
    GLSLWriter fragmentWriter(fragment, version);
    fragmentWriter.WriteHeader();
    fragmentWriter.WriteFragmentInputs(attributes);
    fragmentWriter.WriteFragmentOutputs();
    // Reads the four varyings, since one that is declared but unused could go unmatched without a
    // link error. The constructors add up to four components: 3 + 1 for normal and scalar, 2 + 1 +
    // 1 for the texture coordinates.
    fragment << "void main() { VEK_FRAG_COLOR = VertexColor_f + vec4(Normal_f, VertexScalar_f) + "
                "vec4(TextureCoords2D_f, 0.0, 0.0); }\n";

    CapturedLog log;
    auto vertexShader = GLShader::CompileFromSource(GL_VERTEX_SHADER, vertex.str());
    auto fragmentShader = GLShader::CompileFromSource(GL_FRAGMENT_SHADER, fragment.str());
    // ASSERT rather than EXPECT: both pointers are moved into GLProgram::Create below, so a null
    // one must end the test here.
    ASSERT_NE(nullptr, vertexShader) << vertex.str() << log.GetText();
    ASSERT_NE(nullptr, fragmentShader) << fragment.str() << log.GetText();
    EXPECT_NE(nullptr, GLProgram::Create(attributes, std::move(vertexShader), std::move(fragmentShader)))
        << log.GetText();
}

} // namespace
