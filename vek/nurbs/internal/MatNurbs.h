#pragma once

#include "vek/nurbs/internal/NURBS_library.h"

// nurbs_curv_eval with order, control point count, knots and control points taken from the record.
int nurbs_curv_eval(int nder, const NURBSCurv& curve, double t, Point3D* out);
