/*
 * Pairs an origin-centred sphere with a separate centre vector and serves distance, bounds and
 * isosurface queries from the two. The constructor takes both, and the class offers only const
 * access to them afterwards.
 */
#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/CenteredSphere.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

namespace vek {

// The signed distance to a sphere.
class VEKFUNCTIONS3D_EXPORT FunctionSphere : public FunctionVisitable<FunctionSphere>
{
public:
    FunctionSphere(const CenteredSphere<double>& i_sphere, const Vector<double, 3>& i_centre);

    const CenteredSphere<double>& GetSphere() const { return m_sphere; }
    const Vector<double, 3>& GetCentre() const { return m_centre; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    // The position is stored as a Vector while evaluation receives a Point, so this supplies the
    // centre in the type that point arithmetic needs.
    Point<double, 3> CentreAsPoint() const;

    CenteredSphere<double> m_sphere;
    // In world space, the space of the points passed to evaluation.
    Vector<double, 3> m_centre;
};

} // namespace vek
