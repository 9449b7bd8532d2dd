#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <cstdint>

namespace vek {

struct QEFSolution
{
    Point<double, 3> point;
    // 0 (nothing constrains the point) to 3 (a fully determined point).
    std::uint32_t rank;
};

// The quadric error of an octree element: the sum over surface samples (point p, unit normal n) of the squared
// distance of a position to the sample's tangent plane, E(x) = sum (n . (x - p))^2. Only the triangular factor of
// the stacked rows [n | n . p] is kept, updated one sample at a time by Givens rotations, with the sum and count of
// the sample points. A plain value; copies are independent.
class QEFMatrix
{
public:
    QEFMatrix();

    // Counts the point towards the mass point in every case; false, and the error unchanged, when the normal has a
    // NaN component (a normal normalised from a zero gradient).
    bool Update(const Point<double, 3>& i_point, const Vector<double, 3>& i_normal);

    // The minimiser of the error measured from the mass point: least squares where the samples constrain it, the
    // mass point elsewhere. Singular values below the threshold are dropped. Without any sample the point is NaN
    // and the rank 0. Leaves the matrix unchanged.
    QEFSolution Solve(double i_threshold);

    double Evaluate(const Point<double, 3>& i_position) const;

private:
    double& At(std::size_t i_row, std::size_t i_column) { return m_factor[5 * i_column + i_row]; }
    double At(std::size_t i_row, std::size_t i_column) const { return m_factor[5 * i_column + i_row]; }

    // Rows 0 to 3 the upper-triangular factor, row 4 where a new sample enters; column-major.
    std::array<double, 20> m_factor;
    std::array<double, 3> m_point_sum;
    std::uint32_t m_point_count;
};

} // namespace vek
