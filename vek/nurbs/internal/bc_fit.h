#pragma once

#include "vek/nurbs/internal/spd_math.h"

// Least-squares fits of the control points' x, y, z to m measured points with parameters t on the given knot
// vector; the weights stay. The open fit solves for all ncols = n control points. The closed fit solves for
// ncols = n + 1 − k of them and makes the last k − 1 copies of the first, so the curve closes on itself.
// *result becomes 0, or 16 when a row has no usable span or the system cannot be solved.
void bcOpenNURBSCurveLSQFit(long m, long ncols, const Point3D* points, const double* t, int k, long n,
                            const double* knot, INeedToBeForwardDeclaredPoint4D* cp, int* result);
void bcClosedNURBSCurveLSQFit(long m, long ncols, const Point3D* points, const double* t, int k, long n,
                              const double* knot, INeedToBeForwardDeclaredPoint4D* cp, int* result);
