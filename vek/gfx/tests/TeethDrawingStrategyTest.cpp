/*
 * Checks argument refusal, program lookup and buffer sizing of the teeth strategy by reading the
 * calls recorded by a fake GL device. Each test collects teeth with AddTeeth and then calls Draw,
 * which uses them up and creates what it needs only at that point. The call log is shared by all
 * steps of a test, so it is cleared just before the step that is to be measured.
 */
#include "vek/gfx/TeethDrawingStrategy.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/ToothMaterialDrawingProgram.h"

#include "BoxTriangleSource.h"
#include "FakePassTest.h"
#include "MessageOf.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

// A strategy with one light on a FakeGL device whose target, a named frame buffer, is pushed.
class TeethDrawingStrategyTest : public VekGfxTests::FakePassTest
{
protected:
    // The strategy is built from mp_lighting, which therefore has to be declared, and so
    // initialised, before it.
    TeethDrawingStrategyTest() : mp_lighting(VekGfxTests::Lights(1)), m_strategy(mp_context, mp_lighting)
    {
        PushTarget(SizePixels(100, 80), KnownPixelFormat::None);
        m_gl.ClearCalls();
    }

    // Loading the buffer can itself make GL calls, so a test that examines the log builds its
    // tooth before clearing it.
    WorldSpaceGeometry Tooth(Matrix<float> const& i_world = Matrix<float>())
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(
            VekGfxTests::BoxTriangleSource(Point<float, 3>(-1.0f, -1.0f, -1.0f), Point<float, 3>(1.0f, 1.0f, 1.0f)),
            VertexAttribute::Position3D | VertexAttribute::Normal);
        return WorldSpaceGeometry(buffer, i_world, nullptr);
    }

    // Only looks in the cache and creates nothing, so asking does not change the answer of a later
    // check.
    bool HasToothProgramFor(std::size_t i_lights) const
    {
        return mp_context->GetResources()->GetProgramCache().GetCachedProgramBySignature(
                   ToothMaterialDrawingProgram::GetProgramSignature(i_lights)) != nullptr;
    }

    // Shared with the strategy, so that a light added here reaches it without another call.
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    TeethDrawingStrategy m_strategy;
};

TEST_F(TeethDrawingStrategyTest, RefusesNullArgumentsAndDrawsNothingWithoutTeeth)
{
    EXPECT_EQ("ip_context cannot be null",
              MessageOf<std::invalid_argument>([] { TeethDrawingStrategy(nullptr, nullptr); }));
    EXPECT_EQ("ip_lighting cannot be null",
              MessageOf<std::invalid_argument>([&] { TeethDrawingStrategy(mp_context, nullptr); }));
    WorldSpaceGeometry const tooth = Tooth();
    m_gl.ClearCalls();
    EXPECT_EQ("ip_material cannot be null",
              MessageOf<std::invalid_argument>([&] { m_strategy.AddTeeth(tooth, nullptr); }));

    // The refused tooth must not have been kept: with nothing to draw there is no GL call at all,
    // and the thickness texture does not exist yet.
    m_strategy.Draw();
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(nullptr, m_strategy.GetThicknessTexture());
}

TEST_F(TeethDrawingStrategyTest, WorldIsTheLastToothsAndALightingChangeFetchesItsProgramAtTheNextDraw)
{
    Matrix<float> const last = Matrix<float>::Translate(0.0f, 0.0f, 2.0f);
    m_strategy.AddTeeth(Tooth(Matrix<float>::Translate(3.0f, 0.0f, 0.0f)), ToothMaterialDescription::Create());
    m_strategy.AddTeeth(Tooth(last), ToothMaterialDescription::Create());
    m_strategy.Draw();
    EXPECT_EQ(last, mp_device->GetWorld());
    EXPECT_TRUE(HasToothProgramFor(1));

    // The count goes from one light to two. The change alone fetches no program; the next Draw
    // that has a tooth does.
    mp_lighting->AddLightsource(DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(HasToothProgramFor(2));
    m_strategy.AddTeeth(Tooth(), ToothMaterialDescription::Create());
    m_strategy.Draw();
    EXPECT_TRUE(HasToothProgramFor(2));
    EXPECT_EQ(Matrix<float>(), mp_device->GetWorld());
}

TEST_F(TeethDrawingStrategyTest, BuffersGrowInWhole64PixelStepsAndAreResizedInPlace)
{
    // Expected results for one target width; the height is 50 throughout and is allocated as 64.
    struct Case
    {
        unsigned long width;
        std::size_t textureAllocations;
        std::string allocatedWidth;
        std::size_t frameBuffers;
    };
    // Three textures and the render buffer; 100 and 120 share the allocation 128.
    std::vector<Case> const cases{{100, 3, "128", 3}, {120, 0, "", 0}, {130, 3, "192", 0}, {64, 3, "64", 0}};
    WorldSpaceGeometry const tooth = Tooth();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.width);
        // The target is popped directly here, so the fixture's count of pushed targets is lowered
        // by hand to stay in step.
        mp_device->FrameBuffers.Pop();
        --m_pushedTargets;
        PushTarget(SizePixels(c.width, 50), KnownPixelFormat::None);
        m_gl.ClearCalls();
        m_strategy.AddTeeth(tooth, ToothMaterialDescription::Create());
        m_strategy.Draw();
        std::vector<std::string> const textures = m_gl.GetCallsOf("glTexImage2D");
        std::size_t ofWidth = 0;
        // Looks for width and height side by side in the recorded arguments, such as ", 128, 64,
        // ". Comparing this count with the total shows that no texture got another size.
        for (std::string const& call : textures)
            ofWidth += call.find(", " + c.allocatedWidth + ", 64, ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(c.textureAllocations, textures.size());
        EXPECT_EQ(c.textureAllocations, ofWidth);
        // One render buffer goes with three textures, so 3 gives 1 and 0 gives 0.
        EXPECT_EQ(c.textureAllocations / 3, m_gl.CountCalls("glRenderbufferStorage"));
        EXPECT_EQ(c.frameBuffers, m_gl.CountCalls("glGenFramebuffers"));
        // The working size remains the target's own, 100 by 50 in the first case, although 128 by
        // 64 is allocated.
        EXPECT_EQ(SizePixels(c.width, 50), m_strategy.GetThicknessTexture()->GetWorkingSize());
    }
}

} // namespace
