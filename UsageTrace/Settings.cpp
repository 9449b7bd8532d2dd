/*
 * Reads and writes the usage trace's options straight through the shared Core settings store, with
 * no copy kept here; the getters pass the default for an unset key.
 */
#include "UsageTrace/Settings.h"

#include "Core/Settings.h"

namespace UsageTrace {

namespace {

const QString Group = QStringLiteral("UsageTrace");
const QString LoggingEnabledKey = QStringLiteral("IsLoggingEnabled");
const QString AccountIdKey = QStringLiteral("AccountId");
const QString DefaultAccountId = QStringLiteral("c2d0e6a3-9f47-48b2-bd3c-7e90f1a2c4d8");

} // namespace

bool Settings::isLoggingEnabled()
{
    return Core::Settings::getInstance().getValue(Group, LoggingEnabledKey, false).toBool();
}

// A UsageTrace reads this flag in its constructor; its own setEnabled switches it afterwards.
void Settings::setLoggingEnabled(bool enabled)
{
    Core::Settings::getInstance().setValue(Group, LoggingEnabledKey, enabled, true);
}

QString Settings::getAccountId()
{
    return Core::Settings::getInstance().getValue(Group, AccountIdKey, DefaultAccountId).toString();
}

} // namespace UsageTrace
