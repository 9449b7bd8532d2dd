#pragma once

#include "CoreExport.h"

#include <QString>

namespace Core {

// Where the application keeps its files. Data and cache directories are the user's per-application locations
// (named after the organisation and application names), the documents directory the user's documents folder,
// the application directory the folder of the executable, where flavour and module plug-ins are looked for.
// A name given to a getter is appended as a sub-folder; nothing is created.
//
// Each directory can be overridden, for tests; an empty path restores the default.
// Threads: any thread.
class CORE_EXPORT PathProvider
{
public:
    static QString getDataDirectoryPath(const QString& i_name = QString());
    static QString getCacheDirectoryPath(const QString& i_name = QString());
    static QString getDocumentsDirectoryPath();
    static QString getApplicationDirectoryPath();

    static void setDataDirectoryPath(const QString& i_path);
    static void setCacheDirectoryPath(const QString& i_path);
    static void setDocumentsDirectoryPath(const QString& i_path);
    static void setApplicationDirectoryPath(const QString& i_path);
};

} // namespace Core
