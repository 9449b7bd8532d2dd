#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <memory>

namespace vek {

// The operand seen through a transform: the value at p is the operand's value at M p.
class VEKFUNCTIONS3D_EXPORT FunctionTransformEvaluationSpace
    : public FunctionVisitable<FunctionTransformEvaluationSpace>
{
public:
    // Throws std::invalid_argument for a null operand.
    FunctionTransformEvaluationSpace(const std::shared_ptr<const IFunction3D>& ip_function,
                                     const Matrix<double>& i_transform);

    const IFunction3D& GetFunction() const { return *mp_function; }
    const Matrix<double>& GetTransform() const { return m_transform; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    Matrix<double> m_transform;
    Matrix<double> m_transpose;
    std::shared_ptr<const IFunction3D> mp_function;
};

} // namespace vek
