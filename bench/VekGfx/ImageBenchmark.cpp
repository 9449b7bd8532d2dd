/*
 * Times three image transfers, namely PNG encoding, frame buffer read-back and texture upload,
 * once through the engine and once through direct libpng or GL calls on the same pixels. Both
 * sides run in turn inside each loop iteration, with clock readings between them, and their
 * seconds collect in separate sums. After the loop the sums become MB/s counters and a ratio of
 * engine to plain time. The library's own time per iteration covers both sides together, so only
 * the counters tell them apart.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "testsupport/gl/EglTestContext.h"

#include <png.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vek::KnownPixelFormat;
using vek::SizePixels;

double Seconds(Clock::time_point i_from, Clock::time_point i_to)
{
    return std::chrono::duration<double>(i_to - i_from).count();
}

// A screenshot-like image: smooth gradients with some noise, so that compression has real work.
std::shared_ptr<vek::MemoryImageSource<unsigned char[]>> MakeImage(unsigned long i_width, unsigned long i_height)
{
    // Rows lie end to end with no padding, 7,680 bytes each at a width of 1920. TextureLoad relies
    // on this when it copies the whole image starting from row 0.
    std::size_t const stride = i_width * 4;
    std::unique_ptr<unsigned char[]> p_pixels(new unsigned char[stride * i_height]);
    // The fixed seed makes the same pixels on every run, so compressed sizes and times stay
    // comparable. The generator counts on unsigned overflow, which wraps by definition.
    unsigned seed = 12345;
    for (std::size_t y = 0; y < i_height; ++y)
        for (std::size_t x = 0; x < i_width; ++x) {
            seed = seed * 1103515245 + 12345;
            unsigned char* p = p_pixels.get() + y * stride + x * 4;
            // The casts keep the low eight bits, so a gradient starts again at 0 once it passes
            // 255: red at x = 2048, green at y = 1024.
            p[0] = static_cast<unsigned char>(x / 8);
            p[1] = static_cast<unsigned char>(y / 4);
            // Three bits of noise, 0 to 7, come from the middle of the seed, because the lowest
            // bits of such a generator repeat after very few steps.
            p[2] = static_cast<unsigned char>((seed >> 16) & 7);
            p[3] = 255;
        }
    return std::make_shared<vek::MemoryImageSource<unsigned char[]>>(
        SizePixels(i_width, i_height), false, KnownPixelFormat::RGBA8, std::move(p_pixels), stride * i_height, stride);
}

// libpng called directly on the same rows, as the plain reference.
std::size_t PlainPngEncode(vek::IMemoryImageSource const& i_image, std::string& o_out)
{
    png_structp p_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop p_info = png_create_info_struct(p_png);
    // libpng delivers the compressed stream in pieces, and the callback appends them in order. The
    // string has to be empty at the start for the returned length to be that of one image.
    png_set_write_fn(
        p_png, &o_out,
        [](png_structp ip_png, png_bytep ip_data, png_size_t i_length) {
            static_cast<std::string*>(png_get_io_ptr(ip_png))->append(reinterpret_cast<char*>(ip_data), i_length);
        },
        nullptr);
    SizePixels const size = i_image.GetSize();
    png_set_IHDR(p_png, p_info, static_cast<png_uint_32>(size.GetWidth()), static_cast<png_uint_32>(size.GetHeight()),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // libpng takes non-const row pointers, hence the cast, but writing only reads the pixels.
    // png_set_rows keeps the pointer to this array without copying it, so the vector must outlive
    // png_write_png.
    std::vector<png_bytep> rows(size.GetHeight());
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = const_cast<png_bytep>(i_image.GetRow(row));
    png_set_rows(p_png, p_info, rows.data());
    png_write_png(p_png, p_info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&p_png, &p_info);
    return o_out.size();
}

void PngEncode(benchmark::State& io_state)
{
    auto const p_image = MakeImage(1920, 1080);
    double engine = 0;
    double plain = 0;
    std::size_t written = 0;
    for (auto _ : io_state) {
        // Both outputs are new in each iteration, so each side starts empty and pays for its own
        // growth. They are built before the first clock reading and destroyed after the last.
        std::ostringstream out;
        std::string plainOut;
        auto const start = Clock::now();
        vek::PngImageCodec::Encode(*p_image, out);
        auto const middle = Clock::now();
        PlainPngEncode(*p_image, plainOut);
        auto const end = Clock::now();
        engine += Seconds(start, middle);
        plain += Seconds(middle, end);
        written = out.str().size();
        benchmark::DoNotOptimize(plainOut.size());
    }
    double const runs = static_cast<double>(io_state.iterations());
    // Throughput counts raw pixels, not compressed bytes: 8.2944 MB per image, with a megabyte of
    // 1e6 bytes. Five encodes in 0.5 s would give 82.944 MB/s.
    double const megabytes = 1920.0 * 1080 * 4 / 1e6;
    io_state.counters["engine_MBps"] = megabytes * runs / engine;
    io_state.counters["plain_MBps"] = megabytes * runs / plain;
    io_state.counters["bytes_written"] = static_cast<double>(written);
    // Above 1 the engine is slower than plain libpng; 0 means that no plain time was measured.
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
}
BENCHMARK(PngEncode)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads a 1920 x 1080 RGBA8 frame buffer back into an image source. The plain reference of the same work is one
// raw glReadPixels into memory allocated for it; one into memory allocated beforehand and reused shows what the
// fresh memory itself costs.
void FrameBufferReadBack(benchmark::State& io_state)
{
    auto const device = vek::Device::Create(std::make_unique<TestGL::EglTestContext>());
    vek::ScopedContextUser const user(device->GetContext());
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    SizePixels const size(1920, 1080);
    // 8,294,400 bytes. A row of 7,680 bytes is a multiple of four, so GL's default pack alignment
    // adds no padding and the raw reads fill exactly this much.
    std::size_t const bytes = 1920 * 1080 * 4;
    auto const frameBuffer = vek::FrameBuffer::Create(device);
    frameBuffer->SetColorAttachment(vek::RenderBuffer::Create(device, size, size, KnownPixelFormat::RGBA8, 0));
    // The vector zero-fills its memory here, so its pages are already in use before the first
    // timed read.
    std::vector<unsigned char> reusedPixels(bytes);
    double engine = 0;
    double plain = 0;
    double reused = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        auto const copy = frameBuffer->GetColorBufferCopy();
        auto const middle = Clock::now();
        Clock::time_point plainEnd;
        {
            // The raw reads take their pixels from the bound frame buffer. The binding is made
            // after the middle reading and so counts as plain time; it ends with the block, before
            // the next engine copy.
            auto const binding =
                vek::state::CreateScopedState(device->GetContextState()->FrameBufferBinding, frameBuffer->GetName());
            // Plain new leaves the bytes unset, so glReadPixels is the first to touch them. The
            // array is freed at the end of the block, after plainEnd, which puts the release in
            // the reused time.
            std::unique_ptr<unsigned char[]> const p_pixels(new unsigned char[bytes]);
            gl.glReadPixels(0, 0, 1920, 1080, GL_RGBA, GL_UNSIGNED_BYTE, p_pixels.get());
            gl.glGetError();
            benchmark::DoNotOptimize(p_pixels.get());
            plainEnd = Clock::now();
            gl.glReadPixels(0, 0, 1920, 1080, GL_RGBA, GL_UNSIGNED_BYTE, reusedPixels.data());
            gl.glGetError();
        }
        auto const end = Clock::now();
        engine += Seconds(start, middle);
        plain += Seconds(middle, plainEnd);
        reused += Seconds(plainEnd, end);
        benchmark::DoNotOptimize(copy.get());
    }
    double const runs = static_cast<double>(io_state.iterations());
    double const megabytes = bytes / 1e6;
    io_state.counters["engine_MBps"] = megabytes * runs / engine;
    io_state.counters["plain_MBps"] = megabytes * runs / plain;
    io_state.counters["plain_reused_MBps"] = megabytes * runs / reused;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
    io_state.counters["ratio_to_reused"] = reused > 0 ? engine / reused : 0.0;
}
BENCHMARK(FrameBufferReadBack)->Unit(benchmark::kMillisecond)->Iterations(10);

// Texture2D::Load of a 4096 x 4096 RGBA8 image. The texture takes its pixels from the source into a buffer of its
// own before the upload; the plain reference of the same work copies the same bytes into fresh memory and makes one
// raw glTexImage2D of it, and one raw glTexImage2D straight from the image shows what the copy costs.
void TextureLoad(benchmark::State& io_state)
{
    auto const device = vek::Device::Create(std::make_unique<TestGL::EglTestContext>());
    vek::ScopedContextUser const user(device->GetContext());
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    auto const p_image = MakeImage(4096, 4096);
    std::size_t const bytes = 4096 * 4096 * 4;
    // Creating the texture from the image before the loop means that the loop times Load on an
    // existing texture.
    auto const texture = vek::Texture2D::Create(device, *p_image, false);
    GLuint plainTexture = 0;
    gl.glGenTextures(1, &plainTexture);
    double engine = 0;
    double plain = 0;
    double direct = 0;
    for (auto _ : io_state) {
        auto const start = Clock::now();
        texture->Load(*p_image, false);
        gl.glGetError();
        auto const middle = Clock::now();
        Clock::time_point plainEnd;
        {
            auto const binding =
                vek::state::CreateScopedState(device->GetContextState()->TextureBindings[0],
                                              vek::TextureBindingParameters{plainTexture, GL_TEXTURE_2D});
            // glTexImage2D acts on the active unit, which must therefore be the unit 0 whose
            // binding was just set.
            device->GetContextState()->ActiveTextureUnit.Set(0);
            std::unique_ptr<unsigned char[]> const p_pixels(new unsigned char[bytes]);
            std::memcpy(p_pixels.get(), p_image->GetRow(0), bytes);
            // GL has taken the pixels when this call returns, so the array may be freed at the end
            // of the block.
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4096, 4096, 0, GL_RGBA, GL_UNSIGNED_BYTE, p_pixels.get());
            gl.glGetError();
            plainEnd = Clock::now();
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4096, 4096, 0, GL_RGBA, GL_UNSIGNED_BYTE, p_image->GetRow(0));
            gl.glGetError();
        }
        auto const end = Clock::now();
        engine += Seconds(start, middle);
        plain += Seconds(middle, plainEnd);
        direct += Seconds(plainEnd, end);
    }
    // The raw texture name belongs to this function, unlike the engine's texture, which goes with
    // its last shared pointer.
    gl.glDeleteTextures(1, &plainTexture);
    double const runs = static_cast<double>(io_state.iterations());
    double const megabytes = bytes / 1e6;
    io_state.counters["engine_MBps"] = megabytes * runs / engine;
    io_state.counters["plain_MBps"] = megabytes * runs / plain;
    io_state.counters["plain_direct_MBps"] = megabytes * runs / direct;
    io_state.counters["ratio"] = plain > 0 ? engine / plain : 0.0;
    io_state.counters["ratio_to_direct"] = direct > 0 ? engine / direct : 0.0;
}
BENCHMARK(TextureLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
