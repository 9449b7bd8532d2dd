/*
 * Checks the argument checks, uniform loads and state handling of CalculateThicknessProgram
 * against a fake GL that records calls. The program comes from the cache of the fixture, and a
 * frame buffer must be pushed before a run can succeed, since its size is compared with the
 * working size of the depth texture. The tests clear the recorded calls after their set-up where
 * they look at what a run alone sent.
 */
#include "vek/gfx/CalculateThicknessProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "testsupport/gl/FakeGL.h"
#include "testsupport/gl/NamedFrameBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeGL;
using TestGL::NamedFrameBuffer;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;

// The two locations differ, so that a load recorded for the scale cannot be taken for one of the
// offset.
constexpr int c_scaleLocation = 11;
constexpr int c_offsetLocation = 12;

// Fails in the middle of Run, at the point where the geometry is sent, to test what is left behind
// when an exception passes through.
class ThrowingGeometryBuffer : public VekGfxTests::StubGeometryBuffer
{
protected:
    void Send(Flags<VertexAttribute>) const override { throw std::runtime_error("draw failed"); }
};

class CalculateThicknessProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    CalculateThicknessProgramTest() : mp_program(m_cache.GetProgram<CalculateThicknessProgram>())
    {
        // The program was already taken from the cache in the initializer list, so the loads
        // expected at these locations rely on the names being looked up later than that.
        m_gl.SetUniformLocation("TextureCoords2DScale", c_scaleLocation);
        m_gl.SetUniformLocation("TextureCoords2DOffset", c_offsetLocation);
    }

    ~CalculateThicknessProgramTest() override
    {
        // Tests may leave their frame buffers pushed. The stack is emptied here, while the device
        // held by the base class still exists.
        while (mp_device->FrameBuffers.GetDepth() != 0)
            mp_device->FrameBuffers.Pop();
    }

    void PushFrameBuffer(SizePixels const& i_working)
    {
        mp_device->FrameBuffers.Push(std::make_shared<NamedFrameBuffer>(3, i_working));
    }

    std::shared_ptr<Texture2D> Depth(SizePixels const& i_working, SizePixels const& i_allocation)
    {
        // The working size is the part in use, the allocation is the whole texture. Run checks the
        // first and scales its texture coordinates by the ratio of the two.
        return Texture2D::Create(mp_device, i_working, i_allocation, KnownPixelFormat::Depth24Stencil8);
    }

    std::shared_ptr<CalculateThicknessProgram> mp_program;
};

TEST_F(CalculateThicknessProgramTest, RefusalsComeInOrderBeforeAnyGLCall)
{
    EXPECT_EQ("CalculateThickness", mp_program->GetSignature());
    // A second request to the cache must return the same object, not an equal one.
    EXPECT_EQ(mp_program, m_cache.GetProgram<CalculateThicknessProgram>());
    Plane<float> const plane(0.0f, 0.0f, 1.0f, 0.0f);
    auto const texture = Depth(SizePixels(20, 10), SizePixels(32, 16));
    float const nan = std::numeric_limits<float>::quiet_NaN();
    std::shared_ptr<IGeometryBuffer> const geometry = mp_geometry;

    struct Case
    {
        char const* name;
        SizePixels frameBuffer;
        bool pushFrameBuffer;
        std::shared_ptr<IGeometryBuffer> geometry;
        std::shared_ptr<Texture2D> texture;
        float falloff;
        std::string expected;
    };
    // Several rows break more than one rule, and the message shows which check comes first:
    // geometry, then texture, then size, then falloff. "null texture" also has a falloff of -1,
    // and "nothing pushed" a falloff of 0, yet neither complains about the falloff. The NaN row
    // needs a check of the form !(falloff > 0), because falloff <= 0 is false for NaN.
    std::vector<Case> const cases{
        {"both null", SizePixels(20, 10), true, nullptr, nullptr, 5.0f, "ip_geometry cannot be null"},
        {"null texture", SizePixels(20, 10), true, geometry, nullptr, -1.0f, "ip_backface_depth cannot be null"},
        {"nothing pushed", SizePixels(), false, geometry, texture, 0.0f,
         "ip_backface_depth working size does not match framebuffer size"},
        {"sizes differ", SizePixels(20, 11), true, geometry, texture, 0.0f,
         "ip_backface_depth working size does not match framebuffer size"},
        {"full against empty", SizePixels(20, 0), true, geometry, texture, 5.0f,
         "ip_backface_depth working size does not match framebuffer size"},
        {"zero falloff", SizePixels(20, 10), true, geometry, texture, 0.0f, "i_falloff must be > 0"},
        {"negative falloff", SizePixels(20, 10), true, geometry, texture, -5.0f, "i_falloff must be > 0"},
        {"NaN falloff", SizePixels(20, 10), true, geometry, texture, nan, "i_falloff must be > 0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pushFrameBuffer)
            PushFrameBuffer(c.frameBuffer);
        // Cleared after the push, so that only calls made by the four runs count below.
        m_gl.ClearCalls();
        std::vector<std::function<void()>> const runs{
            [&] { mp_program->Run(c.geometry, Matrix<float>(), Matrix<float>(), c.texture, c.falloff); },
            [&] { mp_program->Run(c.geometry, plane, Matrix<float>(), Matrix<float>(), c.texture, c.falloff); },
            [&] { mp_program->Run(c.geometry, c.texture, c.falloff); },
            [&] { mp_program->Run(c.geometry, plane, c.texture, c.falloff); },
        };
        for (auto const& run : runs) {
            // A size mismatch is reported as std::out_of_range, the other refusals as
            // std::invalid_argument. The expected text decides which type to catch.
            std::string const message = c.expected.find("working size") != std::string::npos
                                            ? MessageOf<std::out_of_range>(run)
                                            : MessageOf<std::invalid_argument>(run);
            EXPECT_EQ(c.expected, message);
        }
        EXPECT_EQ(Calls(), m_gl.GetCalls());
        if (c.pushFrameBuffer)
            mp_device->FrameBuffers.Pop();
    }

    // One valid run after all the refusals. A single entry in sent proves both that this run asks
    // for positions only and that no refused run reached the geometry.
    PushFrameBuffer(SizePixels(20, 10));
    mp_program->Run(mp_geometry, texture, 5.0f);
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(1, VertexAttribute::Position3D), mp_geometry->sent);
}

TEST_F(CalculateThicknessProgramTest, TextureCoordinatesMapTheViewportOntoTheUsedPart)
{
    PushFrameBuffer(SizePixels(300, 200));
    auto const texture = Depth(SizePixels(300, 200), SizePixels(512, 256));
    m_gl.ClearCalls();
    mp_program->Run(mp_geometry, Matrix<float>(), Matrix<float>(), texture, 5.0f);
    // The used part is 300 / 512 = 0.5859375 wide and 200 / 256 = 0.78125 high. Half of each
    // serves as both scale and offset, so clip coordinate -1 maps to 0 and +1 to the end of the
    // used part. These values are exact in float, which allows comparing the calls as text.
    EXPECT_EQ(Calls{FakeGL::Call("glUniform2f", GLint(c_scaleLocation), 0.29296875f, 0.390625f)},
              LoadsOf("glUniform2f", c_scaleLocation));
    EXPECT_EQ(Calls{FakeGL::Call("glUniform2f", GLint(c_offsetLocation), 0.29296875f, 0.390625f)},
              LoadsOf("glUniform2f", c_offsetLocation));
}

TEST_F(CalculateThicknessProgramTest, UnitZeroIsRestoredAfterADrawThatThrew)
{
    PushFrameBuffer(SizePixels(4, 4));
    auto const texture = Depth(SizePixels(4, 4), SizePixels(4, 4));
    ContextState const& state = *mp_device->GetContextState();
    // Both bindings are noted before the run, as the state that has to be found again after the
    // exception.
    TextureBindingParameters const unit0 = state.TextureBindings[0].Top();
    unsigned int const program = state.Program.Top();
    EXPECT_EQ("draw failed", MessageOf<std::runtime_error>(
                                 [&] { mp_program->Run(std::make_shared<ThrowingGeometryBuffer>(), texture, 5.0f); }));
    EXPECT_EQ(unit0, state.TextureBindings[0].Top());
    // A depth of zero shows that the binding pushed for the draw was popped, not just covered by
    // an equal one.
    EXPECT_EQ(0u, state.TextureBindings[0].GetDepth());
    EXPECT_EQ(program, state.Program.Top());
}

} // namespace
