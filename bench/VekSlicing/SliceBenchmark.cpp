// Slice generation against the plainest loop doing the same work: the same pixel centres, trilinear
// interpolation (the block's own formula) over the raw voxels with the block's clamping, no virtual calls. Each
// iteration runs the reference on one thread, the generator on one thread and, for a count above one, the
// reference and the generator on that many threads, so that every ratio comes from one run on the same data.
// The reference's own speed-up on all threads is what the machine allows; the generator's is judged against it.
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
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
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

// Plain threads kept alive for the parallel reference: a run gives each thread one contiguous block of rows, the
// calling thread the first, and returns when all are done.
class ReferenceThreads
{
public:
    ReferenceThreads() = default;
    ~ReferenceThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_start.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    ReferenceThreads(ReferenceThreads const&) = delete;
    ReferenceThreads& operator=(ReferenceThreads const&) = delete;

    // i_rows rows in i_count blocks, i_compute_rows(first, count) once per block.
    void Run(unsigned long i_rows, unsigned i_count,
             std::function<void(unsigned long, unsigned long)> const& i_compute_rows)
    {
        while (m_threads.size() + 1 < i_count) {
            const unsigned index = static_cast<unsigned>(m_threads.size()) + 1;
            m_threads.emplace_back([this, index] { Loop(index); });
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            mp_compute_rows = &i_compute_rows;
            m_rows = i_rows;
            m_count = i_count;
            m_remaining = i_count - 1;
            ++m_generation;
        }
        m_start.notify_all();
        RunBlock(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_remaining == 0; });
    }

private:
    void RunBlock(unsigned i_index)
    {
        const unsigned long first = m_rows * i_index / m_count;
        const unsigned long end = m_rows * (i_index + 1) / m_count;
        (*mp_compute_rows)(first, end - first);
    }

    void Loop(unsigned i_index)
    {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_start.wait(lock, [&] { return m_stopping || m_generation != seen; });
                if (m_stopping) {
                    return;
                }
                seen = m_generation;
                if (i_index >= m_count) {
                    continue;
                }
            }
            RunBlock(i_index);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_remaining == 0) {
                m_done.notify_one();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    std::function<void(unsigned long, unsigned long)> const* mp_compute_rows = nullptr;
    unsigned long m_rows = 0;
    unsigned m_count = 1;
    unsigned m_remaining = 0;
    unsigned long m_generation = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

ReferenceThreads& SharedReferenceThreads()
{
    static ReferenceThreads threads;
    return threads;
}

// The reference's walk over a slice: each column's curve point once, each row one step up from the last, the
// rows in blocks over i_threads plain threads.
template <typename PixelFunction>
std::vector<double> ReferenceSlice(vek::SliceGeometry const& i_geometry, vek::SizePixels const& i_size,
                                   unsigned i_threads, PixelFunction const& i_pixel)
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
    const V3 top = (i_geometry.GetSize()[1] - 0.5 * pixelHeight) * i_geometry.GetUp();
    auto computeRows = [&](unsigned long i_first, unsigned long i_count) {
        V3 raise = top + double(i_first) * rowStep;
        for (unsigned long row = i_first; row < i_first + i_count; ++row, raise = raise + rowStep) {
            for (unsigned long column = 0; column < width; ++column) {
                pixels[row * width + column] = i_pixel(column, curve[column] + raise);
            }
        }
    };
    if (i_threads <= 1) {
        computeRows(0, height);
    } else {
        SharedReferenceThreads().Run(height, i_threads, computeRows);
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

// Times the generator against the reference, each making the slices at the positions one after another; the
// benchmark's own figure is the generator on the thread count of the argument.
void Run(benchmark::State& io_state, vek::SliceGenerator const& i_generator, std::vector<double> const& i_positions,
         std::function<std::vector<double>(vek::SliceGeometry const&, unsigned)> const& i_reference)
{
    const unsigned threads = static_cast<unsigned>(io_state.range(0));
    double reference = 0.0;
    double single = 0.0;
    double parallelReference = 0.0;
    double parallel = 0.0;
    // The runs of an iteration take turns at going first: on a busy machine the thread that has just run for a
    // while is the one the scheduler preempts next, which would always burden the same run.
    std::int64_t turn = 0;
    for (auto _ : io_state) {
        double measured = 0.0;
        auto runReference = [&](unsigned i_threads, double& io_total) {
            const Clock::time_point start = Clock::now();
            for (const double position : i_positions) {
                const vek::SliceGeometry geometry = i_generator.GetSliceGeometryGenerator().Generate(position);
                benchmark::DoNotOptimize(i_reference(geometry, i_threads));
            }
            io_total += Seconds(start);
        };
        auto runGenerator = [&](unsigned i_threads, double& io_total) {
            vek::SetSliceThreadCount(i_threads);
            const Clock::time_point start = Clock::now();
            for (const double position : i_positions) {
                benchmark::DoNotOptimize(i_generator.Generate(position));
            }
            const double seconds = Seconds(start);
            io_total += seconds;
            if (i_threads == threads) {
                measured = seconds;
            }
        };
        std::vector<std::function<void()>> runs = {[&] { runReference(1, reference); },
                                                   [&] { runGenerator(1, single); }};
        if (threads > 1) {
            runs.emplace_back([&] { runReference(threads, parallelReference); });
            runs.emplace_back([&] { runGenerator(threads, parallel); });
        }
        for (std::size_t run = 0; run < runs.size(); ++run) {
            runs[(static_cast<std::size_t>(turn) + run) % runs.size()]();
        }
        ++turn;
        io_state.SetIterationTime(measured);
    }
    vek::SetSliceThreadCount(0);
    const double iterations = double(io_state.iterations()) * double(i_positions.size());
    io_state.counters["reference slices/s"] = iterations / reference;
    io_state.counters["1-thread slices/s"] = iterations / single;
    // Above 1: the generator is faster than the plain loop.
    io_state.counters["1-thread/reference"] = reference / single;
    if (threads > 1) {
        io_state.counters["slices/s"] = iterations / parallel;
        io_state.counters["speed-up over 1 thread"] = single / parallel;
        io_state.counters["reference speed-up"] = reference / parallelReference;
        // Above 1: the generator on all threads is faster than the plain loop on as many plain threads.
        io_state.counters["all threads/reference"] = parallelReference / parallel;
    }
}

const vek::SizePixels CrossSectionSize(256, 256);
const vek::SizePixels PanoramicSize(1024, 256);

// Cross-sections of 64 x 64 mm at 0.25 mm per pixel, oblique to every axis of the block.
void RunCrossSections(benchmark::State& io_state, std::vector<double> const& i_positions)
{
    const vek::ImageBlockSampler sampler(Block());
    const RawSampler raw;
    vek::SliceGeometry arch = Arch();
    const vek::SliceGeometry tilted(arch.GetLowerContour(), V3(0.3, 0.2, 1), 64.0);
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::CrossSectionalSliceGeometryGenerator>(tilted, 32.0, -32.0), CrossSectionSize, sampler);
    Run(io_state, generator, i_positions, [&](vek::SliceGeometry const& i_geometry, unsigned i_threads) {
        return ReferenceSlice(i_geometry, CrossSectionSize, i_threads,
                              [&](unsigned long, P3 const& i_point) { return raw(i_point); });
    });
}

void CrossSectionalSlice256(benchmark::State& io_state)
{
    RunCrossSections(io_state, {60.0});
}

// Four neighbouring cross-sections one after another, as a view showing several asks for them: the threads of
// the first are still awake for the others.
void CrossSectionalSlices256x4(benchmark::State& io_state)
{
    RunCrossSections(io_state, {57.0, 59.0, 61.0, 63.0});
}

void PanoramicLayerSlice1024x256(benchmark::State& io_state)
{
    const vek::ImageBlockSampler sampler(Block());
    const RawSampler raw;
    const auto generator = vek::SliceGenerator::CreateResamplingSliceGenerator(
        std::make_unique<vek::PanoramicSliceGeometryGenerator>(Arch(), vek::Range<double>(-5, 5)), PanoramicSize,
        sampler);
    Run(io_state, generator, {2.0}, [&](vek::SliceGeometry const& i_geometry, unsigned i_threads) {
        return ReferenceSlice(i_geometry, PanoramicSize, i_threads,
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
    Run(io_state, generator, {0.0}, [&](vek::SliceGeometry const& i_geometry, unsigned i_threads) {
        const vek::SliceFocalNormals<double> normals(i_geometry.GetUp(), i_geometry.GetLowerContour());
        const double pixelWidth = i_geometry.GetSize()[0] / double(PanoramicSize.GetWidth());
        std::vector<V3> directions(PanoramicSize.GetWidth());
        for (unsigned long column = 0; column < directions.size(); ++column) {
            directions[column] =
                normals.GetNormalAt(i_geometry.GetCurveLengthParameterization().ToIndex((column + 0.5) * pixelWidth));
        }
        const vek::AttenuationCoefficientFromHounsfieldDensity attenuation;
        return ReferenceSlice(i_geometry, PanoramicSize, i_threads, [&](unsigned long i_column, P3 const& i_point) {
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
BENCHMARK(CrossSectionalSlices256x4)->Apply(ThreadCounts);
BENCHMARK(PanoramicLayerSlice1024x256)->Apply(ThreadCounts);
BENCHMARK(PanoramicXRaySlice1024x256)->Apply(ThreadCounts);

} // namespace
