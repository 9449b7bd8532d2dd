#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IFunctionBoolean.h"

#include <memory>

namespace vek {

// The smaller of two fields: the union of their shapes. The right operand is skipped where the left one is
// already at or below the range's lower bound, and a tie keeps the left operand.
class VEKFUNCTIONS3D_EXPORT FunctionBooleanUnion : public IFunctionBoolean
{
public:
    // Throws std::invalid_argument when either operand is null.
    FunctionBooleanUnion(std::shared_ptr<const IFunction3D> ip_left, std::shared_ptr<const IFunction3D> ip_right);

    const std::shared_ptr<const IFunction3D>& GetLeftHandSideFunction() const { return mp_left; }
    const std::shared_ptr<const IFunction3D>& GetRightHandSideFunction() const { return mp_right; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const override;
    std::array<ValueAndGradient, 2> EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const override;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    std::shared_ptr<const IFunction3D> mp_left;
    std::shared_ptr<const IFunction3D> mp_right;
};

} // namespace vek
