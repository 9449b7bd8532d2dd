/*
 * Reads two logging values from the settings store and falls back to the caller's default when a
 * value is unusable.
 */
#include "Core/LoggerSettings.h"

#include "Core/Settings.h"

#include <QStringList>

namespace Core {

namespace {

const char* const logger_group = "Logger";
const char* const log_level_key = "LogLevel";
const char* const log_life_days_key = "LogLifeDays";

} // namespace

QString LoggerSettings::getLogLevel(const QString& i_default)
{
    static const QStringList known = {"TRACE", "DEBUG", "INFO", "WARN", "WARNING", "ERROR", "FATAL", "OFF"};
    const QString level = Settings::getInstance().getValue(logger_group, log_level_key).toString().trimmed();
    // Case is ignored in the check but kept in the result: " debug " gives "debug".
    return known.contains(level.toUpper()) ? level : i_default;
}

int LoggerSettings::getLogLifeDays(int i_default)
{
    const QVariant stored = Settings::getInstance().getValue(logger_group, log_life_days_key);
    bool ok = false;
    const int days = stored.toInt(&ok);
    // Zero days is a valid life; -1 and "abc" give the default.
    return ok && days >= 0 ? days : i_default;
}

} // namespace Core
