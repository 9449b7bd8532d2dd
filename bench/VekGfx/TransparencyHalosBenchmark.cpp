/*
 * Measures how much longer a small opaque frame takes when four transparent layers or two
 * highlights are drawn on top of it. Each benchmark builds a Frame, which owns the device, the
 * target and the opaque quads, and passes a closure with the extra work to
 * TransparencyHalosCompare. That function times Frame::Draw with and without the closure, and Draw
 * ends in a pixel read so that the clock covers the rendering itself. The processors take the
 * frame's render context, so the frame has to be built before them.
 */
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/HighlightProcessor.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TransparentGeometryProcessor.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/math3d/Matrix.h"

#include "testsupport/gl/EglTestContext.h"
#include "vek/gfx/tests/FlatColorMaterial.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// One frame on llvmpipe: a target with colour and depth, a few opaque quads drawn with the constant program,
// and what a pass adds on top of that frame.
class Frame
{
public:
    // The initialisers follow the declaration order of the fields: the device comes first because
    // the context user, the resources and the render context are all made from it.
    explicit Frame(SizePixels const& i_size)
        : mp_device(Device::Create(std::make_unique<TestGL::EglTestContext>())), m_user(mp_device->GetContext()),
          mp_resources(ResourceLibrary::Create(mp_device)), mp_context(RenderContext::Create(mp_device, mp_resources))
    {
        // BM_FourLayerPeelingFrame later asks these resources for a program that suits a
        // FlatColorMaterial, so the registration has to come before that.
        VekGfxTests::FlatColorProgram::Register(*mp_resources);
        mp_target = FrameBuffer::Create(mp_device);
        mp_target->SetColorAttachment(Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::RGBA8));
        mp_target->SetDepthAttachment(Texture2D::Create(mp_device, i_size, i_size, KnownPixelFormat::Depth24Stencil8));
        // The target stays pushed until the destructor, so the clear, the quads, the pass and the
        // pixel read of each Draw all work on it.
        mp_device->FrameBuffers.Push(mp_target);
        mp_constant = ConstantDrawingProgram::Create(mp_device);
        for (int i = 0; i < 4; ++i) {
            // The left edges are -0.9, -0.45, 0 and 0.45. With a width of 0.3 the quads leave gaps
            // of 0.15, and their z runs from 0 to 0.3.
            float const left = -0.9f + 0.45f * static_cast<float>(i);
            m_opaque.push_back(Quad(left, -0.8f, left + 0.3f, 0.8f, 0.1f * static_cast<float>(i)));
        }
    }
    // Balances the push in the constructor. A destructor's body runs before the fields are
    // destroyed, so the device is still there.
    ~Frame() { mp_device->FrameBuffers.Pop(); }

    // The corners run anticlockwise from the bottom left as seen from +z, and all share one z.
    std::shared_ptr<IGeometryBuffer> Quad(float i_left, float i_bottom, float i_right, float i_top, float i_z)
    {
        auto const buffer = GeometryBuffer::Create(mp_device, GeometryType::Triangles);
        buffer->Load(*QuadTriangleSource::Create({Point<float, 3>(i_left, i_bottom, i_z), 0.0f, 0.0f},
                                                 {Point<float, 3>(i_right, i_bottom, i_z), 1.0f, 0.0f},
                                                 {Point<float, 3>(i_right, i_top, i_z), 1.0f, 1.0f},
                                                 {Point<float, 3>(i_left, i_top, i_z), 0.0f, 1.0f}),
                     VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        return buffer;
    }

    // The opaque frame, then the pass, finished before it returns.
    void Draw(std::function<void()> const& i_afterOpaque = nullptr)
    {
        ContextState& state = *mp_device->GetContextState();
        mp_device->Clear(Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0, 0);
        // The depth test is on for the opaque quads alone. It is popped before the pass, which
        // sets up what it needs from the frame's usual state.
        state.DepthTest.Push(true);
        for (auto const& quad : m_opaque)
            mp_constant->Run(quad, Matrix<float>(), Color(0.8f, 0.7f, 0.6f, 1.0f));
        state.DepthTest.Pop();
        // Calling an empty std::function throws, so this test is what lets Draw() without an
        // argument give the plain opaque frame.
        if (i_afterOpaque)
            i_afterOpaque();
        // Reading a pixel back waits for the drawing before it.
        unsigned char pixel[4] = {};
        // The read below goes to GL directly and not through the device, so the tracked state is
        // committed first.
        state.Commit();
        GetCurrentGLFunctions().glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    // Fields are destroyed in reverse order, so the frame lets go of its quads, program and target
    // before the context user and the device.
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
    std::shared_ptr<ResourceLibrary> mp_resources;
    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<FrameBuffer> mp_target;
    std::shared_ptr<ConstantDrawingProgram> mp_constant;
    std::vector<std::shared_ptr<IGeometryBuffer>> m_opaque;
};

// Times the frame with the pass against the opaque frame alone, alternating, and reports both and their ratio.
void TransparencyHalosCompare(benchmark::State& io_state, Frame& io_frame, std::function<void()> const& i_pass)
{
    // One untimed draw of either kind keeps first-use work out of the sums.
    io_frame.Draw(i_pass);
    io_frame.Draw();
    double withPass = 0, opaqueOnly = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        io_frame.Draw(i_pass);
        // This one reading ends the first interval and starts the second, so no time falls between
        // them.
        auto const middle = Clock::now();
        io_frame.Draw();
        auto const end = Clock::now();
        withPass += std::chrono::duration<double>(middle - start).count();
        opaqueOnly += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = static_cast<double>(io_state.iterations());
    // The sums are in seconds: 0.5 s over 10 iterations gives 5e7 ns per frame.
    io_state.counters["pass_frame_ns"] = withPass * 1e9 / runs;
    io_state.counters["opaque_frame_ns"] = opaqueOnly * 1e9 / runs;
    io_state.counters["ratio"] = opaqueOnly > 0 ? withPass / opaqueOnly : 0.0;
}

void BM_FourLayerPeelingFrame(benchmark::State& io_state)
{
    // The two benchmark arguments are the width and the height of the target.
    Frame frame(
        SizePixels(static_cast<unsigned long>(io_state.range(0)), static_cast<unsigned long>(io_state.range(1))));
    TransparentGeometryProcessor processor(frame.mp_context);
    auto const lighting = LightingSetupDescription::Create();
    std::vector<MaterialDrawingProgramRun> runs;
    for (int i = 0; i < 4; ++i) {
        auto const material = std::make_shared<VekGfxTests::FlatColorMaterial>(
            0.2f * static_cast<float>(i), 0.5f, 1.0f - 0.2f * static_cast<float>(i), 0.4f);
        auto const program = frame.mp_resources->GetPrograms().GetDrawingProgram(*material, *lighting);
        // The layers lie at z = -0.3, -0.05, 0.2 and 0.45 while the opaque quads span 0 to 0.3, so
        // two layers are on one side of all the quads and the last is on the other.
        float const z = -0.3f + 0.25f * static_cast<float>(i);
        WorldSpaceFaces const faces(
            WorldSpaceGeometry(frame.Quad(-0.95f, -0.95f, 0.95f, 0.95f, z), Matrix<float>(), nullptr),
            FaceOrientation::Front);
        runs.emplace_back(program, faces, material, lighting);
    }
    // The runs are made once, outside the timed frame. The opaque quads and the runs are handed
    // over again in each call, before Process.
    TransparencyHalosCompare(io_state, frame, [&] {
        for (auto const& quad : frame.m_opaque)
            processor.AddOpaqueGeometry(
                WorldSpaceFaces(WorldSpaceGeometry(quad, Matrix<float>(), nullptr), FaceOrientation::Front));
        for (auto const& run : runs)
            processor.Queue(run);
        processor.Process();
    });
}
BENCHMARK(BM_FourLayerPeelingFrame)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_TwoHalosFrame(benchmark::State& io_state)
{
    Frame frame(
        SizePixels(static_cast<unsigned long>(io_state.range(0)), static_cast<unsigned long>(io_state.range(1))));
    HighlightProcessor processor(frame.mp_context);
    auto const narrow = HighlightGroupDescription::Create(Color(1.0f, 0.6f, 0.0f, 1.0f), 4);
    auto const wide = HighlightGroupDescription::Create(Color(0.0f, 0.6f, 1.0f, 1.0f), 8);
    TransparencyHalosCompare(io_state, frame, [&] {
        // Quads 0 and 2 are highlighted, with the plain quad 1 between them: one ends at x = -0.6
        // and the other starts at 0.
        processor.AddHighlightedGeometry(
            HighlightedWorldSpaceGeometry(WorldSpaceGeometry(frame.m_opaque[0], Matrix<float>(), nullptr), narrow));
        processor.AddHighlightedGeometry(
            HighlightedWorldSpaceGeometry(WorldSpaceGeometry(frame.m_opaque[2], Matrix<float>(), nullptr), wide));
        processor.DrawHighlights();
    });
}
BENCHMARK(BM_TwoHalosFrame)->Args({800, 600})->Args({1920, 1080})->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
