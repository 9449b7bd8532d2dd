/*
 * Compiles and links the blur shaders of GaussianBlurHelper on the fixture's device, for several
 * radii. The vertex source is complete as returned, while the fragment side is a function that the
 * test wraps with a header, an output and a main.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GaussianBlurHelper.h"
#include "vek/gfx/Internal/GLProgram.h"
#include "vek/gfx/Internal/GLShader.h"
#include "vek/gfx/Internal/shaders/GLSLWriter.h"
#include "vek/gfx/ScopedContextUser.h"

#include "CapturedLog.h"
#include "testsupport/gl/EglTestContext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace vek;
using VekGfxTests::CapturedLog;

class GaussianBlurHelperGLTest : public TestGL::EglDeviceTest
{
};

TEST_F(GaussianBlurHelperGLTest, BlurShadersCompileAndLink)
{
    ScopedContextUser const user(mp_device->GetContext());
    // Asks the current context for its version, so the user above has to exist first.
    GLSLVersion const version = GetCurrentGLVersion().GetGLSLVersion();
    // Radius 2 gives 3 taps and radius 8 gives 9, so the sizes of the varying and uniform arrays
    // change between rounds.
    for (int radius : {1, 2, 5, 8}) {
        SCOPED_TRACE(radius);
        std::string const vertexSource = GaussianBlurHelper::GetVertexShaderSource(version, radius);
        std::ostringstream fragmentSource;
        GLSLWriter writer(fragmentSource, version);
        writer.WriteHeader();
        writer.WriteFragmentOutputs();
        // The sample function's text brings its own Taps input and uniforms, which is why the
        // writer isn't asked for fragment inputs here.
        fragmentSource << GaussianBlurHelper::GetGaussianBlurSampleFunctionSource(version, radius)
                       << "void main() { VEK_FRAG_COLOR = GetGaussianBlurSample(); }\n";

        CapturedLog log;
        std::unique_ptr<GLShader> p_vertex = GLShader::CompileFromSource(GL_VERTEX_SHADER, vertexSource);
        std::unique_ptr<GLShader> p_fragment = GLShader::CompileFromSource(GL_FRAGMENT_SHADER, fragmentSource.str());
        ASSERT_NE(nullptr, p_vertex) << vertexSource << log.GetText();
        ASSERT_NE(nullptr, p_fragment) << fragmentSource.str() << log.GetText();
        // These two attributes are the ones the blur's vertex shader reads.
        EXPECT_NE(nullptr, GLProgram::Create(VertexAttribute::Position3D | VertexAttribute::TextureCoords2D,
                                             std::move(p_vertex), std::move(p_fragment)))
            << log.GetText();
    }
}

} // namespace
