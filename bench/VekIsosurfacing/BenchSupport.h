#pragma once

#include <chrono>
#include <cstddef>

namespace vek {
class IFunction3D;
template <typename T> class Matrix;
} // namespace vek

namespace IsosurfacingBench {

template <typename F> double SecondsOf(F&& i_work)
{
    const auto start = std::chrono::steady_clock::now();
    i_work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plainest uniform dual contouring, the baseline of the octree extractors: the field on the (n + 1)^3 lattice
// of the unit cube, and for every sign-changing interior lattice edge the quad of the four cells' centres, one mesh
// point per cell, mapped to the output. Returns the triangle count.
std::size_t PlainUniformDualContouring(const vek::IFunction3D& i_field, const vek::Matrix<double>& i_to_world,
                                       std::size_t i_cells);

} // namespace IsosurfacingBench
