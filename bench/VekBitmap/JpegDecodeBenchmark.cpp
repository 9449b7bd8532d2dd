// Slice decoding against GDCM's coder of the same precision called directly on the same stream, writing into a
// buffer made beforehand: the least any decoder built on it can do. Each iteration runs both.
#include "VekUtility/MemoryStream.h"
#include "vek/bitmap/JpegImageCodec.h"

#include <gdcmJPEG12Codec.h>
#include <gdcmTransferSyntax.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A 512 x 512 slice of 12-bit samples resembling a CT slice: a bright disc with a textured interior.
std::string Slice12(int i_quality)
{
    const unsigned long side = 512;
    std::vector<unsigned short> values(side * side);
    for (unsigned long row = 0; row < side; ++row) {
        for (unsigned long column = 0; column < side; ++column) {
            const double x = (double(column) - 256.0) / 200.0;
            const double y = (double(row) - 256.0) / 200.0;
            const double inside = x * x + y * y < 1.0 ? 1.0 : 0.0;
            const double texture = 300.0 * std::sin(0.11 * double(column)) * std::cos(0.07 * double(row));
            values[row * side + column] =
                static_cast<unsigned short>(std::lround(1000.0 + inside * (1500.0 + texture))) & 0x0FFF;
        }
    }
    const vek::CachedBitmapSource slice =
        vek::CachedBitmapSource::Create<vek::PixelFormat::UInt12>(values, vek::SizePixels(side, side));
    vek::JpegCompressionParameters parameters;
    parameters.SetQuality(i_quality);
    std::ostringstream stream;
    vek::JpegImageCodec::Encode12(stream, slice, parameters);
    return stream.str();
}

// GDCM's 12-bit coder on its own: header, then rows into the buffer.
void DecodeWithGdcm(std::string const& i_encoded, std::vector<char>& o_pixels)
{
    gdcm::JPEG12Codec coder;
    coder.gdcm::ImageCodec::SetPixelFormat(gdcm::PixelFormat(gdcm::PixelFormat::UINT12));
    std::istringstream input(i_encoded);
    gdcm::TransferSyntax unused;
    if (!coder.GetHeaderInfo(input, unused)) {
        throw std::runtime_error("no header");
    }
    input.clear();
    input.seekg(0);
    vek::MemoryStream output(o_pixels.data(), o_pixels.size());
    if (!coder.DecodeByStreams(input, output)) {
        throw std::runtime_error("no image");
    }
}

double Seconds(Clock::time_point i_start)
{
    return std::chrono::duration<double>(Clock::now() - i_start).count();
}

void Decode12BitSlice(benchmark::State& io_state, int i_quality)
{
    const std::string encoded = Slice12(i_quality);
    std::vector<char> pixels(512 * 512 * 2);
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : io_state) {
        Clock::time_point start = Clock::now();
        DecodeWithGdcm(encoded, pixels);
        benchmark::DoNotOptimize(pixels.data());
        reference += Seconds(start);
        start = Clock::now();
        std::istringstream stream(encoded);
        benchmark::DoNotOptimize(vek::JpegImageCodec::Decode(stream));
        const double measured = Seconds(start);
        ours += measured;
        io_state.SetIterationTime(measured);
    }
    const double iterations = double(io_state.iterations());
    io_state.counters["gdcm ms"] = 1000.0 * reference / iterations;
    // At most 1.2 is the aim.
    io_state.counters["ours/gdcm"] = ours / reference;
    io_state.counters["stream bytes"] = double(encoded.size());
}

void DecodeLossless12BitSlice(benchmark::State& io_state)
{
    Decode12BitSlice(io_state, 100);
}

void DecodeLossy12BitSlice(benchmark::State& io_state)
{
    Decode12BitSlice(io_state, 90);
}

BENCHMARK(DecodeLossless12BitSlice)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeLossy12BitSlice)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
