#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/TeethDrawingStrategy.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"

#include "BoxTriangleSource.h"
#include "PassStateSnapshot.h"
#include "PassTargetGLTest.h"
#include "TestLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::Rgba;

constexpr unsigned long c_teethDrawingStrategyGLSize = 64;

// Draws through a real buffer, failing at the draw with the given index.
class FailingGeometryBuffer : public IGeometryBuffer
{
public:
    FailingGeometryBuffer(std::shared_ptr<IGeometryBuffer> ip_inner, int i_failing_draw)
        : mp_inner(std::move(ip_inner)), m_failingDraw(i_failing_draw)
    {
    }
    std::shared_ptr<Device> GetDevice() const override { return mp_inner->GetDevice(); }
    GeometryType GetGeometryType() const override { return mp_inner->GetGeometryType(); }
    void Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes) override
    {
        mp_inner->Load(i_source, i_attributes);
    }
    std::size_t GetPrimitiveCount() const override { return mp_inner->GetPrimitiveCount(); }
    VertexFormat const& GetVertexFormat() const override { return mp_inner->GetVertexFormat(); }
    Rect<float, 3> GetBounds() const override { return mp_inner->GetBounds(); }
    int GetDraws() const { return m_draws; }

protected:
    void Send(Flags<VertexAttribute> i_attributes) const override
    {
        if (m_draws++ == m_failingDraw)
            throw std::runtime_error("draw failed");
        IGeometryBuffer::Send(*mp_inner, i_attributes);
    }

private:
    std::shared_ptr<IGeometryBuffer> mp_inner;
    int m_failingDraw;
    mutable int m_draws = 0;
};

// A 64 × 64 RGBA8 target with depth and stencil, pushed, under an orthographic camera looking down -z that
// sees view depths from -10 to 10; slabs cover [-0.5, 0.5]² (pixels 16 to 47 on both axes).
class TeethDrawingStrategyGLTest : public VekGfxTests::PassTargetGLTest
{
protected:
    TeethDrawingStrategyGLTest() : PassTargetGLTest(c_teethDrawingStrategyGLSize) {}

    void SetUp() override
    {
        PassTargetGLTest::SetUp();
        mp_strategy = std::make_unique<TeethDrawingStrategy>(mp_context, VekGfxTests::Lights(1));
        mp_device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -0.1f));
    }
    void TearDown() override
    {
        mp_strategy.reset();
        PassTargetGLTest::TearDown();
    }

    std::shared_ptr<IGeometryBuffer> Slab(float i_thickness)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(VekGfxTests::BoxTriangleSource(Point<float, 3>(-0.5f, -0.5f, -0.5f * i_thickness),
                                                    Point<float, 3>(0.5f, 0.5f, 0.5f * i_thickness)),
                     VertexAttribute::Position3D | VertexAttribute::Normal);
        return buffer;
    }

    // One frame over a cleared target; the target read back, bottom row first.
    std::vector<Rgba> Frame(std::vector<WorldSpaceGeometry> const& i_teeth)
    {
        mp_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0, 0);
        for (WorldSpaceGeometry const& tooth : i_teeth)
            mp_strategy->AddTeeth(tooth, ToothMaterialDescription::Create());
        mp_strategy->Draw();
        mp_state->Commit();
        return Read();
    }

    // The thickness map of the last frame, read through a frame buffer of its own.
    std::vector<Rgba> Thickness()
    {
        auto const reader = FrameBuffer::Create(mp_device);
        reader->SetColorAttachment(mp_strategy->GetThicknessTexture());
        mp_device->FrameBuffers.Push(reader);
        mp_state->Commit();
        std::vector<Rgba> const pixels = Read();
        mp_device->FrameBuffers.Pop();
        return pixels;
    }

    std::unique_ptr<TeethDrawingStrategy> mp_strategy;
};

TEST_F(TeethDrawingStrategyGLTest, ThicknessIsTheClampedDepthOverFiveInsideAndZeroWhereNoToothIs)
{
    for (float const d : {1.0f, 2.5f, 5.0f, 7.0f}) {
        SCOPED_TRACE(d);
        Frame({WorldSpaceGeometry(Slab(d), Matrix<float>(), nullptr)});
        std::vector<Rgba> const thickness = Thickness();
        float const expected = 255.0f * std::min(d / 5.0f, 1.0f);
        // More than the blur radius of 5 pixels from the outline.
        for (unsigned long y = 22; y < 42; ++y)
            for (unsigned long x = 22; x < 42; ++x)
                EXPECT_NEAR(expected, At(thickness, x, y)[0], 3.0f) << x << ", " << y;
        for (unsigned long y = 0; y < c_teethDrawingStrategyGLSize; ++y)
            for (unsigned long x = 0; x < c_teethDrawingStrategyGLSize; ++x)
                if (x < 16 || x >= 48 || y < 16 || y >= 48) {
                    EXPECT_EQ(0, At(thickness, x, y)[0]) << x << ", " << y;
                }
    }
}

TEST_F(TeethDrawingStrategyGLTest, AToothsFirstClipPlaneClipsAllThreeGeometryPasses)
{
    // Keeping x < 0 clips the thickness and the tooth itself on the right.
    auto const left = std::make_shared<UserClipPlanes>();
    left->Add(Plane<float>(Vector<float, 3>(-1.0f, 0.0f, 0.0f), Point<float, 3>(0.0f, 0.0f, 0.0f)));
    std::vector<Rgba> const target = Frame({WorldSpaceGeometry(Slab(2.0f), Matrix<float>(), left)});
    std::vector<Rgba> const thickness = Thickness();
    EXPECT_NEAR(102.0f, At(thickness, 23, 32)[0], 3.0f);
    EXPECT_NE((Rgba{0, 0, 0, 0}), At(target, 23, 32));
    for (unsigned long x = 33; x < c_teethDrawingStrategyGLSize; ++x) {
        EXPECT_EQ(0, At(thickness, x, 32)[0]) << x;
        EXPECT_EQ((Rgba{0, 0, 0, 0}), At(target, x, 32)) << x;
    }

    // Keeping z > 0 removes the back face: the thickness runs to the far plane and saturates.
    auto const front = std::make_shared<UserClipPlanes>();
    front->Add(Plane<float>(Vector<float, 3>(0.0f, 0.0f, 1.0f), Point<float, 3>(0.0f, 0.0f, 0.0f)));
    Frame({WorldSpaceGeometry(Slab(2.0f), Matrix<float>(), front)});
    EXPECT_GE(At(Thickness(), 32, 32)[0], 252);
}

TEST_F(TeethDrawingStrategyGLTest, TrackersAndGLStateAreHandedBackAlsoWhenADrawFailsInAnyPass)
{
    mp_state->DepthFunc.Push(GL_LEQUAL);
    mp_state->StencilTest.Push(true);
    mp_state->StencilFunction.Push(StencilFunc{GL_GEQUAL, 3, 0x0Fu});
    mp_state->ColorMask.Push(ColorWriteMask{true, true, true, false});
    mp_state->Commit();
    // GL reads the stencil reference clamped to the bits of a frame buffer it has validated, at a clear or draw.
    mp_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0, 0);
    // Draws 0, 1 and 2 are the tooth's back faces, its thickness and the tooth itself; 3 never comes.
    std::vector<std::shared_ptr<FailingGeometryBuffer>> teeth;
    for (int const failing : {3, 0, 1, 2}) {
        SCOPED_TRACE(failing);
        std::string const trackers = VekGfxTests::DescribeTrackers(*mp_device);
        std::string const gl = VekGfxTests::DescribeGLState(*mp_device);
        teeth.push_back(std::make_shared<FailingGeometryBuffer>(Slab(1.0f), failing));
        mp_strategy->AddTeeth(WorldSpaceGeometry(teeth.back(), Matrix<float>(), nullptr),
                              ToothMaterialDescription::Create());
        if (failing < 3)
            EXPECT_THROW(mp_strategy->Draw(), std::runtime_error);
        else
            mp_strategy->Draw();
        EXPECT_EQ(trackers, VekGfxTests::DescribeTrackers(*mp_device));
        EXPECT_EQ(gl, VekGfxTests::DescribeGLState(*mp_device));
    }
    // Nothing of the failed frames is left to draw.
    mp_strategy->Draw();
    std::vector<int> draws;
    for (auto const& tooth : teeth)
        draws.push_back(tooth->GetDraws());
    EXPECT_EQ((std::vector<int>{3, 1, 2, 3}), draws);
    mp_state->ColorMask.Pop();
    mp_state->StencilFunction.Pop();
    mp_state->StencilTest.Pop();
    mp_state->DepthFunc.Pop();
}

} // namespace
