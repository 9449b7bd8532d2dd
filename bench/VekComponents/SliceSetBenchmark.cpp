// Slice sets of the views on a generated 400 x 400 x 300 8-bit block (0.3 mm voxels): building an axial and a
// cross-sectional set and waiting until every slice task has run, on a task manager of one worker and of every
// core; and reading one filtered 8-bit picture out of a slice. Each figure is printed beside the plainest code
// doing the same work in the same run: for the sets, the engine's block sampler called over every pixel of every
// slice in one loop; for the picture, a loop over the slice's doubles.
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"

#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "testsupport/views/TestCurves.h"

#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/imaging/VolumeOrientation.h"
#include "vek/math3d/Frame.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceThreadCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using P3 = vek::Point<double, 3>;
using Clock = std::chrono::steady_clock;

const unsigned long Columns = 400;
const unsigned long Rows = 400;
const unsigned long Slices = 300;
const double VoxelSize = 0.3;

std::shared_ptr<vek::IRegularImageBlock> block()
{
    static const std::shared_ptr<vek::IRegularImageBlock> generated = [] {
        std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
        for (unsigned long s = 0; s < Slices; ++s) {
            std::vector<unsigned char> values(Columns * Rows);
            for (unsigned long i = 0; i < values.size(); ++i)
                values[i] = static_cast<unsigned char>((i % Columns) + 3 * (i / Columns) + 7 * s);
            slices.push_back(
                std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(
                    std::move(values), vek::SizePixels(Columns, Rows))));
        }
        const vek::VolumeOrientation plain(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                           vek::OrientedAxis3D(vek::Axis3D::Z, false));
        return std::shared_ptr<vek::IRegularImageBlock>(vek::CreateImageBlock(
            vek::BitmapSourcesDenseVolumeSource(slices), vek::Size<double, 3>(VoxelSize, VoxelSize, VoxelSize), plain));
    }();
    return generated;
}

// A dental arch across the block's 120 x 120 mm.
vek::Polyline<double, 3> arch()
{
    return TestSupport::arcCurve(P3(60, 30, 0), 45, 0.25, 2.9, 40);
}

enum class Kind
{
    Axial,
    CrossSectional
};

std::unique_ptr<VekComponents::SliceSet> makeSet(Kind kind)
{
    return kind == Kind::Axial
               ? VekComponents::SliceSetFactory::createAxial(block(), P3(0, 0, 0), 0.0, false)
               : VekComponents::SliceSetFactory::createCrossSectional(block(), P3(0, 0, 0), 0.0, arch());
}

// The engine's sampler over every pixel centre of every frame of the set, on one thread.
double plainSampling(VekComponents::SliceSet& set, const vek::SizePixels& texture)
{
    const vek::ImageBlockSampler sampler(*block());
    double sum = 0.0;
    for (int index = 0; index < set.getCount(); ++index) {
        const vek::Frame<double>& frame = set.getFrames(index).front();
        const double dx = frame.GetWidth() / texture.GetWidth();
        const double dy = frame.GetHeight() / texture.GetHeight();
        for (unsigned long row = 0; row < texture.GetHeight(); ++row) {
            for (unsigned long column = 0; column < texture.GetWidth(); ++column) {
                const double value = sampler(frame.GetOrigin() + frame.GetRight() * ((column + 0.5) * dx) +
                                             frame.GetUp() * ((row + 0.5) * dy));
                sum += std::isnan(value) ? 0.0 : value;
            }
        }
    }
    return sum;
}

void SetUntilEverySliceIsComputed(benchmark::State& state, Kind kind, bool oneWorker)
{
    const int workers = oneWorker ? 1 : static_cast<int>(std::thread::hardware_concurrency());
    vek::SetSliceThreadCount(oneWorker ? 1 : 0);
    // A budget that keeps the whole set: the figure is every slice computed once, as the plain loop does.
    TestSupport::SettingsFile settings;
    settings.set(QStringLiteral("VekComponents"), QStringLiteral("SliceSetMemoryBudget"), 4096.0);
    TestSupport::PublishedTaskManager manager(workers);
    manager->start();
    double setSeconds = 0.0, plainSeconds = 0.0, samples = 0.0;
    for (auto _ : state) {
        manager.clearCalls();
        const Clock::time_point start = Clock::now();
        auto set = makeSet(kind);
        while (!manager->getQueuedTasks().isEmpty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int index = 0; index < set->getCount(); ++index)
            benchmark::DoNotOptimize(&set->getSlice(index)); // waits for the tasks still running
        const Clock::time_point built = Clock::now();
        const vek::SizePixels texture = set->getSlice(0).GetImage().GetSize();
        samples = static_cast<double>(texture.GetWidth()) * texture.GetHeight() * set->getCount();

        state.PauseTiming();
        const Clock::time_point plainStart = Clock::now();
        benchmark::DoNotOptimize(plainSampling(*set, texture));
        plainSeconds += std::chrono::duration<double>(Clock::now() - plainStart).count();
        set.reset();
        state.ResumeTiming();
        setSeconds += std::chrono::duration<double>(built - start).count();
    }
    vek::SetSliceThreadCount(0);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["workers"] = workers;
    state.counters["set ms"] = setSeconds / iterations * 1e3;
    state.counters["set ns/sample"] = setSeconds / iterations / samples * 1e9;
    state.counters["plain 1-thread ns/sample"] = plainSeconds / iterations / samples * 1e9;
    state.counters["set/plain"] = setSeconds / plainSeconds;
}

void AxialSetOneWorker(benchmark::State& state)
{
    SetUntilEverySliceIsComputed(state, Kind::Axial, true);
}
void AxialSetAllCores(benchmark::State& state)
{
    SetUntilEverySliceIsComputed(state, Kind::Axial, false);
}
void CrossSectionalSetOneWorker(benchmark::State& state)
{
    SetUntilEverySliceIsComputed(state, Kind::CrossSectional, true);
}
void CrossSectionalSetAllCores(benchmark::State& state)
{
    SetUntilEverySliceIsComputed(state, Kind::CrossSectional, false);
}

// One 8-bit picture of an axial slice: the set's cached filter written out, against a loop rounding the slice's
// doubles into a buffer.
void FilteredPictureOfASlice(benchmark::State& state)
{
    TestSupport::PublishedTaskManager manager(1);
    auto set = makeSet(Kind::Axial);
    const vek::Slice& slice = set->getSlice(150);
    const vek::CachedBitmapSource& source = slice.GetImage().GetSource();
    const vek::SizePixels size = source.GetSize();
    std::vector<char> picture(size.GetWidth() * size.GetHeight());
    double filteredSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        // A fresh set's first request filters; later ones only write out: both are what a view pays.
        set->getFilteredImage(150)->WritePixels(picture.data(), picture.size(), size.GetWidth());
        benchmark::DoNotOptimize(picture.data());
        filteredSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        for (unsigned long row = 0; row < size.GetHeight(); ++row) {
            const double* values = reinterpret_cast<const double*>(source.GetBuffer() + row * source.GetRowStride());
            char* out = picture.data() + row * size.GetWidth();
            for (unsigned long column = 0; column < size.GetWidth(); ++column) {
                const double value = values[column];
                out[column] = static_cast<char>(std::isfinite(value) ? static_cast<unsigned char>(std::fmin(
                                                                           std::fmax(std::round(value), 0.0), 255.0))
                                                                     : 0);
            }
        }
        benchmark::DoNotOptimize(picture.data());
        plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double pixels = static_cast<double>(size.GetWidth()) * size.GetHeight() * state.iterations();
    state.counters["set ns/pixel"] = filteredSeconds / pixels * 1e9;
    state.counters["plain ns/pixel"] = plainSeconds / pixels * 1e9;
    state.counters["set/plain"] = filteredSeconds / plainSeconds;
}

} // namespace

BENCHMARK(AxialSetOneWorker)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(AxialSetAllCores)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CrossSectionalSetOneWorker)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CrossSectionalSetAllCores)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FilteredPictureOfASlice)->Unit(benchmark::kMicrosecond);
