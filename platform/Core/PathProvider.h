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
    // Why one of the program's folders cannot be used: the folder, and the error code (ELOOP: a symbolic link of
    // another user's, EPERM: another user's folder, vek::PrivateFiles::LinkToAnotherUsersFolder: a link of the
    // user's to another user's folder, AnotherUsersHome: the home or a base folder of another user, ENOTDIR: no
    // folder, or the system's error).
    struct CORE_EXPORT Refusal
    {
        // The error for a home, or a base folder of configuration, data or cache, that belongs to another user: the
        // program was started with another user's home (sudo -E, su without "-"). No error of the system's.
        static constexpr int AnotherUsersHome = -2;

        Refusal() = default;
        Refusal(const QString& i_folder, int i_error, const QString& i_owner = QString())
            : folder(i_folder), error(i_error), owner(i_owner)
        {
        }

        QString folder;
        int error = 0;
        // With AnotherUsersHome: the user the folder belongs to, by name (by id where the user has none).
        QString owner;

        // In English, for the log.
        QString describe() const;
        // In the user's language.
        QString describeForUser() const;
        // Whether another user stands behind an entry in the program's own folders: their folder, their link, or a
        // link to their folder.
        bool isAnotherUsers() const;
        // Whether the folders that the program's own lie in belong to another user (AnotherUsersHome).
        bool isAnotherUsersHome() const;
    };
    // Creates the folder, with every missing folder above it, for the user alone (0700 whatever the umask). The
    // folders from the organisation's folder above the data or cache directory that holds the path (from that
    // directory itself when a test chose it) down to the path are the program's own: each must be a folder of the
    // user's, or a link of the user's to one, or the path is refused, and each is narrowed to its owner. A path that
    // neither directory holds is the program's own alone. With ContentsToo also everything that the folder already
    // holds is narrowed, and what another user left there is removed, with a line in the log.
    // A path in the user's base folder of configuration, data or cache is refused, with nothing made, when that base
    // folder, or the home it lies in, belongs to another user than the one running the program (AnotherUsersHome).
    // Root's folders are not another user's there: a user's start is never sent to root; what it cannot write is
    // refused as any such folder is.
    // False, with o_refusal saying which folder and why when given, when the path is no folder the program may use.
    static bool makePrivateDirectory(const QString& i_path, Narrowing i_narrowing = Narrowing::FoldersOnly,
                                     Refusal* o_refusal = nullptr);

    static void setDataDirectoryPath(const QString& i_path);
    static void setCacheDirectoryPath(const QString& i_path);
    static void setDocumentsDirectoryPath(const QString& i_path);
    static void setApplicationDirectoryPath(const QString& i_path);
};

} // namespace Core
