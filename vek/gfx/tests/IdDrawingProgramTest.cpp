/*
 * Checks IdDrawingProgram by the GL calls it makes and the geometry it sends: when it compiles
 * shaders, when it loads uniforms, and which arguments throw before either is touched. The fixture
 * takes the program from a cache, and the tests clear the recorded calls between steps so that
 * later counts start anew. The coding tests at the end need no fixture: they check the static
 * conversions, where red holds the id and green, blue and alpha hold the depth, lowest byte first.
 */
#include "vek/gfx/IdDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;
using Calls = std::vector<std::string>;
using RgbaPixel = Pixel<KnownPixelFormat::RGBA8>;

class IdDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    IdDrawingProgramTest() : mp_program(m_cache.GetProgram<IdDrawingProgram>()) {}

    std::shared_ptr<IdDrawingProgram> mp_program;
};

TEST_F(IdDrawingProgramTest, EachOverloadCompilesItsOwnVariantAtItsFirstValidRun)
{
    EXPECT_EQ("Id", mp_program->GetSignature());
    EXPECT_EQ(mp_program, m_cache.GetProgram<IdDrawingProgram>());
    // Getting the program from the cache makes no GL call; compiling waits for the first run.
    EXPECT_EQ(Calls(), m_gl.GetCalls());

    Plane<float> const plane(1.0f, 0.0f, 0.0f, 0.0f);
    std::vector<std::function<void(std::shared_ptr<IGeometryBuffer>)>> const overloads = {
        [&](std::shared_ptr<IGeometryBuffer> ip_geometry) { mp_program->Run(ip_geometry, 4); },
        [&](std::shared_ptr<IGeometryBuffer> ip_geometry) { mp_program->Run(ip_geometry, plane, 4); },
        [&](std::shared_ptr<IGeometryBuffer> ip_geometry) { mp_program->Run(ip_geometry, Matrix<float>(), 4); },
        [&](std::shared_ptr<IGeometryBuffer> ip_geometry) { mp_program->Run(ip_geometry, plane, Matrix<float>(), 4); },
    };
    // Counts the compiled shaders expected since the last ClearCalls, so it goes back to 0
    // together with the recorded calls.
    std::size_t compiled = 0;
    for (std::size_t i = 0; i < overloads.size(); ++i) {
        // A null geometry throws before the variant is compiled, so the count must not have moved
        // yet.
        EXPECT_EQ("ip_geometry cannot be null", MessageOf<std::invalid_argument>([&] { overloads[i](nullptr); }));
        EXPECT_EQ(compiled, m_gl.CountCalls("glCompileShader")) << i;
        overloads[i](mp_geometry);
        // Each variant compiles two shaders, and an overload that shared a variant with an earlier
        // one would add none.
        compiled += 2;
        EXPECT_EQ(compiled, m_gl.CountCalls("glCompileShader")) << i;

        // Equal values load no uniform again.
        m_gl.ClearCalls();
        overloads[i](mp_geometry);
        // rfind with position 0 returns 0 only if the call starts with "glUniform".
        for (std::string const& call : m_gl.GetCalls())
            EXPECT_NE(0u, call.rfind("glUniform", 0)) << i << ": " << call;
        m_gl.ClearCalls();
        compiled = 0;
    }
    // Four overloads ran twice each with valid geometry, which makes 8; the null runs sent
    // nothing.
    EXPECT_EQ(std::vector<Flags<VertexAttribute>>(8, VertexAttribute::Position3D), mp_geometry->sent);
}

TEST_F(IdDrawingProgramTest, IdsOutsideAByteThrowBeforeAnythingElse)
{
    mp_program->Run(mp_geometry, 0);
    mp_program->Run(mp_geometry, 255);
    EXPECT_EQ(2u, mp_geometry->sent.size());
    m_gl.ClearCalls();
    // Cut down to a byte, 256 would become 0, -1 would become 255 and 300 would become 44, each
    // the id of some other object.
    for (int const id : {256, -1, 300}) {
        EXPECT_EQ("i_object_id must be between 0 and 255",
                  MessageOf<std::out_of_range>([&] { mp_program->Run(mp_geometry, id); }));
        EXPECT_EQ("i_object_id must be between 0 and 255", MessageOf<std::out_of_range>([&] {
                      mp_program->Run(mp_geometry, Plane<float>(0.0f, 0.0f, 1.0f, 0.0f), Matrix<float>(), id);
                  }));
    }
    // Both arguments are wrong here, and the message shows that the id is checked before the
    // geometry.
    EXPECT_EQ("i_object_id must be between 0 and 255",
              MessageOf<std::out_of_range>([&] { mp_program->Run(nullptr, 300); }));
    EXPECT_EQ(2u, mp_geometry->sent.size());
    EXPECT_EQ(Calls(), m_gl.GetCalls());
}

TEST(IdDrawingProgramCodingTest, PixelsDecodeToIdAndDepth)
{
    struct Case
    {
        RgbaPixel pixel;
        int id;
        float depth;
    };
    // The last case gives 86 + 13312 + 1179648 = 1193046, which over 16777215 is about 0.071; its
    // unequal bytes reveal a wrong byte order.
    Case const cases[] = {
        {{0, 255, 255, 255}, 0, 1.0f},
        {{9, 0, 0, 0}, 9, 0.0f},
        {{7, 86, 52, 18}, 7, float(86 + 52 * 256 + 18 * 65536) / 16777215.0f},
    };
    for (Case const& item : cases) {
        EXPECT_EQ(item.id, IdDrawingProgram::GetId(item.pixel));
        EXPECT_EQ(item.depth, IdDrawingProgram::GetDepth(item.pixel)) << item.id;
    }
}

TEST(IdDrawingProgramCodingTest, ClearColourHoldsTheIdAtFullDepth)
{
    // Red is id / 255, and the other channels at 1 are the largest depth, so a cleared pixel lies
    // behind whatever is drawn nearer.
    EXPECT_EQ(Color(0.0f, 1.0f, 1.0f, 1.0f), IdDrawingProgram::GetColorForId(0));
    EXPECT_EQ(Color(1.0f, 1.0f, 1.0f, 1.0f), IdDrawingProgram::GetColorForId(255));
    EXPECT_EQ("i_id must be between 0 and 255",
              MessageOf<std::out_of_range>([] { IdDrawingProgram::GetColorForId(256); }));
}

} // namespace
