/*
 * Builds new scalar fields out of others: shifted by a constant, negated, combined by minimum or
 * maximum, or evaluated in a transformed space. Each evaluation hands the operand a range of
 * values that still matter, rewritten into the operand's terms, so that a boolean can skip or
 * narrow its second operand. Bounding boxes and isosurface points are delegated to the operands in
 * the same way, with the isovalue or the result mapped across. The booleans instead share one
 * iterative search for a surface point, which relies on their EvaluateWithGradientBoth_ returning
 * the deciding operand first.
 */
#include "vek/functions3d/FunctionAddConstant.h"
#include "vek/functions3d/FunctionBooleanIntersection.h"
#include "vek/functions3d/FunctionBooleanSubtraction.h"
#include "vek/functions3d/FunctionBooleanUnion.h"
#include "vek/functions3d/FunctionNegate.h"
#include "vek/functions3d/FunctionTransformEvaluationSpace.h"

#include "vek/functions3d/BoundingBoxCalculations.h"
#include "vek/functions3d/IsosurfacePointCalculations.h"
#include "vek/functions3d/internal/FieldHelpers.h"
#include "vek/math3d/GetNormalized.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

// Used when the caller gives no range, so that each finite value counts and no operand is skipped
// for it.
const Range<double> kFullRange(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());

// Lets a constructor reject a null operand within its initializer list, before the member is set.
template <typename T> std::shared_ptr<T> Checked(std::shared_ptr<T> ip_function, const char* i_message)
{
    if (!ip_function) {
        throw std::invalid_argument(i_message);
    }
    return ip_function;
}

// Value and gradient must change sign together, or the gradient would point down the negated
// field.
ValueAndGradient Negated(ValueAndGradient i_record)
{
    i_record.Value = -i_record.Value;
    i_record.Gradient = -i_record.Gradient;
    return i_record;
}

} // namespace

IFunction3D::~IFunction3D() = default;

double IFunction3D::Evaluate(const Point<double, 3>& i_point) const
{
    return Evaluate_(i_point, kFullRange);
}

ValueAndGradient IFunction3D::EvaluateWithGradient(const Point<double, 3>& i_point) const
{
    return EvaluateWithGradient_(i_point, kFullRange);
}

IVisitorFunction3D::~IVisitorFunction3D() = default;

FunctionAddConstant::FunctionAddConstant(std::shared_ptr<const IFunction3D> ip_function, double i_constant)
    : mp_function(Checked(std::move(ip_function),
                          "[FunctionAddConstant] Error creating function. Does not accept nullpointer.")),
      m_constant(i_constant)
{
}

double FunctionAddConstant::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    // The sum lies in the range exactly when the operand lies in the range less the constant. With
    // constant 2 and range [0, 5] the operand gets [-2, 3], and its value 1 comes back as 3.
    const Range<double> shifted(i_range.GetLower() - m_constant, i_range.GetUpper() - m_constant);
    return mp_function->Evaluate(i_point, shifted) + m_constant;
}

ValueAndGradient FunctionAddConstant::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                            const Range<double>& i_range) const
{
    const Range<double> shifted(i_range.GetLower() - m_constant, i_range.GetUpper() - m_constant);
    ValueAndGradient result = mp_function->EvaluateWithGradient(i_point, shifted);
    // A constant doesn't change the slope, so the gradient stays as it is.
    result.Value += m_constant;
    return result;
}

Rect<double, 3> FunctionAddConstant::CalculateBoundingBox(double i_isovalue) const
{
    // The sum equals the isovalue where the operand equals the isovalue less the constant:
    // isovalue 0 with constant 1 asks the operand for its box at -1.
    return vek::CalculateBoundingBox(*mp_function, i_isovalue - m_constant);
}

IsosurfacePointResult FunctionAddConstant::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    // A shift doesn't stretch the values, so the tolerance carries over unchanged.
    return vek::CalculateIsosurfacePoint(*mp_function, i_isovalue - m_constant, i_tolerance);
}

FunctionNegate::FunctionNegate(std::shared_ptr<const IFunction3D> ip_function)
    : mp_function(
          Checked(std::move(ip_function), "[FunctionNegate] Error creating function. Does not accept nullpointer."))
{
}

double FunctionNegate::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    // Negation reverses the order, so the bounds swap as well as change sign: [1, 5] becomes [-5,
    // -1].
    return -mp_function->Evaluate(i_point, Range<double>(-i_range.GetUpper(), -i_range.GetLower()));
}

ValueAndGradient FunctionNegate::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                       const Range<double>& i_range) const
{
    return Negated(mp_function->EvaluateWithGradient(i_point, Range<double>(-i_range.GetUpper(), -i_range.GetLower())));
}

Rect<double, 3> FunctionNegate::CalculateBoundingBox(double i_isovalue) const
{
    // The negated field reaches the isovalue on the operand's surface at the opposite isovalue.
    // The box encloses that surface, not the region outside it where the negated field is low.
    return vek::CalculateBoundingBox(*mp_function, -i_isovalue);
}

IsosurfacePointResult FunctionNegate::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    return vek::CalculateIsosurfacePoint(*mp_function, -i_isovalue, i_tolerance);
}

IFunctionBoolean::~IFunctionBoolean() = default;

// Walks from a random start towards the isosurface for at most 100 steps, each as long as the
// current miss times the gradient or a unit tangent. The start depends on the shared state of
// std::rand, so results vary with earlier calls to it.
IsosurfacePointResult IFunctionBoolean::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    const double scale = 2.0 / 2147483647.0;
    Point<double, 3> point;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Maps 0 to -1 and 2147483647 to 1.
        point[axis] = scale * std::rand() - 1.0;
    }
    std::array<ValueAndGradient, 2> both = EvaluateWithGradientBoth_(point);
    Vector<double, 3> reference = both[1].Gradient;
    // Element 0 is the operand that decides the boolean's value, element 1 the other. A NaN value
    // ends the loop and also fails the final test, so it is reported as ToleranceNotMet.
    for (int step = 0; step < 100 && std::abs(both[0].Value - i_isovalue) > i_tolerance; ++step) {
        const double miss = both[0].Value - i_isovalue;
        const Vector<double, 3> gradient = both[0].Gradient;
        // Above -0.99 the two directions are less than about 172 degrees apart, and the step goes
        // down the gradient. With a unit gradient, value 3 and isovalue 1 the point moves by 2.
        if (Dot(GetNormalized(gradient), GetNormalized(reference)) >= -0.99) {
            point -= gradient * miss;
            both = EvaluateWithGradientBoth_(point);
            reference = both[1].Gradient;
        } else {
            // The operands' gradients nearly oppose: slide along the crease instead of across it.
            const Vector<double, 3> normal = GetNormalized(gradient);
            // Both forms are perpendicular to the normal. The second divides by the length of its
            // x and y part, which vanishes for a normal along z, so that case takes the first: (0,
            // 0, 1) gives (0, -1, 0), while (1, 0, 0) gives (0, 1, 0).
            Vector<double, 3> tangent;
            if (std::abs(normal[0]) <= 1e-12 * std::abs(normal[2]) &&
                std::abs(normal[1]) <= 1e-12 * std::abs(normal[2])) {
                tangent = Vector<double, 3>(0.0, -normal[2], normal[1]) /
                          std::sqrt(normal[1] * normal[1] + normal[2] * normal[2]);
            } else {
                tangent = Vector<double, 3>(-normal[1], normal[0], 0.0) /
                          std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
            }
            tangent = GetNormalized(tangent);
            point -= tangent * miss;
            both = EvaluateWithGradientBoth_(point);
            // Comparing the next gradient with the tangent instead of the other operand normally
            // lets the step after a slide follow the gradient again.
            reference = tangent;
        }
    }
    // Tested again because the loop may also have ended by running out of steps.
    if (std::abs(both[0].Value - i_isovalue) <= i_tolerance) {
        return IsosurfacePointResult(point);
    }
    return IsosurfacePointResult(IsosurfacePointResult::ToleranceNotMet);
}

FunctionBooleanUnion::FunctionBooleanUnion(std::shared_ptr<const IFunction3D> ip_left,
                                           std::shared_ptr<const IFunction3D> ip_right)
    : mp_left(
          Checked(std::move(ip_left), "[FunctionBooleanUnion] Error creating function. Does not accept nullpointer.")),
      mp_right(
          Checked(std::move(ip_right), "[FunctionBooleanUnion] Error creating function. Does not accept nullpointer."))
{
}

// The union is the minimum of both fields. With range [0, 10] and left 4, the right operand is
// evaluated for [0, 4], since nothing above 4 can win; a right value of 2 is returned, a 7 loses
// to 4. The left operand keeps a tie.
double FunctionBooleanUnion::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    const double left = mp_left->Evaluate(i_point, i_range);
    // The minimum can't exceed left, so it is already at or below the range, where the caller
    // needs no exact value.
    if (i_range.GetLower() >= left) {
        return left;
    }
    const Range<double> range(i_range.GetLower(), i_range.GetUpper() > left ? left : i_range.GetUpper());
    const double right = mp_right->Evaluate(i_point, range);
    return right < left ? right : left;
}

ValueAndGradient FunctionBooleanUnion::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                             const Range<double>& i_range) const
{
    ValueAndGradient left = mp_left->EvaluateWithGradient(i_point, i_range);
    if (i_range.GetLower() >= left.Value) {
        return left;
    }
    const Range<double> range(i_range.GetLower(), i_range.GetUpper() > left.Value ? left.Value : i_range.GetUpper());
    ValueAndGradient right = mp_right->EvaluateWithGradient(i_point, range);
    return right.Value < left.Value ? right : left;
}

// Evaluates both operands over the full range, without the shortcuts above, because the surface
// search needs the losing operand's gradient too.
std::array<ValueAndGradient, 2> FunctionBooleanUnion::EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const
{
    const ValueAndGradient left = mp_left->EvaluateWithGradient(i_point);
    const ValueAndGradient right = mp_right->EvaluateWithGradient(i_point);
    if (left.Value > right.Value) {
        return {right, left};
    }
    return {left, right};
}

Rect<double, 3> FunctionBooleanUnion::CalculateBoundingBox(double i_isovalue) const
{
    const Rect<double, 3> left = vek::CalculateBoundingBox(*mp_left, i_isovalue);
    const Rect<double, 3> right = vek::CalculateBoundingBox(*mp_right, i_isovalue);
    // An empty box has a negative size and must not be merged as if its corners were real. If both
    // are empty, the empty left box is returned.
    if (right.IsEmpty()) {
        return left;
    }
    if (left.IsEmpty()) {
        return right;
    }
    Rect<double, 3> both = left;
    both += right;
    return both;
}

FunctionBooleanIntersection::FunctionBooleanIntersection(std::shared_ptr<const IFunction3D> ip_left,
                                                         std::shared_ptr<const IFunction3D> ip_right)
    : mp_left(Checked(std::move(ip_left),
                      "[FunctionBooleanIntersection] Error creating function. Does not accept nullpointer.")),
      mp_right(Checked(std::move(ip_right),
                       "[FunctionBooleanIntersection] Error creating function. Does not accept nullpointer."))
{
}

// Mirrors the union with the maximum: a left value at or above the upper bound settles the result,
// otherwise left raises the lower bound. For range [0, 10], left 12 is returned at once, while
// left 4 sends [4, 10] to the right operand.
double FunctionBooleanIntersection::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    const double left = mp_left->Evaluate(i_point, i_range);
    if (left >= i_range.GetUpper()) {
        return left;
    }
    const Range<double> range(left > i_range.GetLower() ? left : i_range.GetLower(), i_range.GetUpper());
    const double right = mp_right->Evaluate(i_point, range);
    return right > left ? right : left;
}

ValueAndGradient FunctionBooleanIntersection::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                                    const Range<double>& i_range) const
{
    ValueAndGradient left = mp_left->EvaluateWithGradient(i_point, i_range);
    if (left.Value >= i_range.GetUpper()) {
        return left;
    }
    const Range<double> range(left.Value > i_range.GetLower() ? left.Value : i_range.GetLower(), i_range.GetUpper());
    ValueAndGradient right = mp_right->EvaluateWithGradient(i_point, range);
    return right.Value > left.Value ? right : left;
}

std::array<ValueAndGradient, 2>
FunctionBooleanIntersection::EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const
{
    const ValueAndGradient left = mp_left->EvaluateWithGradient(i_point);
    const ValueAndGradient right = mp_right->EvaluateWithGradient(i_point);
    // The larger value decides an intersection and so comes first; a tie leaves the left operand
    // first.
    if (right.Value > left.Value) {
        return {right, left};
    }
    return {left, right};
}

Rect<double, 3> FunctionBooleanIntersection::CalculateBoundingBox(double i_isovalue) const
{
    // Axis by axis, without an emptiness test: disjoint boxes come out with a negative size.
    const Rect<double, 3> left = vek::CalculateBoundingBox(*mp_left, i_isovalue);
    const Rect<double, 3> right = vek::CalculateBoundingBox(*mp_right, i_isovalue);
    Point<double, 3> origin;
    Vector<double, 3> extent;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // On an axis where the boxes cover [0, 1] and [3, 5], the origin becomes 3, the far end 1
        // and the extent -2, which marks the result as empty.
        origin[axis] = std::max(left.GetOrigin()[axis], right.GetOrigin()[axis]);
        const double far = std::min(left.GetOrigin()[axis] + left.GetExtent()[axis],
                                    right.GetOrigin()[axis] + right.GetExtent()[axis]);
        extent[axis] = far - origin[axis];
    }
    return Rect<double, 3>(origin, extent);
}

// The right operand is shared by mp_right and the negation, so the accessor can return it
// unnegated. The negation is built before the intersection's constructor runs, so its exception is
// the one thrown when both operands are null.
FunctionBooleanSubtraction::FunctionBooleanSubtraction(std::shared_ptr<const IFunction3D> ip_left,
                                                       const std::shared_ptr<const IFunction3D>& ip_right)
    : mp_right(ip_right), m_intersection(std::move(ip_left), std::make_shared<FunctionNegate>(ip_right))
{
}

double FunctionBooleanSubtraction::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    // Inside both shapes, with left -1 and right -2, the result is max(-1, 2) = 2, so the point
    // counts as removed.
    return m_intersection.Evaluate(i_point, i_range);
}

ValueAndGradient FunctionBooleanSubtraction::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                                   const Range<double>& i_range) const
{
    return m_intersection.EvaluateWithGradient(i_point, i_range);
}

std::array<ValueAndGradient, 2>
FunctionBooleanSubtraction::EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const
{
    // The right operand's gradient comes back already negated, matching the field being searched.
    return m_intersection.EvaluateWithGradientBoth_(i_point);
}

Rect<double, 3> FunctionBooleanSubtraction::CalculateBoundingBox(double i_isovalue) const
{
    // Removing material can't extend the left shape, so its box is enough. The right operand's box
    // encloses just its surface and says nothing about where the left shape remains.
    return vek::CalculateBoundingBox(*GetLeftHandSideFunction(), i_isovalue);
}

FunctionTransformEvaluationSpace::FunctionTransformEvaluationSpace(
    const std::shared_ptr<const IFunction3D>& ip_function, const Matrix<double>& i_transform)
    : m_transform(i_transform), m_transpose(i_transform.GetTranspose()),
      mp_function(Checked(ip_function, "[FunctionTransformEvaluationSpace] Wrapped function may not be nullptr"))
{
}

double FunctionTransformEvaluationSpace::Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const
{
    // The matrix takes the outer point into the operand's space. The value is returned unscaled,
    // so the range needs no change.
    return mp_function->Evaluate(m_transform * i_point, i_range);
}

ValueAndGradient FunctionTransformEvaluationSpace::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                                         const Range<double>& i_range) const
{
    ValueAndGradient result = mp_function->EvaluateWithGradient(m_transform * i_point, i_range);
    // By the chain rule the gradient of f(Mx) is the transpose of M times the gradient of f. If M
    // scales by 2, a unit gradient comes back with length 2.
    result.Gradient = m_transpose * result.Gradient;
    return result;
}

Rect<double, 3> FunctionTransformEvaluationSpace::CalculateBoundingBox(double i_isovalue) const
{
    Rect<double, 3> box = vek::CalculateBoundingBox(*mp_function, i_isovalue);
    // The operand's box lies in its own space, so it goes back through the inverse: a matrix that
    // shifts points by +5 moves the box by -5.
    box.Transform(m_transform.GetInverse());
    return box;
}

IsosurfacePointResult FunctionTransformEvaluationSpace::CalculateIsosurfacePoint(double i_isovalue,
                                                                                 double i_tolerance) const
{
    const IsosurfacePointResult inner = vek::CalculateIsosurfacePoint(*mp_function, i_isovalue, i_tolerance);
    if (inner.GetResultCase() != IsosurfacePointResult::Found) {
        return inner;
    }
    // The point is found in the operand's space and mapped back. It is tested again on this
    // function because rounding in the inverse and the forward transform can push it out of
    // tolerance.
    return Internal::TestIsosurfaceCandidate(*this, m_transform.GetInverse() * *inner.GetIsosurfacePoint(), i_isovalue,
                                             i_tolerance);
}

} // namespace vek
