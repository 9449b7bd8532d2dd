/*
 * Provides vector normalisation, the pseudo-inverse of a 3x3 matrix and a bracketing root search.
 * The three parts share no state. Bad arguments to the root search throw, while a search that
 * fails once started returns NaN, so callers must test its result.
 */
#include "vek/math3d/CalculatePseudoInverse.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/RootFinding.h"

#include <Eigen/SVD>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {

namespace {

template <typename T> Vector<T, 3> Normalized3(const Vector<T, 3>& i_vector)
{
    // The length is not tested: a zero vector divides 0 by 0 and gives NaN components. Changing
    // the order of the sum can change the last bits of the result.
    const T length = std::sqrt((i_vector[2] * i_vector[2] + i_vector[1] * i_vector[1]) + i_vector[0] * i_vector[0]);
    return Vector<T, 3>(i_vector[0] / length, i_vector[1] / length, i_vector[2] / length);
}

template <typename T> Vector<T, 2> Normalized2(const Vector<T, 2>& i_vector)
{
    const T length = std::sqrt(i_vector[1] * i_vector[1] + i_vector[0] * i_vector[0]);
    return Vector<T, 2>(i_vector[0] / length, i_vector[1] / length);
}

} // namespace

Vector<float, 2> GetNormalized(const Vector<float, 2>& i_vector)
{
    return Normalized2(i_vector);
}
Vector<float, 3> GetNormalized(const Vector<float, 3>& i_vector)
{
    return Normalized3(i_vector);
}
Vector<double, 2> GetNormalized(const Vector<double, 2>& i_vector)
{
    return Normalized2(i_vector);
}
Vector<double, 3> GetNormalized(const Vector<double, 3>& i_vector)
{
    return Normalized3(i_vector);
}

PseudoInverse CalculatePseudoInverse(const Eigen::Matrix3d& i_matrix, double i_tolerance)
{
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(i_matrix, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Vector3d& singularValues = svd.singularValues();
    Eigen::Vector3d factors;
    for (int i = 0; i < 3; ++i) {
        // Directions with a singular value below the tolerance are dropped instead of blown up.
        // With tolerance 0.001, the values 4, 2, 0 give the factors 0.25, 0.5, 0.
        factors[i] = std::abs(singularValues[i]) >= i_tolerance ? 1.0 / singularValues[i] : 0.0;
    }
    // Eigen takes this threshold relative to the largest singular value, whereas the factors above
    // compare with the tolerance itself.
    svd.setThreshold(i_tolerance);
    PseudoInverse result;
    result.matrix = svd.matrixV() * factors.asDiagonal() * svd.matrixU().transpose();
    result.rank = static_cast<std::uint32_t>(svd.rank());
    return result;
}

namespace RootFinding {

double RegulaFalsi(const std::function<double(double)>& i_function, const Range<double>& i_range, double i_tolerance)
{
    if (i_tolerance <= 0.0) {
        throw std::invalid_argument("[RootFinding] Cannot find a root with tolerance <= 0.0.");
    }
    if (i_range.IsEmpty()) {
        throw std::invalid_argument("[RootFinding] Empty range given.");
    }
    double a = i_range.GetLower();
    double b = i_range.GetUpper();
    double fa = i_function(a);
    double fb = i_function(b);
    if (fa * fb > 0.0) {
        throw std::invalid_argument("[RootFinding] The function does not cross zero on the starting search interval.");
    }

    for (int step = 0; step < MaximumRegulaFalsiSteps; ++step) {
        // The fraction of the way from a to b where the chord crosses zero: fa = -1 and fb = 3
        // give 0.25, so [0, 4] is cut at 1. For an infinite fa the second form would be NaN; the
        // first gives 1 for a finite fb.
        const double t = std::isinf(fa) ? 1.0 - fb / (fb - fa) : -fa / (fb - fa);
        const double c = (1.0 - t) * a + t * b;
        const double fc = i_function(c);
        const double previousA = a;
        const double previousB = b;
        // The end replaced is the one that keeps a sign change, or a zero, between a and b.
        if (fa * fc <= 0.0) {
            b = c;
            fb = fc;
        } else {
            a = c;
            fa = fc;
            // Written as a negation so that a NaN function value, for which each comparison is
            // false, also ends the search.
            if (!(fc * fb <= 0.0)) {
                return std::numeric_limits<double>::quiet_NaN();
            }
        }
        if (std::abs(fc) <= i_tolerance) {
            return c;
        }
        // An unchanged bracket would give the same point again for ever.
        if (a == previousA && b == previousB) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace RootFinding

} // namespace vek
