#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionBooleanIntersection.h"

#include <memory>

namespace vek {

// The left shape minus the right one: the intersection of the left field with the negated right field,
// max(left, -right).
class VEKFUNCTIONS3D_EXPORT FunctionBooleanSubtraction : public IFunctionBoolean
{
public:
    // A null left operand throws the intersection's std::invalid_argument, a null right one the negation's.
    FunctionBooleanSubtraction(std::shared_ptr<const IFunction3D> ip_left,
                               const std::shared_ptr<const IFunction3D>& ip_right);

    const std::shared_ptr<const IFunction3D>& GetLeftHandSideFunction() const
    {
        return m_intersection.GetLeftHandSideFunction();
    }
    // The right operand as given, not its negation.
    const std::shared_ptr<const IFunction3D>& GetRightHandSideFunction() const { return mp_right; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const override;
    std::array<ValueAndGradient, 2> EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const override;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    std::shared_ptr<const IFunction3D> mp_right;
    FunctionBooleanIntersection m_intersection;
};

} // namespace vek
