/*
 * Compares files by device and inode instead of by path, and works out from modes and owners which
 * user may remove a directory entry.
 */
#include "Utilities/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace Utilities {

bool isSameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isSameFileAsItWas(const struct stat& first, const struct stat& second)
{
    // Size and modification time are compared too, so a file rewritten in place normally no longer
    // counts as it was.
    return isSameFile(first, second) && first.st_size == second.st_size &&
           first.st_mtim.tv_sec == second.st_mtim.tv_sec && first.st_mtim.tv_nsec == second.st_mtim.tv_nsec;
}

bool isEntryOf(const QString& path, int descriptor)
{
    struct stat named
    {
    };
    struct stat held
    {
    };
    // lstat does not follow a link, so a link to the held file is not taken for its entry.
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(descriptor, &held) == 0 &&
           isSameFile(named, held);
}

EntryRemover whoMayRemoveEntry(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat entry
    {
    };
    struct stat folderStatus
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || ::stat(folder.constData(), &folderStatus) != 0)
        return EntryRemover{};
    const uid_t user = fileSystemUser();
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return folderStatus.st_uid == user ? EntryRemover{EntryRemover::Who::ThisUserOnceTheFolderIsWritable, user}
                                           : EntryRemover{EntryRemover::Who::FolderOwner, folderStatus.st_uid};
    // In a sticky folder, write access is not enough: with mode 01777 and owner 0, user 1000
    // cannot remove an entry of user 1001, so the answer is EntryOwner with 1001.
    if ((folderStatus.st_mode & S_ISVTX) == 0 || user == 0 || user == entry.st_uid || user == folderStatus.st_uid)
        return EntryRemover{EntryRemover::Who::ThisUser, user};
    return EntryRemover{EntryRemover::Who::EntryOwner, entry.st_uid};
}

uid_t fileSystemUser()
{
    // An id that cannot be set answers with the one in force.
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

} // namespace Utilities
