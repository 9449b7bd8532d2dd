/*
 * Holds a plain static flag, false at start, that setter and getter access directly.
 */
#include "vek/nurbs/internal/MTAccess.h"

bool IParallel::fl_parallel_mode = false;

void IParallel::SetGlobalParallelMode(bool i_parallel)
{
    fl_parallel_mode = i_parallel;
}

bool IParallel::GetGlobalParallelMode()
{
    return fl_parallel_mode;
}
