#pragma once

#include "vek/nurbs/internal/spd_math.h"

// When *result is 0, sets the weight of all n control points to 1 and leaves x, y, z as they are.
void bc_nurbs_c_set_weight(INeedToBeForwardDeclaredPoint4D* cp, long n, const int* result);
