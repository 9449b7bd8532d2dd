#include "vek/gfx/EdgeFindingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "SizedTexture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;
using VekGfxTests::SizedTexture;
using Calls = std::vector<std::string>;

constexpr int c_stepLocation = 5;
constexpr int c_thresholdLocation = 6;
constexpr int c_edgeFindingProgramScaleLocation = 7;
constexpr int c_textureLocation = 8;

class EdgeFindingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    EdgeFindingProgramTest()
        : mp_program(m_cache.GetProgram<EdgeFindingProgram>()),
          mp_storage(Texture2D::Create(mp_device, SizePixels(8, 4), SizePixels(8, 4), KnownPixelFormat::RGBA8))
    {
        m_gl.SetUniformLocation("StepSize", c_stepLocation);
        m_gl.SetUniformLocation("EdginessThreshold", c_thresholdLocation);
        m_gl.SetUniformLocation("EdginessScale", c_edgeFindingProgramScaleLocation);
        m_gl.SetUniformLocation("EdgyTexture", c_textureLocation);
        m_gl.ClearCalls();
    }

    std::shared_ptr<ITexture2D> Sized(SizePixels const& i_allocation)
    {
        return std::make_shared<SizedTexture>(mp_storage, i_allocation, i_allocation);
    }

    std::shared_ptr<EdgeFindingProgram> mp_program;
    std::shared_ptr<Texture2D> mp_storage;
};

TEST_F(EdgeFindingProgramTest, OneProgramUnderAFixedSignatureCompiledAtItsFirstRun)
{
    EXPECT_EQ("EdgeFinding", EdgeFindingProgram::GetProgramSignature());
    EXPECT_EQ("EdgeFinding", mp_program->GetSignature());
    EXPECT_EQ(mp_program, m_cache.GetProgram<EdgeFindingProgram>());
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_EQ("ip_device cannot be null",
              MessageOf<std::invalid_argument>([] { EdgeFindingProgram::Create(nullptr); }));

    mp_program->Run(mp_geometry, mp_storage, 1.0f, 0.0f, 0.1f, 0.25f);
    mp_program->Run(mp_geometry, mp_storage, 0.0f, 1.0f, 0.1f, 0.25f);
    EXPECT_EQ(1u, m_gl.CountCalls("glLinkProgram"));
    ASSERT_EQ(2u, mp_geometry->sent.size());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::TextureCoords2D, mp_geometry->sent[0]);
}

TEST_F(EdgeFindingProgramTest, RefusalsComeInOrderBeforeAnythingIsBound)
{
    auto const texture = Sized(SizePixels(8, 4));
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        char const* message;
        std::function<void()> run;
        std::type_info const& type;
    };
    Case const cases[] = {
        {"ip_geometry cannot be null", [&] { mp_program->Run(nullptr, nullptr, 1, 0, 0.5f, 0.5f); },
         typeid(std::invalid_argument)},
        {"ip_input_texture cannot be null", [&] { mp_program->Run(mp_geometry, nullptr, 1, 0, 0.5f, 0.5f); },
         typeid(std::invalid_argument)},
        {"i_threshold must be less than i_max", [&] { mp_program->Run(mp_geometry, texture, 1, 0, 0.5f, 0.5f); },
         typeid(std::logic_error)},
        {"i_threshold must be less than i_max", [&] { mp_program->Run(mp_geometry, texture, 1, 0, 0.6f, 0.5f); },
         typeid(std::logic_error)},
        {"ip_input_texture must have a non-empty allocation size",
         [&] { mp_program->Run(mp_geometry, Sized(SizePixels(0, 4)), 1, 0, 0.1f, 0.25f); },
         typeid(std::invalid_argument)},
        {"ip_input_texture must have a non-empty allocation size",
         [&] { mp_program->Run(mp_geometry, Sized(SizePixels(8, 0)), 1, 0, 0.1f, 0.25f); },
         typeid(std::invalid_argument)},
    };
    for (Case const& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.message << ": nothing thrown";
        } catch (std::logic_error const& error) {
            EXPECT_EQ(c.message, std::string(error.what()));
            EXPECT_EQ(c.type, typeid(error)) << c.message;
        }
    }
    EXPECT_EQ(Calls(), m_gl.GetCalls());
    EXPECT_TRUE(mp_geometry->sent.empty());

    // Neither a NaN threshold nor a NaN maximum is refused; a threshold just below the maximum passes.
    mp_program->Run(mp_geometry, texture, 1, 0, nan, 0.25f);
    mp_program->Run(mp_geometry, texture, 1, 0, 0.1f, nan);
    mp_program->Run(mp_geometry, texture, 1, 0, 0.25f - 1e-6f, 0.25f);
    EXPECT_EQ(3u, mp_geometry->sent.size());
}

TEST_F(EdgeFindingProgramTest, StepsAreInTexelsOfTheAllocationAndTheInputIsOnUnitZero)
{
    auto const texture = Sized(SizePixels(8, 4));
    struct Case
    {
        float x;
        float y;
        float u;
        float v;
    };
    Case const cases[] = {{1.0f, 0.0f, 0.125f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.25f}, {2.0f, 0.0f, 0.25f, 0.0f}};
    for (Case const& c : cases) {
        m_gl.ClearCalls();
        mp_program->Run(mp_geometry, texture, c.x, c.y, 0.1f, 0.25f);
        EXPECT_EQ(Calls{FakeGL::Call("glUniform2f", GLint(c_stepLocation), c.u, c.v)},
                  LoadsOf("glUniform2f", c_stepLocation))
            << c.x << ", " << c.y;
    }
    // The threshold and the scale 1 / (0.25 - 0.1) were loaded at the first run only.
    m_gl.ClearCalls();
    mp_program->Run(mp_geometry, texture, 1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ((Calls{FakeGL::Call("glUniform1f", GLint(c_thresholdLocation), 0.0f),
                     FakeGL::Call("glUniform1f", GLint(c_edgeFindingProgramScaleLocation), 2.0f)}),
              m_gl.GetCallsOf("glUniform1f"));
    EXPECT_EQ(Calls(), LoadsOf("glUniform1i", c_textureLocation)) << "unit 0 was loaded before";
}

TEST_F(EdgeFindingProgramTest, BindingsAreRestoredAlsoWhenTheRunThrows)
{
    ContextState const& state = *mp_device->GetContextState();
    TextureBindingParameters const unit0 = state.TextureBindings[0].Top();
    unsigned int const program = state.Program.Top();
    m_gl.SetLinkResult(false, "no");
    EXPECT_EQ("program compilation or linking failed",
              MessageOf<std::runtime_error>([&] { mp_program->Run(mp_geometry, mp_storage, 1, 0, 0.1f, 0.25f); }));
    EXPECT_EQ(unit0, state.TextureBindings[0].Top());
    EXPECT_EQ(0u, state.TextureBindings[0].GetDepth());
    EXPECT_EQ(program, state.Program.Top());
    EXPECT_TRUE(mp_geometry->sent.empty());

    m_gl.SetLinkResult(true, "");
    mp_program->Run(mp_geometry, mp_storage, 1, 0, 0.1f, 0.25f);
    EXPECT_EQ(unit0, state.TextureBindings[0].Top());
    EXPECT_EQ(program, state.Program.Top());
    EXPECT_EQ(1u, mp_geometry->sent.size());
}

} // namespace
