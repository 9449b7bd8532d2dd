#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/Rect.h"

namespace vek {

// The unsigned distance to a polyline, such as a nerve canal; its offset is a tube around it. There is no
// isosurface point, and no bounding box below isovalue 0.
class VEKFUNCTIONS3D_EXPORT FunctionPolylineCurveLength : public FunctionVisitable<FunctionPolylineCurveLength>
{
public:
    explicit FunctionPolylineCurveLength(const PolylineCurveLength<double>& i_curve);

    const PolylineCurveLength<double>& GetCurve() const { return m_curve; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    PolylineCurveLength<double> m_curve;
};

} // namespace vek
