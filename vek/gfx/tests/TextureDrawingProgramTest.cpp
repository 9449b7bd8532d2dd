/*
 * Checks the GL calls TextureDrawingProgram makes, using a fake GL and a geometry buffer that
 * records the attributes it is sent. The program comes from the fixture's cache and compiles
 * lazily in its first successful Run, so the tests clear the recorded calls after creating their
 * textures and then count what Run adds. Run checks the texture before it binds anything and the
 * geometry only afterwards, which is why the null tests differ in what they verify.
 */
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

class TextureDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    TextureDrawingProgramTest() : mp_program(m_cache.GetProgram<TextureDrawingProgram>())
    {
        // Must be in place before the first run, when the program is compiled. The number 5 is
        // what TakeFlagLoads later uses to recognise this uniform.
        m_gl.SetUniformLocation("SourceTextureIsGrayscale", 5);
    }

    std::shared_ptr<Texture2D> Texture(KnownPixelFormat i_format)
    {
        return Texture2D::Create(mp_device, SizePixels(2, 2), SizePixels(2, 2), i_format);
    }

    // The loads of the grey-scale flag so far, forgetting every call.
    Calls TakeFlagLoads()
    {
        // Because the recorded calls are taken away, each check sees only the loads since the
        // previous one.
        Calls loads;
        for (std::string const& call : m_gl.TakeCalls())
            if (call.rfind("glUniform1i(5,", 0) == 0)
                loads.push_back(call);
        return loads;
    }

    std::shared_ptr<TextureDrawingProgram> mp_program;
};

TEST_F(TextureDrawingProgramTest, CacheHoldsOneProgramThatCompilesAtItsFirstRun)
{
    EXPECT_EQ("Texture", TextureDrawingProgram::GetProgramSignature());
    EXPECT_EQ("Texture", mp_program->GetSignature());
    EXPECT_EQ(mp_program, m_cache.GetProgram<TextureDrawingProgram>());
    auto const texture = Texture(KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    // Creating a program, even outside the cache, makes no GL call; the cost falls on the first
    // run.
    auto const unused = TextureDrawingProgram::Create(mp_device);
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    auto const geometry = std::make_shared<VekGfxTests::CountedGeometryBuffer>();
    mp_program->Run(geometry, texture);
    // Only the fragment stage has values to push: the sampler's unit and the grey-scale flag.
    Calls loads;
    for (std::string const& call : m_gl.GetCalls())
        if (call.rfind("glUniform", 0) == 0)
            loads.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ((Calls{"glUniform1i", "glUniform1i"}), loads);
    mp_program->Run(geometry, texture);
    // Counted over both runs: one vertex and one fragment shader, linked once. The second run
    // compiles nothing.
    EXPECT_EQ(2u, m_gl.CountCalls("glCompileShader"));
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    // One entry per run, each asking for positions and texture coordinates.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(2, VertexAttribute::Position3D | VertexAttribute::TextureCoords2D),
              geometry->sent);
}

TEST_F(TextureDrawingProgramTest, NullArgumentsAreReportedTextureFirstAndUndone)
{
    auto const texture = Texture(KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    // With both arguments null, the message about the texture shows which check comes first.
    EXPECT_EQ("ip_texture cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(nullptr, nullptr); }));
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    ContextState const& state = *mp_device->GetContextState();
    TextureBindingParameters const before = state.TextureBindings[0].Top();
    unsigned int const program = state.Program.Top();
    EXPECT_EQ("ip_geometry cannot be null",
              MessageOf<std::invalid_argument>([&] { mp_program->Run(nullptr, texture); }));
    EXPECT_EQ(before, state.TextureBindings[0].Top());
    // A depth of 0 means that no binding pushed during the failed run is left on the unit.
    EXPECT_EQ(0u, state.TextureBindings[0].GetDepth());
    EXPECT_EQ(program, state.Program.Top());
    // The geometry was refused before compiling, so the program is still in its initial state.
    EXPECT_EQ(0u, m_gl.CountCalls("glCompileShader"));

    // A valid run afterwards compiles.
    mp_program->Run(std::make_shared<VekGfxTests::CountedGeometryBuffer>(), texture);
    EXPECT_EQ(2u, m_gl.CountCalls("glCompileShader"));
}

TEST_F(TextureDrawingProgramTest, GrayscaleFlagLoadsOnlyWhenItChanges)
{
    auto const geometry = std::make_shared<VekGfxTests::CountedGeometryBuffer>();
    auto const grey = Texture(KnownPixelFormat::Grayscale8);
    auto const red = Texture(KnownPixelFormat::R8);
    auto const rgba = Texture(KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    mp_program->Run(geometry, grey);
    // The first run has no earlier value to compare with and loads the flag.
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1i", 5, 1)}), TakeFlagLoads());
    mp_program->Run(geometry, grey);
    EXPECT_EQ(Calls(), TakeFlagLoads());
    mp_program->Run(geometry, rgba);
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1i", 5, 0)}), TakeFlagLoads());
    // The 8-bit red format is stored like grey but not expanded.
    mp_program->Run(geometry, red);
    // The flag is already 0 from the RGBA8 run, so nothing is loaded. Had red come straight after
    // grey, a load of 0 would be expected, so the order of the runs matters.
    EXPECT_EQ(Calls(), TakeFlagLoads());
}

} // namespace
