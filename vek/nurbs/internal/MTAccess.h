#pragma once

// The process-wide parallel-mode flag. No routine of the library reads it; set it before any concurrent use,
// since it is read and written without synchronisation.
class IParallel
{
public:
    static void SetGlobalParallelMode(bool i_parallel);
    static bool GetGlobalParallelMode();

    static bool fl_parallel_mode;
};
