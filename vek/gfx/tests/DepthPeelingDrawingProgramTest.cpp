/*
 * Runs the depth peeling program against a fake GL that records calls, so results are judged by
 * the call log and not by pixels. The fixture takes the program from the cache; each test creates
 * a texture through the device, clears the log and then runs the program. The runs show which
 * argument is rejected first, when the depth mapping matrix is loaded again and how often the
 * comparison parameters of a texture are written.
 */
#include "vek/gfx/DepthPeelingDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

class DepthPeelingDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    DepthPeelingDrawingProgramTest() : mp_program(m_cache.GetProgram<DepthPeelingDrawingProgram>())
    {
        // The size test counts matrix loads at location 9, so the two numbers must stay the same.
        m_gl.SetUniformLocation("ScreenToPrevLayerDepthTexture", 9);
    }

    std::shared_ptr<Texture2D> Depth(SizePixels const& i_working, SizePixels const& i_allocation,
                                     KnownPixelFormat i_format = KnownPixelFormat::Depth24Stencil8)
    {
        return Texture2D::Create(mp_device, i_working, i_allocation, i_format);
    }

    std::shared_ptr<DepthPeelingDrawingProgram> mp_program;
};

TEST_F(DepthPeelingDrawingProgramTest, TextureIsCheckedBeforeTheGeometry)
{
    EXPECT_EQ("DepthPeeling", mp_program->GetSignature());
    EXPECT_EQ(mp_program, m_cache.GetProgram<DepthPeelingDrawingProgram>());
    // The size is valid, so only the format can get this texture rejected.
    auto const color = Depth(SizePixels(4, 4), SizePixels(4, 4), KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    // Both arguments are null and the message names the texture, which proves that it is checked
    // before the geometry.
    EXPECT_EQ("ip_prev_layer_depth cannot be null",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(nullptr, nullptr); }));
    EXPECT_EQ("ip_prev_layer_depth cannot be null",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(nullptr, Matrix<float>(), nullptr); }));
    EXPECT_EQ("ip_prev_layer_depth is not a depth texture",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(mp_geometry, color); }));
    EXPECT_EQ("ip_prev_layer_depth is not a depth texture", MessageOf<std::invalid_argument>([&] {
                  mp_program->Run(mp_geometry, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), Matrix<float>(), color);
              }));
    // The log was cleared after the colour texture was created, so an empty log means that none of
    // the four rejected runs reached GL.
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    for (KnownPixelFormat const format :
         {KnownPixelFormat::Depth16, KnownPixelFormat::Depth32, KnownPixelFormat::Depth24Stencil8})
        mp_program->Run(mp_geometry, Depth(SizePixels(4, 4), SizePixels(4, 4), format));
    // Three accepted formats give three sends, each asking for positions alone.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(3, VertexAttribute::Position3D), mp_geometry->sent);
}

TEST_F(DepthPeelingDrawingProgramTest, DepthMappingLoadsWhenTheSizesChange)
{
    // Both textures share the 128 by 64 allocation, so the second load below cannot come from a
    // changed allocation.
    auto const texture = Depth(SizePixels(100, 50), SizePixels(128, 64));
    auto const resized = Depth(SizePixels(64, 64), SizePixels(128, 64));
    m_gl.ClearCalls();
    mp_program->Run(mp_geometry, Matrix<float>(), texture);
    mp_program->Run(mp_geometry, Matrix<float>(), texture);
    EXPECT_EQ(1u, LoadsAt("glUniformMatrix4fv", 9));
    mp_program->Run(mp_geometry, Matrix<float>(), resized);
    EXPECT_EQ(2u, LoadsAt("glUniformMatrix4fv", 9));
    // Only the transformed unclipped variant was compiled.
    EXPECT_EQ(2u, m_gl.CountCalls("glCompileShader"));
}

TEST_F(DepthPeelingDrawingProgramTest, ComparisonIsWrittenOnceAndOutlivesAFailedRun)
{
    auto const texture = Depth(SizePixels(4, 4), SizePixels(4, 4));
    m_gl.ClearCalls();
    mp_program->Run(mp_geometry, texture);
    // With GL_GREATER a lookup passes where the reference value is greater than the stored depth.
    EXPECT_EQ((Calls{FakeGL::Call("glTexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_COMPARE_MODE),
                                  GLint(GL_COMPARE_REF_TO_TEXTURE)),
                     FakeGL::Call("glTexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_COMPARE_FUNC),
                                  GLint(GL_GREATER))}),
              m_gl.GetCallsOf("glTexParameteri"));
    ContextState const& state = *mp_device->GetContextState();
    TextureBindingParameters const unit0 = state.TextureBindings[0].Top();
    unsigned int const program = state.Program.Top();
    m_gl.ClearCalls();

    // The texture is valid here, so the run gets past the texture check and fails on the geometry.
    EXPECT_EQ("ip_geometry cannot be null",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(nullptr, texture); }));
    // A failed run must put back the binding and the program it found; a state left pushed would
    // show as a depth above 0.
    EXPECT_EQ(unit0, state.TextureBindings[0].Top());
    EXPECT_EQ(0u, state.TextureBindings[0].GetDepth());
    EXPECT_EQ(program, state.Program.Top());
    mp_program->Run(mp_geometry, texture);
    mp_program->Run(mp_geometry, Plane<float>(1.0f, 0.0f, 0.0f, 0.0f), texture);
    // The texture still compares, so no run wrote its comparison parameters again.
    EXPECT_EQ(0u, m_gl.CountCalls("glTexParameteri"));
}

} // namespace
