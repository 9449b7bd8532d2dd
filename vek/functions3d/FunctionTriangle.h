/*
 * Presents a single triangle as a distance field, with a closest-point query as its only state.
 * Both ways of constructing it have to fill that query, which then serves the evaluation
 * overrides.
 */
#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Triangle.h"

namespace vek {

// The unsigned distance to a triangle.
class VEKFUNCTIONS3D_EXPORT FunctionTriangle : public FunctionVisitable<FunctionTriangle>
{
public:
    explicit FunctionTriangle(const Triangle<double, 3>& i_triangle);
    // The first corner and the edges from it to the second and the third corner.
    FunctionTriangle(const Point<double, 3>& i_corner, const Vector<double, 3>& i_edge0,
                     const Vector<double, 3>& i_edge1);

    const ClosestPointOnTriangleQuery<double>& GetQuery() const { return m_query; }

    Rect<double, 3> CalculateBoundingBox(double i_isovalue) const;
    // An unsigned distance is never below 0, so a negative isovalue has no surface point to find.
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    // Its Query yields the closest point as weights s and t along the two edges, plus the squared
    // distance, so a distance needs a square root.
    ClosestPointOnTriangleQuery<double> m_query;
};

} // namespace vek
