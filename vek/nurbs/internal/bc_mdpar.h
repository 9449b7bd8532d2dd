#pragma once

// Parameters of count measured points, stride doubles apart, running from 0 to 1: every step between
// consecutive points counts its distance to the power alpha, a repeated point none. Returns 0, or 6 when no two
// consecutive points differ.
int bc_mdata_parm(double alpha, int stride, long count, const double* xyz, double* t);
