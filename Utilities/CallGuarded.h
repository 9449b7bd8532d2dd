#pragma once

// Services answer their callers through callbacks: one that throws must neither keep the other callers from
// being answered nor leave through the event loop. Its failure becomes an error line of the calling class.

#include "UtilitiesExport.h"

#include <exception>
#include <utility>

namespace Utilities {

// The error line's class and its texts: "<failed>: <what>" for a std::exception, <unknownFailure> otherwise.
struct GuardedCallLog
{
    const char* className;
    const char* failed;
    const char* unknownFailure;
};

UTILITIES_EXPORT void logGuardedCallFailure(const GuardedCallLog& log, const char* what);

// An empty function is not called.
template <class Function, class... Arguments>
void callGuarded(const GuardedCallLog& log, const Function& function, Arguments&&... arguments)
{
    if (!function)
        return;
    try {
        function(std::forward<Arguments>(arguments)...);
    } catch (const std::exception& error) {
        logGuardedCallFailure(log, error.what());
    } catch (...) {
        logGuardedCallFailure(log, nullptr);
    }
}

} // namespace Utilities
