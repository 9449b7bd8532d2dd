/*
 * Checks the GLSL text and the uniform loads of the volume shaders against a fake GL. One test
 * writes declarations and bodies into strings and searches them for traces of the light count; the
 * other pushes configurations through configurators and reads back the recorded GL calls. The
 * fixture gives the uniforms fixed locations, so an expected call such as glUniform1i(12, 0) can
 * be traced to a name.
 */
#include "vek/gfx/GLSLVersion.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/CalculateThicknessFragmentShader.h"
#include "vek/gfx/Internal/shaders/DVRFragmentShader.h"
#include "vek/gfx/LightingSetupDescription.h"

#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::shaders;
using Calls = std::vector<std::string>;
using VekGfxTests::MessageOf;

GLSLVersion const c_volumeShadersVersion(1, 40, false);

template <class Shader> std::string VolumeShadersBody(Shader const& i_shader)
{
    std::ostringstream text;
    i_shader.WriteBody(text, c_volumeShadersVersion);
    return text.str();
}

std::string VolumeShadersWritten(VariableDefinitionSet const& i_set)
{
    std::ostringstream text;
    for (VariableDefinition const& definition : i_set)
        definition.Write(text, c_volumeShadersVersion);
    return text.str();
}

using VekGfxTests::Lights;

class VolumeShadersTest : public TestGL::FakeGLTest
{
protected:
    VolumeShadersTest() : m_program(4, VertexAttribute::Position3D, nullptr, nullptr)
    {
        char const* const names[] = {
            "LightSourceColors", "LightSourceDirections", "VolumeTexture",    "TransferTexture", "TransferTexture0",
            "TransferTexture1",  "BlendVolume",           "EntryTexture",     "ExitTexture",     "CanViewToTexture",
            "ModelViewNormals",  "VolumeStepSize",        "VolumeStepSizeMm", "ReflectionMode"};
        // Locations count up in the order of the names: LightSourceColors gets 10, VolumeTexture
        // 12, BlendVolume 16 and ReflectionMode 23. Inserting or reordering a name shifts the
        // numbers expected below.
        int location = 10;
        for (char const* name : names)
            m_gl.SetUniformLocation(name, location++);
        m_gl.Ignore("glGetUniformLocation");
        // Drops what the set-up recorded, so that a test sees just its own calls.
        m_gl.ClearCalls();
    }

    GLProgram m_program;
};

TEST_F(VolumeShadersTest, LightsSizeTheDeclarationsAndTheLoop)
{
    std::string const none =
        VolumeShadersWritten(DVRFragmentShader(0).GetUniforms()) + VolumeShadersBody(DVRFragmentShader(0));
    // Without lights the declarations must vanish too, because GLSL has no arrays of size zero.
    EXPECT_EQ(std::string::npos, none.find("LightSource"));
    EXPECT_EQ(std::string::npos, VolumeShadersBody(BlendedDVRFragmentShader(0)).find("lightSourceIndex"));
    EXPECT_NE(std::string::npos,
              VolumeShadersWritten(BlendedDVRFragmentShader(2).GetUniforms()).find("LightSourceColors[2];"));
    EXPECT_NE(std::string::npos, VolumeShadersBody(DVRFragmentShader(2)).find("lightSourceIndex < 2;"));
    EXPECT_EQ("highp vec3 Position3D_f;", VolumeShadersWritten(DVRFragmentShader(1).GetInputs()));
    EXPECT_EQ("highp vec2 TextureCoords2D_f;", VolumeShadersWritten(CalculateThicknessFragmentShader().GetInputs()));
}

TEST_F(VolumeShadersTest, WrongLightCountLoadsNothingInDVRAndAllOwnUniformsFirstWhenBlended)
{
    std::string const message = "i_lighting has a different number of lights than expected";
    auto const oneLight = Lights(1);
    auto const dvr = DVRFragmentShader(2).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] {
                  dvr->Push({0, 1, 2, 3, Matrix<float>(), Matrix<float>(), 0.1f, 0.5f, true, *oneLight});
              }));
    // The light count is compared before the first load, so a refused push leaves the uniforms
    // untouched.
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());

    auto const blended = BlendedDVRFragmentShader(2).CreateConfigurator(m_program);
    EXPECT_EQ(message, MessageOf<std::out_of_range>([&] {
                  blended->Push({0, 1, 2, 3, 4, 5, Matrix<float>(), Matrix<float>(), 0.1f, 0.5f, true, *oneLight});
              }));
    Calls const calls = m_gl.TakeCalls();
    // Eleven loads precede the throw: unit 0 for VolumeTexture at 12 comes first, unit 3 for
    // BlendVolume at 16 is the fourth, and the flag true arrives last as 1 at 23. The assertion
    // ends the test on a shorter list, where the indices below would run past the end.
    ASSERT_EQ(11u, calls.size());
    EXPECT_EQ("glUniform1i(12, 0)", calls[0]);
    EXPECT_EQ("glUniform1i(16, 3)", calls[3]);
    EXPECT_EQ("glUniform1i(23, 1)", calls[10]);

    // A pushed configuration loads each value once.
    auto const twoLights = Lights(2);
    DVRFragmentShader::ConfigurationType const right(0, 1, 2, 3, Matrix<float>(), Matrix<float>(), 0.1f, 0.5f, false,
                                                     *twoLights);
    // The configurator that refused one light above must still accept a matching pair.
    dvr->Push(right);
    EXPECT_EQ(2u, m_gl.GetCallsOf("glUniform3fv").size());
    m_gl.ClearCalls();
    dvr->Push(right);
    EXPECT_EQ(Calls{}, m_gl.TakeCalls());
}

} // namespace
