#pragma once

#include "CoreExport.h"

#include <QString>

namespace Core {

// Where the application keeps its files. Data and cache directories are the user's per-application locations
// (named after the organisation and application names), the documents directory the user's documents folder,
// the application directory the folder of the executable, where flavour and module plug-ins are looked for.
// A name given to a getter is appended as a sub-folder; nothing is created. The program's own folders are made
// with makePrivateDirectory, which keeps them to the user alone.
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

    enum class Narrowing
    {
        FoldersOnly,
        ContentsToo
    };
    // Creates the folder, with every missing folder above it, for the user alone (0700 whatever the umask), and
    // narrows to their owner the existing folders from the data or cache directory that holds it down to it (the
    // folder alone when neither holds it); with ContentsToo also everything that the folder already holds. False
    // when the path is no folder in the end.
    static bool makePrivateDirectory(const QString& i_path, Narrowing i_narrowing = Narrowing::FoldersOnly);

    static void setDataDirectoryPath(const QString& i_path);
    static void setCacheDirectoryPath(const QString& i_path);
    static void setDocumentsDirectoryPath(const QString& i_path);
    static void setApplicationDirectoryPath(const QString& i_path);
};

} // namespace Core
