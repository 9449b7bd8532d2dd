/*
 * Unpacks the curve record for the array-based overload and returns its result code.
 */
#include "vek/nurbs/internal/MatNurbs.h"

int nurbs_curv_eval(int nder, const NURBSCurv& curve, double t, Point3D* out)
{
    return nurbs_curv_eval(nder, curve.order, curve.n_cp, curve.knot, curve.cp, t, out);
}
