#pragma once

#include <string>

// Result codes of the NURBS routines: the low six bits carry an error number, bits 6 to 12 warnings.
enum NurbsResult : int
{
    NURBS_OK = 0,
    NURBS_MEMORY_ERROR = 1,
    NURBS_MEASUREMENT_POINT_ERROR = 5,
    NURBS_PARAMETRISATION_ERROR = 6,
    NURBS_U_ORDER_ERROR = 9,
    NURBS_LSQ_FIT_ERROR = 16,
    NURBS_ERROR_MASK = 63,
    NURBS_WARN_PARAMETRISATION = 64,
    NURBS_WARN_CLOSE_STATUS_U = 128,
    NURBS_WARN_CLOSE_STATUS_V = 256,
    NURBS_WARN_ORDER_U = 512,
    NURBS_WARN_ORDER_V = 1024,
    NURBS_WARN_N_CP_U = 2048,
    NURBS_WARN_N_CP_V = 4096
};

// Denominators and weight sums of at most this magnitude count as zero.
constexpr double NURBS_ZERO = 1e-11;

// Writes the text of the code into io_message and returns true when the code holds an error. A code without
// an error leaves the message as it was; a warning bit overwrites the error text, the highest one last.
bool NURBS_ERROR_HANDLING(std::string& io_message, long i_code);
