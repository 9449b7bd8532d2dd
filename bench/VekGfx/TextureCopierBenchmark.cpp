/*
 * Times TextureCopier::Copy against glBlitFramebuffer, taking turns in each iteration with the
 * same source and target textures. The target stays attached to the draw frame buffer throughout,
 * while the read binding moves to the source only for the blit. Both sums are turned into mean
 * nanoseconds per copy and a ratio of the two.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureCopier.h"
#include "vek/gfx/gl/ContextState.h"

#include "testsupport/gl/EglTestContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace vek;
using Clock = std::chrono::steady_clock;

// A 1920 x 1080 copy into a frame-buffer object on llvmpipe: the copier's draw against a plain blit of the same
// texture through a read frame buffer, each finished before the clock stops.
void BM_TextureCopierCopy1080p(benchmark::State& io_state)
{
    SizePixels const size(1920, 1080);
    auto const device = Device::Create(std::make_unique<TestGL::EglTestContext>());
    // OpenGL calls need a current context, so this comes before the first of them and, declared
    // ahead of the textures and buffers, is destroyed after them.
    ScopedContextUser const user(device->GetContext());
    ContextState& state = *device->GetContextState();
    GLFunctions const& gl = GetCurrentGLFunctions();
    auto const source = Texture2D::Create(device, size, size, KnownPixelFormat::RGBA8);
    auto const target = Texture2D::Create(device, size, size, KnownPixelFormat::RGBA8);
    GLFrameBuffer drawBuffer;
    GLFrameBuffer readBuffer;
    state.FrameBufferBinding.Push(drawBuffer.GetFramebuffer());
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->GetName(), 0);
    state.Viewport.Push(size);
    state.Commit();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readBuffer.GetFramebuffer());
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->GetName(), 0);
    // glReadPixels reads from the read binding, so it has to point at the target again for finish
    // to wait on what was drawn there.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, drawBuffer.GetFramebuffer());

    // Reading a pixel back waits for the drawing before it.
    unsigned char pixel[4] = {};
    auto const finish = [&] { gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); };

    TextureCopier copier(RenderContext::Create(device, ResourceLibrary::Create(device)));
    // One copy outside the clock keeps first-use costs out of the sums.
    copier.Copy(source);
    finish();
    double engine = 0, plain = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        copier.Copy(source);
        finish();
        auto const middle = Clock::now();
        // Both rebinds fall inside the blit's time. The second must precede finish, or the pixel
        // would come from the source texture.
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, readBuffer.GetFramebuffer());
        gl.glBlitFramebuffer(0, 0, 1920, 1080, 0, 0, 1920, 1080, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, drawBuffer.GetFramebuffer());
        finish();
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    double const runs = static_cast<double>(io_state.iterations());
    // Seconds to nanoseconds per run: a sum of 0.04 s over 20 runs gives 2000000.
    io_state.counters["engine_ns"] = engine * 1e9 / runs;
    io_state.counters["plain_ns"] = plain * 1e9 / runs;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
    // The pops undo the pushes in reverse order, and the release comes while drawBuffer still
    // exists.
    state.Viewport.Pop();
    state.FrameBufferBinding.Pop();
    state.FrameBufferBinding.ReleaseObject(drawBuffer.GetFramebuffer());
}
BENCHMARK(BM_TextureCopierCopy1080p)->Iterations(20);

} // namespace
