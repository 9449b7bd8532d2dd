#pragma once

#include "OrderingExport.h"

#include <QDateTime>

namespace Ordering {

// The persistent options of the ordering library, group "Ordering" of the application's settings. Only the
// synchronisation time is written here; the other values come from outside the library or take their defaults.
// Threads: any thread (the settings service locks).
class ORDERING_EXPORT Settings
{
public:
    Settings() = delete;

    // Upload only the delta of a modified order instead of the whole project file; true when not set.
    static bool isDeltaUploadingEnabled();
    // When the cached orders were last synchronised with the service; invalid when never.
    static QDateTime getSynchronizationTime();
    // Stored as UTC, written at once.
    static void setSynchronizationTime(const QDateTime& time);
    // Minimum seconds between two synchronisations; 43200 when not set.
    static qint64 getSynchronizationTimeout();
};

} // namespace Ordering
