/*
 * Small timings of the matrix type: composing, inverting, transforming points, copying and
 * creating in bulk, with the copy of an Eigen matrix as the yardstick for copies. Apart from the
 * Eigen copy and the bulk creation, the templates take their input from one sample transform made
 * before the timed loop, so its cost stays out of the figures.
 */
#include "vek/math3d/Matrix.h"

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A point multiplied by the result is scaled first, then rotated about z, then moved: z = 1
// becomes 1 * 4 + 3 = 7.
template <typename T> vek::Matrix<T> SomeTransform()
{
    return vek::Matrix<T>::Translate(T(1), T(2), T(3)) * vek::Matrix<T>::Rotate(vek::Vector<T, 3>(0, 0, 1), T(0.3)) *
           vek::Matrix<T>::Scale(T(2), T(3), T(4));
}

template <typename T> void Compose(benchmark::State& state)
{
    const vek::Matrix<T> a = SomeTransform<T>();
    const vek::Matrix<T> b = a.GetInverse();
    for (auto _ : state) {
        vek::Matrix<T> product = a * b;
        benchmark::DoNotOptimize(product);
    }
}

// The general 4x4 inverse, as made by the constructor from 16 values.
template <typename T> void InvertFromValues(benchmark::State& state)
{
    const vek::Matrix<T> a = SomeTransform<T>();
    const T* values = a.GetAsPtr();
    for (auto _ : state) {
        vek::Matrix<T> matrix(values);
        benchmark::DoNotOptimize(matrix);
    }
}

// The carried inverse: shared, nothing computed.
template <typename T> void GetInverse(benchmark::State& state)
{
    const vek::Matrix<T> a = SomeTransform<T>();
    for (auto _ : state) {
        vek::Matrix<T> inverse = a.GetInverse();
        benchmark::DoNotOptimize(inverse);
    }
}

template <typename T> void TransformPoints(benchmark::State& state)
{
    const vek::Matrix<T> a = SomeTransform<T>();
    std::vector<vek::Point<T, 3>> points(1024, vek::Point<T, 3>(T(1), T(2), T(3)));
    for (auto _ : state) {
        for (vek::Point<T, 3>& point : points) {
            point = a * point;
        }
        benchmark::DoNotOptimize(points.data());
    }
    // Each pass handles 1024 points, so the reported rate is in points, not passes, per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

template <typename T> void CopyPooledMatrix(benchmark::State& state)
{
    const vek::Matrix<T> a = SomeTransform<T>();
    for (auto _ : state) {
        vek::Matrix<T> copy = a;
        benchmark::DoNotOptimize(copy);
    }
}

template <typename T> void CopyEigenMatrix(benchmark::State& state)
{
    Eigen::Matrix<T, 4, 4> a = Eigen::Matrix<T, 4, 4>::Random();
    // Makes the compiler treat the source as unknown, so that it cannot build the copies from
    // values it has already worked out.
    benchmark::DoNotOptimize(a);
    for (auto _ : state) {
        Eigen::Matrix<T, 4, 4> copy = a;
        benchmark::DoNotOptimize(copy);
    }
}

// Fills and empties the pool so that blocks come and go.
template <typename T> void CreateAndDropMany(benchmark::State& state)
{
    std::vector<vek::Matrix<T>> matrices;
    // Room for a whole pass, and clear() keeps it, so the vector does not reallocate inside the
    // loop and the time goes to the matrices.
    matrices.reserve(256);
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i) {
            matrices.push_back(vek::Matrix<T>::Translate(T(i), T(0), T(0)));
        }
        matrices.clear();
    }
    state.SetItemsProcessed(state.iterations() * 256);
}

BENCHMARK_TEMPLATE(Compose, float);
BENCHMARK_TEMPLATE(Compose, double);
BENCHMARK_TEMPLATE(InvertFromValues, float);
BENCHMARK_TEMPLATE(InvertFromValues, double);
BENCHMARK_TEMPLATE(GetInverse, double);
BENCHMARK_TEMPLATE(TransformPoints, float);
BENCHMARK_TEMPLATE(TransformPoints, double);
BENCHMARK_TEMPLATE(CopyPooledMatrix, float);
BENCHMARK_TEMPLATE(CopyPooledMatrix, double);
BENCHMARK_TEMPLATE(CopyEigenMatrix, float);
BENCHMARK_TEMPLATE(CopyEigenMatrix, double);
BENCHMARK_TEMPLATE(CreateAndDropMany, double);
// Each of the four threads runs the function with its own vector, so they can only compete for
// what the matrices share behind the scenes.
BENCHMARK_TEMPLATE(CreateAndDropMany, double)->Threads(4);

} // namespace
