#pragma once

#include <cstddef>
#include <ctime>

namespace vek {
class IFunction3D;
template <typename T> class Matrix;
} // namespace vek

namespace IsosurfacingBench {

// The calling thread's processor time: the machine is shared, and a wall clock would also count the time other
// processes held the core.
inline double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

template <typename F> double SecondsOf(F&& i_work)
{
    const double start = ThreadSeconds();
    i_work();
    return ThreadSeconds() - start;
}

// The plainest uniform dual contouring, the baseline of the octree extractors: the field on the (n + 1)^3 lattice
// of the unit cube, and for every sign-changing interior lattice edge the quad of the four cells' centres, one mesh
// point per cell, mapped to the output. Returns the triangle count.
std::size_t PlainUniformDualContouring(const vek::IFunction3D& i_field, const vek::Matrix<double>& i_to_world,
                                       std::size_t i_cells);

} // namespace IsosurfacingBench
