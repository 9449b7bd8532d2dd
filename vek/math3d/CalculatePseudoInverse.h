#pragma once

#include "VekMath3DExport.h"

#include <Eigen/Core>

#include <cstdint>

namespace vek {

struct PseudoInverse
{
    Eigen::Matrix3d matrix;
    std::uint32_t rank;
};

// Singular values below the tolerance are not inverted (an absolute test), while the rank counts those
// not below the largest singular value times the tolerance (a relative test). The two can disagree; both
// results are returned as computed.
VEKMATH3D_EXPORT PseudoInverse CalculatePseudoInverse(const Eigen::Matrix3d& i_matrix, double i_tolerance);

} // namespace vek
