#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

// The operand plus a constant: a positive constant shrinks a shape, a negative one grows it.
class VEKFUNCTIONS3D_EXPORT FunctionAddConstant : public FunctionVisitable<FunctionAddConstant>
{
public:
    // Throws std::invalid_argument for a null operand.
    FunctionAddConstant(std::shared_ptr<const IFunction3D> ip_function, double i_constant);

    const IFunction3D& GetFunction() const { return *mp_function; }
    double GetConstant() const { return m_constant; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    std::shared_ptr<const IFunction3D> mp_function;
    double m_constant;
};

} // namespace vek
