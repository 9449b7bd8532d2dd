#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/math3d/PolylineData.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceThreadCount.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;

const double VoxelSize = 0.25;

// 512 x 512 x 300 samples of 16 bits at 0.25 mm: 128 x 128 x 75 mm.
const vek::IRegularImageBlock& Block()
{
    static const std::unique_ptr<vek::IRegularImageBlock> block = [] {
        std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
        for (unsigned long slice = 0; slice < 300; ++slice) {
            std::vector<unsigned short> values(512 * 512);
            for (unsigned long i = 0; i < values.size(); ++i) {
                values[i] = static_cast<unsigned short>((i % 512) * 3 + (i / 512) * 5 + slice * 7);
            }
            slices.push_back(
                std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt16>(
                    std::move(values), vek::SizePixels(512, 512))));
        }
        const vek::VolumeOrientation plain(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Z, false));
        return vek::CreateImageBlock(vek::BitmapSourcesDenseVolumeSource(slices),
                                     vek::Size<double, 3>(VoxelSize, VoxelSize, VoxelSize), plain);
    }();
    return *block;
}

// A jaw-like arch across the middle of the volume, 5 mm above its floor.
vek::SliceGeometry Arch()
{
    std::vector<P3> points;
    for (int i = 0; i <= 40; ++i) {
        const double angle = M_PI * i / 40.0;
        points.emplace_back(64.0 - 40.0 * std::cos(angle), 30.0 + 50.0 * std::sin(angle), 5.0);
    }
    vek::Polyline<double, 3> curve(std::make_shared<const vek::PolylineData<double, 3>>(std::move(points), false));
    return vek::SliceGeometry(std::move(curve), V3(0, 0, 1), 64.0);
}

void Run(benchmark::State& io_state, vek::SliceGenerator const& i_generator, double i_position)
{
    vek::SetSliceThreadCount(static_cast<unsigned>(io_state.range(0)));
    for (auto _ : io_state) {
        benchmark::DoNotOptimize(i_generator.Generate(i_position));
    }
    vek::SetSliceThreadCount(0);
    io_state.counters["slices/s"] = benchmark::Counter(double(io_state.iterations()), benchmark::Counter::kIsRate);
}

void CrossSectionalSlice256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::CrossSectionalSliceGeometryGenerator>(Arch(), 32.0, -32.0), vek::SizePixels(256, 256),
        sampler);
    Run(io_state, generator, 60.0);
}

void PanoramicXRaySlice1024x256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const auto generator = vek::SliceGenerator::CreateXRaySliceGenerator(
        std::make_unique<vek::PanoramicSliceGeometryGenerator>(Arch(), vek::Range<double>(0, 0)), -5.0, 5.0, VoxelSize,
        vek::SizePixels(1024, 256), sampler);
    Run(io_state, generator, 0.0);
}

void PanoramicLayerSlice1024x256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::PanoramicSliceGeometryGenerator>(Arch(), vek::Range<double>(-5, 5)),
        vek::SizePixels(1024, 256), sampler);
    Run(io_state, generator, 2.0);
}

void ThreadCounts(benchmark::internal::Benchmark* io_benchmark)
{
    io_benchmark->Arg(1);
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware > 1) {
        io_benchmark->Arg(hardware);
    }
    io_benchmark->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(CrossSectionalSlice256)->Apply(ThreadCounts);
BENCHMARK(PanoramicXRaySlice1024x256)->Apply(ThreadCounts);
BENCHMARK(PanoramicLayerSlice1024x256)->Apply(ThreadCounts);

} // namespace
