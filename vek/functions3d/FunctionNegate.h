/*
 * Wraps another field and presents it negated, sharing ownership of the operand instead of
 * describing a shape of its own.
 */
#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

// The operand with its sign flipped: inside and outside trade places.
class VEKFUNCTIONS3D_EXPORT FunctionNegate : public FunctionVisitable<FunctionNegate>
{
public:
    // Throws std::invalid_argument for a null operand.
    explicit FunctionNegate(std::shared_ptr<const IFunction3D> ip_function);

    const IFunction3D& GetFunction() const { return *mp_function; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    // By the range contract of IFunction3D, a range [a, b] on this field matches [-b, -a] on the
    // operand: for [-1, 3] the operand's values from -3 to 1 are the ones that must be exact.
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    // Checked for null on construction, which lets GetFunction dereference it without a test.
    std::shared_ptr<const IFunction3D> mp_function;
};

} // namespace vek
