/*
 * Thin typed accessors over the application-wide settings service: each one names a key in the
 * single category and converts between Qt types and stored values, keeping no state here.
 */
#include "Ordering/Settings.h"

#include "Core/Settings.h"

namespace Ordering {

namespace {

const QString settingsOrdering_category = QStringLiteral("Ordering");
const QString delta_uploading_key = QStringLiteral("DeltaUploading");
const QString synchronization_time_key = QStringLiteral("SynchronizationTime");
const QString synchronization_timeout_key = QStringLiteral("SynchronizationTimeout");

// Twelve hours in seconds (12 * 3600).
constexpr qint64 default_synchronization_timeout = 43200;

} // namespace

bool Settings::isDeltaUploadingEnabled()
{
    return Core::Settings::getInstance().getValue(settingsOrdering_category, delta_uploading_key, true).toBool();
}

QDateTime Settings::getSynchronizationTime()
{
    return Core::Settings::getInstance().getValue(settingsOrdering_category, synchronization_time_key).toDateTime();
}

void Settings::setSynchronizationTime(const QDateTime& time)
{
    // Converting to UTC keeps the stored moment independent of the caller's time zone.
    Core::Settings::getInstance().setValue(settingsOrdering_category, synchronization_time_key, time.toUTC(), true);
}

qint64 Settings::getSynchronizationTimeout()
{
    // Stored text that is not a number converts to 0, not to the default.
    return Core::Settings::getInstance()
        .getValue(settingsOrdering_category, synchronization_timeout_key, default_synchronization_timeout)
        .toLongLong();
}

} // namespace Ordering
