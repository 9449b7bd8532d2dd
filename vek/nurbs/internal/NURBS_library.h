#pragma once

#include "vek/nurbs/internal/spd_math.h"

// Plain C-style NURBS routines. Knot arrays are indexed from 0; the span of t is the index L with
// knot[L−1] ≤ t < knot[L]; for order k and n control points the usable spans are k ≤ L ≤ n, and on span L the
// k non-zero basis functions belong to the control points L−k … L−1. Every routine returns 0 or a result code
// of NURBSERR.h, keeps no state and allocates its own scratch, so all of them are reentrant.

// One NURBS curve. The record owns neither array.
struct NURBSCurv
{
    int order;
    long n_cp;
    double* knot;
    double u_start;
    double u_end;
    INeedToBeForwardDeclaredPoint4D* cp;
};

// The span of t. A parameter below the range falls into the first non-empty span, one at or beyond
// knot[n−1] into the last. When there is no non-empty span it sets io_err to 16 and returns an index that is
// no usable span; it never clears io_err.
long find_left(double t, long n, int k, const double* knot, int& io_err);

// The basis functions on span left: N the k of order k; N1, when not null and k ≥ 2, the k−1 of order k−1;
// N2, when not null and k ≥ 3, the k−2 of order k−2. Returns 0, or 16 after a near-zero denominator.
int bc_eval_b_code_sub(double t, int k, const double* knot, long left, double* N, double* N1, double* N2);

// The span, the basis functions and the weight sum of the rational basis. When the span search fails io_err
// becomes 16 and N and W are left unchanged.
void bc_eval_b_code(double t, long n, int k, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                    double* W, long* left, double* N, int& io_err);

// The homogeneous curve in out[0] and, for nder 1 and 2, its first and second derivatives in out[1], out[2].
int nurbs_curv_eval_4D(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                       double t, INeedToBeForwardDeclaredPoint4D* out);

// The Cartesian curve C, C′ (nder ≥ 1) and C″ (nder = 2). nder outside 0 … 2 and a weight sum of magnitude at
// most 1e-11 return 16 and write nothing.
int nurbs_curv_eval(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                    double t, Point3D* out);
