/*
 * Gives every control point weight 1 unless an earlier step has already failed.
 */
#include "vek/nurbs/internal/bc_parm.h"

#include "vek/nurbs/internal/NURBSERR.h"

void bc_nurbs_c_set_weight(INeedToBeForwardDeclaredPoint4D* cp, long n, const int* result)
{
    if (*result != NURBS_OK) {
        return;
    }
    for (long i = 0; i < n; ++i) {
        cp[i].w = 1.0;
    }
}
