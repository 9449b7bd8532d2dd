/*
 * Folds tangent planes into a small triangular factor and answers least-squares questions from it,
 * so the samples themselves need not be kept. Update writes a plane into the spare fifth row and
 * rotates it into the four rows above; Solve turns the top three rows into normal equations around
 * the mean sample point, and Evaluate reads the error at a position back from all four rows.
 */
#include "vek/isosurfacing/internal/QEFMatrix.h"

#include "vek/math3d/CalculatePseudoInverse.h"

#include <Eigen/Core>

#include <cmath>

namespace vek {

QEFMatrix::QEFMatrix() : m_factor{}, m_point_sum{}, m_point_count(0) {}

bool QEFMatrix::Update(const Point<double, 3>& i_point, const Vector<double, 3>& i_normal)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        m_point_sum[axis] += i_point[axis];
    }
    ++m_point_count;
    // One NaN in the inserted row would spread through the rotations and stay in the factor, so
    // this check has to come before row 4 is written.
    if (std::isnan(i_normal[0]) || std::isnan(i_normal[1]) || std::isnan(i_normal[2])) {
        return false;
    }
    At(4, 0) = i_normal[0];
    At(4, 1) = i_normal[1];
    At(4, 2) = i_normal[2];
    At(4, 3) = ((0.0 + i_point[0] * i_normal[0]) + i_point[1] * i_normal[1]) + i_point[2] * i_normal[2];

    // Givens rotations with the sign conventions of Eigen's JacobiRotation::makeGivens, zeroing the column below
    // the diagonal from the insertion row up.
    for (std::size_t column = 0; column < 4; ++column) {
        // Both rows of each pair are already zero in the earlier columns, so working upwards
        // through neighbouring rows does not disturb the zeros made before.
        for (std::size_t row = 4; row > column; --row) {
            const double q = At(row, column);
            if (q == 0.0) {
                continue;
            }
            const double p = At(row - 1, column);
            double cosine;
            double sine;
            // A zero p makes a quarter turn that swaps the rows up to sign: q = 2 gives sine -1,
            // so the upper row becomes the lower one and the lower row the negated upper one.
            if (p == 0.0) {
                cosine = 0.0;
                sine = q < 0.0 ? 1.0 : -1.0;
            } else if (std::abs(p) > std::abs(q)) {
                // Dividing the smaller entry by the larger keeps t within 1, so t * t cannot
                // overflow. For p = 4 and q = 3, t is 0.75, u 1.25, cosine 0.8 and sine -0.6; the
                // upper entry becomes 5 and the lower 0.
                const double t = q / p;
                double u = std::sqrt(1.0 + t * t);
                if (p < 0.0) {
                    u = -u;
                }
                cosine = 1.0 / u;
                sine = -t * cosine;
            } else {
                const double t = p / q;
                double u = std::sqrt(1.0 + t * t);
                if (q < 0.0) {
                    u = -u;
                }
                sine = -1.0 / u;
                cosine = -t * sine;
            }
            if (cosine == 1.0 && sine == 0.0) {
                continue;
            }
            for (std::size_t j = 0; j < 4; ++j) {
                const double x = At(row - 1, j);
                const double y = At(row, j);
                At(row - 1, j) = cosine * x - sine * y;
                At(row, j) = sine * x + cosine * y;
            }
        }
    }
    return true;
}

QEFSolution QEFMatrix::Solve(double i_threshold)
{
    Eigen::Matrix3d a;
    Eigen::Vector3d b;
    for (Eigen::Index row = 0; row < 3; ++row) {
        for (Eigen::Index column = 0; column < 3; ++column) {
            a(row, column) = At(std::size_t(row), std::size_t(column));
        }
        b(row) = At(std::size_t(row), 3);
    }
    // Forming the product squares the singular values of a, so the threshold is compared on that
    // squared scale.
    const Eigen::Matrix3d normal = a.transpose() * a;
    const Eigen::Vector3d right = a.transpose() * b;
    const PseudoInverse inverse = CalculatePseudoInverse(normal, i_threshold);
    const double count = static_cast<double>(m_point_count);
    const Eigen::Vector3d mass(m_point_sum[0] / count, m_point_sum[1] / count, m_point_sum[2] / count);
    const Eigen::Vector3d point = mass + inverse.matrix * (right - normal * mass);
    return QEFSolution{Point<double, 3>(point(0), point(1), point(2)), inverse.rank};
}

double QEFMatrix::Evaluate(const Point<double, 3>& i_position) const
{
    double e[3];
    for (std::size_t row = 0; row < 3; ++row) {
        e[row] = At(row, 0) * i_position[0] + At(row, 1) * i_position[1] + At(row, 2) * i_position[2] - At(row, 3);
    }
    // This entry is the residual no position can remove; its square is a constant part of the
    // error everywhere.
    const double rho = At(3, 3);
    return rho * rho + ((e[2] * e[2] + e[1] * e[1]) + e[0] * e[0]);
}

} // namespace vek
