#pragma once

#include "UsageTraceExport.h"

#include <QString>

namespace UsageTrace {

// The usage trace's options in the settings group "UsageTrace".
class USAGETRACE_EXPORT Settings
{
public:
    Settings() = delete;

    // "IsLoggingEnabled", false when unset: usage is recorded only when the user agreed.
    static bool isLoggingEnabled();
    // Written at once.
    static void setLoggingEnabled(bool enabled);
    // "AccountId": the analytics account the events belong to.
    static QString getAccountId();
};

} // namespace UsageTrace
