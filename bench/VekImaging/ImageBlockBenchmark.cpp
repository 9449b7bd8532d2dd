/*
 * Times the building of an image block from 300 generated slices and the reading of trilinear
 * samples from such a block. The slices are made before any timing starts. The block that is
 * sampled is built once and shared by all benchmark threads, each with its own sampler and points.
 */
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// One volume has 512 * 512 * 300 = 78643200 voxels.
const unsigned long Side = 512;
const unsigned long Slices = 300;

vek::VolumeOrientation Plain()
{
    return vek::VolumeOrientation(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                  vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                  vek::OrientedAxis3D(vek::Axis3D::Z, false));
}

// The mask has to keep the values within the range of the format F. With 0x0FFF, pixel 600 of
// slice 1 gives 4200 + 13 = 4213, which wraps to 117. The slice term shifts the pattern from one
// slice to the next.
template <vek::PixelFormat F> std::vector<std::shared_ptr<vek::IBitmapSource>> Slices512(unsigned i_mask)
{
    std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
    for (unsigned long slice = 0; slice < Slices; ++slice) {
        std::vector<unsigned short> values(Side * Side);
        for (unsigned long i = 0; i < values.size(); ++i) {
            values[i] = static_cast<unsigned short>((i * 7 + slice * 13) & i_mask);
        }
        slices.push_back(std::make_shared<vek::CachedBitmapSource>(
            vek::CachedBitmapSource::Create<F>(std::move(values), vek::SizePixels(Side, Side))));
    }
    return slices;
}

void Stack300TwelveBitSlicesIntoABlock(benchmark::State& io_state)
{
    const vek::BitmapSourcesDenseVolumeSource volume(Slices512<vek::PixelFormat::UInt12>(0x0FFF));
    for (auto _ : io_state) {
        // The block is a temporary, so the time includes freeing it.
        benchmark::DoNotOptimize(vek::CreateImageBlock(volume, vek::Size<double, 3>(0.25, 0.25, 0.3), Plain()));
    }
    io_state.counters["slices/s"] =
        benchmark::Counter(double(io_state.iterations() * Slices), benchmark::Counter::kIsRate);
}
BENCHMARK(Stack300TwelveBitSlicesIntoABlock)->Unit(benchmark::kMillisecond)->UseRealTime();

const vek::IRegularImageBlock& SixteenBitBlock()
{
    // A static local is initialised once even if several threads arrive together; the others wait.
    // The source volume is gone once the block is built.
    static const std::unique_ptr<vek::IRegularImageBlock> block = [] {
        const vek::BitmapSourcesDenseVolumeSource volume(Slices512<vek::PixelFormat::UInt16>(0xFFFF));
        return vek::CreateImageBlock(volume, vek::Size<double, 3>(0.25, 0.25, 0.3), Plain());
    }();
    return *block;
}

void SampleTrilinearly(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(SixteenBitBlock());
    const vek::Size<double, 3>& physical = sampler.GetImageBlock().GetPhysicalSize();
    // Seeding with the thread index gives each thread its own points, the same in every run.
    std::mt19937 random(static_cast<unsigned>(io_state.thread_index()));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Drawn ahead of the loop, so random number generation is not timed.
    std::vector<vek::Point<double, 3>> points(4096);
    for (auto& point : points) {
        point =
            vek::Point<double, 3>(unit(random) * physical[0], unit(random) * physical[1], unit(random) * physical[2]);
    }
    double sum = 0.0;
    for (auto _ : io_state) {
        for (const auto& point : points) {
            sum += sampler(point);
        }
    }
    // Without a use of the sum the compiler could remove the sampling.
    benchmark::DoNotOptimize(sum);
    io_state.counters["samples/s"] =
        benchmark::Counter(double(io_state.iterations() * points.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(SampleTrilinearly)->Threads(1)->ThreadPerCpu()->UseRealTime();

} // namespace
