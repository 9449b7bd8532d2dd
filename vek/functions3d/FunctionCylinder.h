#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/CenteredAxisAlignedCylinder.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

namespace vek {

// The signed distance to a solid cylinder along the local z axis, placed by a transform (cylinder frame to
// world). A negative length or radius throws std::out_of_range on evaluation.
class VEKFUNCTIONS3D_EXPORT FunctionCylinder : public FunctionVisitable<FunctionCylinder>
{
public:
    FunctionCylinder(const CenteredAxisAlignedCylinder<double>& i_cylinder, const Matrix<double>& i_transform);

    const CenteredAxisAlignedCylinder<double>& GetCylinder() const { return m_cylinder; }
    const Matrix<double>& GetTransform() const { return m_transform; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    CenteredAxisAlignedCylinder<double> m_cylinder;
    Matrix<double> m_transform;
};

} // namespace vek
