#pragma once

#include "ImplantCatalogExport.h"

#include <QString>

namespace ImplantCatalog {

// The tuning values of the implant library, group "ImplantCatalog" of the application's settings: never
// negative; a stored value that is not a number reads as 0. Threads: any thread (the settings service locks).
class IMPLANTCATALOG_EXPORT Settings
{
public:
    Settings() = delete;

    static int getRedirectionLimit(int defaultValue);
    static void setRedirectionLimit(int value);
    // How many downloads run at once before a queued file starts.
    static int getParallelDownloadingLimit(int defaultValue);
    static void setParallelDownloadingLimit(int value);
    // The password that unlocks the implant library's mesh files; the library's own by default. Never log it.
    static QString getMeshPassword();
    static void setMeshPassword(const QString& password);
};

} // namespace ImplantCatalog
