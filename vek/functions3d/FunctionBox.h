/*
 * Holds a centred box together with the matrix that places it in the world. Evaluate and
 * EvaluateWithGradient of the base forward to the two private overrides, and Accept hands a
 * visitor this exact type through FunctionVisitable.
 */
#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/CenteredAxisAlignedBox.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

namespace vek {

// The signed distance to a box [-h, h] placed in the world by a transform (box frame to world).
class VEKFUNCTIONS3D_EXPORT FunctionBox : public FunctionVisitable<FunctionBox>
{
public:
    FunctionBox(const CenteredAxisAlignedBox<3>& i_box, const Matrix<double>& i_transform);

    const CenteredAxisAlignedBox<3>& GetBox() const { return m_box; }
    const Matrix<double>& GetTransform() const { return m_transform; }

    // Neither this nor the isosurface search is part of IFunction3D, so a caller holding only the
    // base has to recover the concrete type first, for instance through a visitor.
    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    CenteredAxisAlignedBox<3> m_box;
    Matrix<double> m_transform;
};

} // namespace vek
