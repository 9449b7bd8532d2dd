/*
 * Turns a result code into text: the low six bits select an error text, which a set warning bit
 * then overwrites.
 */
#include "vek/nurbs/internal/NURBSERR.h"

namespace {

const char* ErrorText(long i_error)
{
    switch (i_error) {
    case 1:
        return "Memory Error";
    case 5:
        return "Measurement Point Error";
    case 6:
        return "Parametrisation Error";
    case 7:
        return "Close Status Error in u direction";
    case 8:
        return "Close Status Error in v direction";
    case 9:
        return "u - order Error";
    case 10:
        return "v - order Error";
    case 11:
        return "Number of Control Points Error in u-direction";
    case 12:
        return "Number of Control Points Error in v-direction";
    case 16:
        return "Least Square Fit Error";
    // Also taken by numbers within the mask that have no text here, such as 2.
    default:
        return "Unknown Error";
    }
}

struct WarningText
{
    long bit;
    const char* text;
};

// Ascending bit order matters, since the loop in NURBS_ERROR_HANDLING lets the last match win.
const WarningText g_warnings[] = {
    {NURBS_WARN_PARAMETRISATION, "Curve Parametrisation Warning"},
    {NURBS_WARN_CLOSE_STATUS_U, "Close status in u-direction Warning"},
    {NURBS_WARN_CLOSE_STATUS_V, "Close status in v-direction Warning"},
    {NURBS_WARN_ORDER_U, "Order in u-direction Warning"},
    {NURBS_WARN_ORDER_V, "Order in v-direction Warning"},
    {NURBS_WARN_N_CP_U, "Number of Control Points in u-direction Warning"},
    {NURBS_WARN_N_CP_V, "Number of Control Points in v-direction Warning"},
};

} // namespace

bool NURBS_ERROR_HANDLING(std::string& io_message, long i_code)
{
    const long error = i_code & NURBS_ERROR_MASK;
    if (error != 0) {
        io_message = ErrorText(error);
    }
    // Code 80 is 16 + 64: the least-squares text is written first, the parametrisation warning
    // replaces it, and the return value is still true.
    for (const WarningText& warning : g_warnings) {
        if ((i_code & warning.bit) != 0) {
            io_message = warning.text;
        }
    }
    return error != 0;
}
