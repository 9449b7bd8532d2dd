/*
 * Writes a guarded call's failure as one error line, adding the exception's text when there is
 * one.
 */
#include "Utilities/CallGuarded.h"

#include "Logger/Log.h"

namespace Utilities {

void logGuardedCallFailure(const GuardedCallLog& log, const char* what)
{
    if (what)
        LOGGER_ERROR(log.className, log.failed << ": " << what);
    else
        LOGGER_ERROR(log.className, log.unknownFailure);
}

} // namespace Utilities
