// Slice generation against the plainest loop doing the same work: the same pixel centres, trilinear
// interpolation (the block's own formula) over the raw voxels with the block's clamping, no virtual calls, one
// thread. Each iteration
// runs the reference, the generator on one thread and, for a count above one, the generator on that many
// threads, so that every ratio comes from one run on the same data.
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/math3d/PolylineData.h"
#include "vek/math3d/TrilinearInterpolation.h"
#include "vek/slicing/CalculateXRay.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/SliceFocalNormals.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceThreadCount.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Clock = std::chrono::steady_clock;

const double VoxelSize = 0.3;
const unsigned long Columns = 512;
const unsigned long Rows = 512;
const unsigned long Slices = 300;

// 512 x 512 x 300 samples of 16 bits at 0.3 mm: 153.6 x 153.6 x 90 mm.
const vek::IRegularImageBlock& Block()
{
    static const std::unique_ptr<vek::IRegularImageBlock> block = [] {
        std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
        for (unsigned long slice = 0; slice < Slices; ++slice) {
            std::vector<unsigned short> values(Columns * Rows);
            for (unsigned long i = 0; i < values.size(); ++i) {
                values[i] = static_cast<unsigned short>((i % Columns) * 3 + (i / Columns) * 5 + slice * 7);
            }
            slices.push_back(
                std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt16>(
                    std::move(values), vek::SizePixels(Columns, Rows))));
        }
        const vek::VolumeOrientation plain(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Z, false));
        return vek::CreateImageBlock(vek::BitmapSourcesDenseVolumeSource(slices),
                                     vek::Size<double, 3>(VoxelSize, VoxelSize, VoxelSize), plain);
    }();
    return *block;
}

// The block's voxels and clamping, sampled by hand.
class RawSampler
{
public:
    RawSampler()
        : m_voxels(dynamic_cast<vek::ImageBlock<vek::PixelFormat::UInt16> const&>(Block()).GetVoxels().GetData().data())
    {
    }

    double operator()(P3 const& i_point) const
    {
        const double extent[3] = {Columns * VoxelSize, Rows * VoxelSize, Slices * VoxelSize};
        const unsigned long counts[3] = {Columns, Rows, Slices};
        const unsigned long strides[3] = {1, Columns, Columns * Rows};
        unsigned long offset = 0;
        unsigned long step[3];
        double fraction[3];
        for (int axis = 0; axis < 3; ++axis) {
            if (!(i_point[axis] >= 0.0 && i_point[axis] <= extent[axis])) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            const double clamped = std::min(std::max(i_point[axis], 0.5 * VoxelSize), extent[axis] - 0.5 * VoxelSize);
            const double u = (clamped - 0.5 * VoxelSize) / VoxelSize;
            const unsigned long index = static_cast<unsigned long>(u);
            fraction[axis] = u - static_cast<double>(index);
            offset += index * strides[axis];
            step[axis] = index + 1 < counts[axis] ? strides[axis] : 0;
        }
        const unsigned short* c = m_voxels + offset;
        // The same arithmetic as the block's, so that both compute the same values.
        const std::array<double, 8> corners = {double(c[0]),
                                               double(c[step[0]]),
                                               double(c[step[1]]),
                                               double(c[step[0] + step[1]]),
                                               double(c[step[2]]),
                                               double(c[step[0] + step[2]]),
                                               double(c[step[1] + step[2]]),
                                               double(c[step[0] + step[1] + step[2]])};
        return vek::TrilinearInterpolation(corners, P3(fraction[0], fraction[1], fraction[2]));
    }

private:
    const unsigned short* m_voxels;
};

// The reference's walk over a slice: each column's curve point once, each row one step up from the last.
template <typename PixelFunction>
std::vector<double> ReferenceSlice(vek::SliceGeometry const& i_geometry, vek::SizePixels const& i_size,
                                   PixelFunction const& i_pixel)
{
    const unsigned long width = i_size.GetWidth();
    const unsigned long height = i_size.GetHeight();
    const double pixelWidth = i_geometry.GetSize()[0] / double(width);
    const double pixelHeight = i_geometry.GetSize()[1] / double(height);
    std::vector<P3> curve(width);
    for (unsigned long column = 0; column < width; ++column) {
        curve[column] = i_geometry.GetPointAt(vek::Point<double, 2>((column + 0.5) * pixelWidth, 0.0));
    }
    std::vector<double> pixels(width * height);
    const V3 rowStep = -pixelHeight * i_geometry.GetUp();
    V3 raise = (i_geometry.GetSize()[1] - 0.5 * pixelHeight) * i_geometry.GetUp();
    for (unsigned long row = 0; row < height; ++row, raise = raise + rowStep) {
        for (unsigned long column = 0; column < width; ++column) {
            pixels[row * width + column] = i_pixel(column, curve[column] + raise);
        }
    }
    return pixels;
}

// A jaw-like arch across the middle of the volume, 10 mm above its floor.
vek::SliceGeometry Arch()
{
    std::vector<P3> points;
    for (int i = 0; i <= 40; ++i) {
        const double angle = M_PI * i / 40.0;
        points.emplace_back(76.8 - 45.0 * std::cos(angle), 35.0 + 55.0 * std::sin(angle), 10.0);
    }
    vek::Polyline<double, 3> curve(std::make_shared<const vek::PolylineData<double, 3>>(std::move(points), false));
    return vek::SliceGeometry(std::move(curve), V3(0, 0, 1), 64.0);
}

double Seconds(Clock::time_point i_start)
{
    return std::chrono::duration<double>(Clock::now() - i_start).count();
}

// Times the generator against the reference; the benchmark's own figure is the generator on the thread
// count of the argument.
void Run(benchmark::State& io_state, vek::SliceGenerator const& i_generator, double i_position,
         std::function<std::vector<double>(vek::SliceGeometry const&)> const& i_reference)
{
    const unsigned threads = static_cast<unsigned>(io_state.range(0));
    double reference = 0.0;
    double single = 0.0;
    double parallel = 0.0;
    // The three runs of an iteration take turns at going first: on a busy machine the thread that has just run
    // for a while is the one the scheduler preempts next, which would always burden the same run.
    std::int64_t turn = 0;
    for (auto _ : io_state) {
        double measured = 0.0;
        auto runReference = [&] {
            const Clock::time_point start = Clock::now();
            const vek::SliceGeometry geometry = i_generator.GetSliceGeometryGenerator().Generate(i_position);
            benchmark::DoNotOptimize(i_reference(geometry));
            reference += Seconds(start);
        };
        auto runSingle = [&] {
            vek::SetSliceThreadCount(1);
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(i_generator.Generate(i_position));
            const double one = Seconds(start);
            single += one;
            if (threads == 1) {
                measured = one;
            }
        };
        auto runParallel = [&] {
            if (threads > 1) {
                vek::SetSliceThreadCount(threads);
                const Clock::time_point start = Clock::now();
                benchmark::DoNotOptimize(i_generator.Generate(i_position));
                measured = Seconds(start);
                parallel += measured;
            }
        };
        const std::function<void()> runs[3] = {runReference, runSingle, runParallel};
        for (std::int64_t run = 0; run < 3; ++run) {
            runs[(turn + run) % 3]();
        }
        ++turn;
        io_state.SetIterationTime(measured);
    }
    vek::SetSliceThreadCount(0);
    const double iterations = double(io_state.iterations());
    io_state.counters["reference slices/s"] = iterations / reference;
    io_state.counters["1-thread slices/s"] = iterations / single;
    // Above 1: the generator is faster than the plain loop.
    io_state.counters["1-thread/reference"] = reference / single;
    if (threads > 1) {
        io_state.counters["slices/s"] = iterations / parallel;
        io_state.counters["speed-up over 1 thread"] = single / parallel;
    }
}

const vek::SizePixels CrossSectionSize(256, 256);
const vek::SizePixels PanoramicSize(1024, 256);

void CrossSectionalSlice256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const RawSampler raw;
    // 64 x 64 mm at 0.25 mm per pixel, oblique to every axis of the block.
    vek::SliceGeometry arch = Arch();
    const vek::SliceGeometry tilted(arch.GetLowerContour(), V3(0.3, 0.2, 1), 64.0);
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::CrossSectionalSliceGeometryGenerator>(tilted, 32.0, -32.0), CrossSectionSize, sampler);
    Run(io_state, generator, 60.0, [&](vek::SliceGeometry const& i_geometry) {
        return ReferenceSlice(i_geometry, CrossSectionSize,
                              [&](unsigned long, P3 const& i_point) { return raw(i_point); });
    });
}

void PanoramicLayerSlice1024x256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const RawSampler raw;
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::PanoramicSliceGeometryGenerator>(Arch(), vek::Range<double>(-5, 5)), PanoramicSize,
        sampler);
    Run(io_state, generator, 2.0, [&](vek::SliceGeometry const& i_geometry) {
        return ReferenceSlice(i_geometry, PanoramicSize,
                              [&](unsigned long, P3 const& i_point) { return raw(i_point); });
    });
}

void PanoramicXRaySlice1024x256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const RawSampler raw;
    const double start = -5.0;
    const double end = 5.0;
    const auto generator = vek::SliceGenerator::CreateXRaySliceGenerator(
        std::make_unique<vek::PanoramicSliceGeometryGenerator>(Arch(), vek::Range<double>(0, 0)), start, end, VoxelSize,
        PanoramicSize, sampler);
    Run(io_state, generator, 0.0, [&](vek::SliceGeometry const& i_geometry) {
        const vek::SliceFocalNormals<double> normals(i_geometry.GetUp(), i_geometry.GetLowerContour());
        const double pixelWidth = i_geometry.GetSize()[0] / double(PanoramicSize.GetWidth());
        std::vector<V3> directions(PanoramicSize.GetWidth());
        for (unsigned long column = 0; column < directions.size(); ++column) {
            directions[column] =
                normals.GetNormalAt(i_geometry.GetCurveLengthParameterization().ToIndex((column + 0.5) * pixelWidth));
        }
        const vek::AttenuationCoefficientFromHounsfieldDensity attenuation;
        return ReferenceSlice(i_geometry, PanoramicSize, [&](unsigned long i_column, P3 const& i_point) {
            auto absorption = [&](double i_offset) {
                const double density = raw(i_point + i_offset * directions[i_column]);
                return std::isnan(density) ? 0.0 : attenuation(density);
            };
            double sum = 0.0;
            double previousX = start;
            double previous = absorption(start);
            for (unsigned long step = 1;; ++step) {
                const double x = start + double(step) * VoxelSize;
                if (!(x < end)) {
                    break;
                }
                const double value = absorption(x);
                sum += 0.5 * (previous + value) * (x - previousX);
                previousX = x;
                previous = value;
            }
            sum += 0.5 * (previous + absorption(end)) * (end - previousX);
            return 1.0 - std::exp(-sum);
        });
    });
}

void ThreadCounts(benchmark::internal::Benchmark* io_benchmark)
{
    io_benchmark->Arg(1);
    const unsigned hardware = std::thread::hardware_concurrency();
    if (hardware > 1) {
        io_benchmark->Arg(hardware);
    }
    io_benchmark->ArgName("threads")->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(CrossSectionalSlice256)->Apply(ThreadCounts);
BENCHMARK(PanoramicLayerSlice1024x256)->Apply(ThreadCounts);
BENCHMARK(PanoramicXRaySlice1024x256)->Apply(ThreadCounts);

} // namespace
