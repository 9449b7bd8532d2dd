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
void bc_eval_b_code(double t, long n, int k, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double* W,
                    long* left, double* N, int& io_err);

// The homogeneous curve in out[0] and, for nder 1 and 2, its first and second derivatives in out[1], out[2].
int nurbs_curv_eval_4D(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double t,
                       INeedToBeForwardDeclaredPoint4D* out);

// The Cartesian curve C, C′ (nder ≥ 1) and C″ (nder = 2). nder outside 0 … 2 and a weight sum of magnitude at
// most 1e-11 return 16 and write nothing.
int nurbs_curv_eval(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double t,
                    Point3D* out);

// The refinement routines replace the arrays they are given: arrays are array-new allocated, the old ones are
// freed with array-delete and the caller owns the new ones. On any failure the curve is left unchanged.

// Inserts t r times. Returns 0, 6 (t outside the knot range), 9 (r < 0 or r ≥ k) or 16 (no usable span).
int nurbs_curv_insert_knot(int k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, double t, int r);

// Cuts the curve at t, which must lie strictly inside the knot range: the part up to t stays in n, knot, cp,
// the rest goes to the tail (whose old arrays, when not null, are freed). Both parts end clamped at t.
// Returns 0, 6 or 16.
int nurbs_curv_split(double t, int k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, long* n_tail,
                     double** knot_tail, INeedToBeForwardDeclaredPoint4D** cp_tail);

// Raises the order from k to k + t without changing the curve. Needs order ≥ 2, a clamped knot vector and
// interior multiplicities of at most k − 1; returns 16 with the curve unchanged otherwise.
int nurbs_curv_elevate(int* k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, int t);

// The number of distinct values among the n + k sorted knots.
int number_different_knots(int k, int n, const double* knot);

// Always 0: the insertion takes the existing multiplicity of the inserted value as 0 as well.
int get_multiplicity(double t, long n, int k, const double* knot);

// One tensor-product NURBS surface; control point (i, j) is at cp[i·n_cp_v + j]. The record owns no array.
struct NURBSSurf
{
    int order_u;
    int order_v;
    long n_cp_u;
    long n_cp_v;
    double* knot_u;
    double* knot_v;
    // The parameter ranges, in the place where the curve record keeps its own; no routine reads them.
    double u_start;
    double u_end;
    double v_start;
    double v_end;
    INeedToBeForwardDeclaredPoint4D* cp;
};

// The surface point and its partial derivatives, in the order A, A_u, A_uu, A_v, A_vv, A_uv (1, 3 or 6 points).
int nurbs_surf_eval_4D(int nder, const NURBSSurf* surface, Point2D uv, INeedToBeForwardDeclaredPoint4D* out);

// The Cartesian surface in the order S, S_u, S_v, S_uu, S_vv, S_uv (1, 3 or 6 points). A weight sum of magnitude
// at most 1e-11 returns 16 with every output zero; nder outside 0 … 2 returns 16 and writes nothing.
int nurbs_surf_eval(int nder, const NURBSSurf* surface, Point2D uv, Point3D* out);
