#include "vek/bitmap/JpegImageCodec.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A 512 x 512 slice of 12-bit samples resembling a CT slice: a bright disc with a textured interior.
std::string LosslessSlice12()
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
    vek::JpegCompressionParameters lossless;
    lossless.SetQuality(100);
    std::ostringstream stream;
    vek::JpegImageCodec::Encode12(stream, slice, lossless);
    return stream.str();
}

void DecodeLossless12BitSlice(benchmark::State& io_state)
{
    const std::string encoded = LosslessSlice12();
    for (auto _ : io_state) {
        std::istringstream stream(encoded);
        benchmark::DoNotOptimize(vek::JpegImageCodec::Decode(stream));
    }
    io_state.counters["slices/s"] = benchmark::Counter(double(io_state.iterations()), benchmark::Counter::kIsRate);
    io_state.counters["stream bytes"] = double(encoded.size());
}
BENCHMARK(DecodeLossless12BitSlice)->Unit(benchmark::kMillisecond);

} // namespace
