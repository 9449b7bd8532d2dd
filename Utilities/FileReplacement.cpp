/*
 * Puts a finished file in another's place by a rename, with the copying, flushing and ownership
 * steps that go with it. replaceFile settles the mode and flushes the source before it renames,
 * and flushes the folder after; only a rename that ends in EXDEV leads through a hidden copy
 * beside the target. Failures travel as errno values, which become translated messages in error.
 * The functions share no state, so what links them is the order in which they are called.
 */
#include "Utilities/FileReplacement.h"

#include "Logger/Log.h"
#include "Utilities/ScopeGuard.h"
#include "Utilities/SystemErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Utilities {

namespace {

// 1,048,576 bytes. canceled is asked once a round, so this also bounds how much is copied between
// two askings.
constexpr std::size_t kCopyChunk = std::size_t(1) << 20;

QString errorText(int code)
{
    return describeSystemError(code);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Both values go into one arg call, which fills %1 and %2 in a single pass: a path that itself
// contains "%2" stays as it is. The message functions below rely on the same.
QString cannotWrite(const QString& path, int code)
{
    return QCoreApplication::translate("Utilities::FileReplacement", "%1 cannot be written: %2.")
        .arg(shown(path), errorText(code));
}

QString cannotFlush(const QString& path, int code)
{
    return QCoreApplication::translate("Utilities::FileReplacement", "%1 cannot be written to the disk: %2.")
        .arg(shown(path), errorText(code));
}

QString cannotRead(const QString& path, int code)
{
    return QCoreApplication::translate("Utilities::FileReplacement", "%1 cannot be read: %2.")
        .arg(shown(path), errorText(code));
}

QString cannotReplace(const QString& path, int code)
{
    return QCoreApplication::translate("Utilities::FileReplacement", "%1 cannot be replaced: %2.")
        .arg(shown(path), errorText(code));
}

QString cannotKeepPermissions(const QString& path, int code)
{
    return QCoreApplication::translate("Utilities::FileReplacement", "The permissions of %1 cannot be kept: %2.")
        .arg(shown(path), errorText(code));
}

// A file system that keeps no modes refuses them and needs them as little: the save goes on.
bool permissionsSet(int result, const QString& path)
{
    if (result == 0)
        return true;
    // Taken before the logging below can change errno. After false, callers read errno again for
    // their message.
    const int code = errno;
    if (!mayPassPermissionRefusal(code))
        return false;
    LOGGER_INFO("FileReplacement", "the file system of " << path << " keeps no permissions: " << std::strerror(code));
    errno = 0;
    return true;
}

// Callers use constData() on the returned temporary, which lives to the end of the full
// expression; a pointer kept longer would dangle.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The file's content reaches the disk before a rename makes it the project: the project store writes without
// syncing, and a rename that outlives a crash must not name a file whose data did not. Failures name target: the
// source is only its coming content.
bool syncFile(const QString& path, const QString& target, QString& error)
{
    // Read access is enough: fsync flushes the file's data whichever descriptor wrote it.
    const int descriptor = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = cannotWrite(target, errno);
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    // Saved before close, which may set errno itself.
    const int code = errno;
    ::close(descriptor);
    if (!synced) {
        error = cannotFlush(target, code);
        return false;
    }
    return true;
}

// The replaced file's permission bits go to its replacement; a new target keeps the source's.
bool takeTargetMode(const QString& source, const QString& target, QString& error)
{
    struct stat status
    {
    };
    // stat follows a link, so the mode is that of the file behind it. Where target is missing or
    // is no regular file, the source keeps its own mode.
    if (::stat(nativePath(target).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return true;
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type: 0100644 becomes 0644.
    if (!permissionsSet(::chmod(nativePath(source).constData(), status.st_mode & 07777), target)) {
        error = cannotKeepPermissions(target, errno);
        return false;
    }
    return true;
}

// Copies into a new file with the source's permission bits; a failed copy leaves no destination behind. Failures
// name target, which the destination is to replace.
bool copyFile(const QString& source, const QString& destination, const QString& target, QString& error)
{
    struct stat status
    {
    };
    if (::stat(nativePath(source).constData(), &status) != 0) {
        error = cannotWrite(target, errno);
        return false;
    }
    // O_EXCL refuses a name that is taken, so nothing existing is overwritten and the guard below,
    // set only after the open, removes only a file made here.
    const int descriptor =
        ::open(nativePath(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (descriptor < 0) {
        error = cannotWrite(target, errno);
        return false;
    }
    Utilities::ScopeGuard removeOutput([&destination]() { QFile::remove(destination); });
    // The mode given at creation passes through the umask.
    bool complete = permissionsSet(::fchmod(descriptor, status.st_mode & 07777), target);
    if (!complete)
        error = cannotKeepPermissions(target, errno);
    complete = complete && copyInto(source, descriptor, target, error);
    ::close(descriptor);
    if (!complete)
        return false;
    removeOutput.disarm();
    return true;
}

void syncFolderOf(const QString& target, const SyncFolderFunction& syncTargetFolder)
{
    const QString folder = QFileInfo(target).absolutePath();
    const int code = syncTargetFolder(folder);
    // The new file is in place; only its survival of a power loss is in doubt.
    if (code != 0)
        LOGGER_WARN("FileReplacement", "cannot flush folder " << folder << " to disk: " << std::strerror(code));
}

// A dot hides the staging file; the target's suffix keeps it recognisable as the kind of file it replaces.
QString hiddenStagingName(const QString& target)
{
    // suffix() is what follows the last dot: for "a.tar.gz" the name ends in ".gz". Without a
    // suffix the name is the dot and the UUID alone.
    const QString suffix = QFileInfo(target).suffix();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return suffix.isEmpty() ? QStringLiteral(".%1").arg(uuid) : QStringLiteral(".%1.%2").arg(uuid, suffix);
}

} // namespace

int renameFile(const QString& from, const QString& to)
{
    return std::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0 : errno;
}

int renameWithFlags(const QString& from, const QString& to, unsigned flags,
                    const RenameCheckFunction& beforePlainRename)
{
    if (::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD, nativePath(to).constData(), flags) == 0)
        return 0;
    const int code = errno;
    // Only these codes are taken for a missing flag. Others, such as EEXIST from RENAME_NOREPLACE,
    // go to the caller: a plain rename after them would replace the very file that the flag
    // protects.
    if (flags == 0 || (code != EINVAL && code != ENOSYS && code != EOPNOTSUPP))
        return code;
    LOGGER_WARN("Utilities", "the file system of "
                                 << to << " cannot "
                                 << (flags == RENAME_EXCHANGE ? "exchange files" : "refuse to replace one") << " ("
                                 << std::strerror(code) << "): renaming over it");
    // Nothing but the rename follows this question, which keeps short the time in which its answer
    // can go stale.
    if (beforePlainRename) {
        const int refused = beforePlainRename();
        if (refused != 0)
            return refused;
    }
    return renameFile(from, to);
}

int syncFolder(const QString& folder)
{
    // O_DIRECTORY makes the open fail with ENOTDIR where the path names something else than a
    // folder.
    const int descriptor = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int code = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return code;
}

bool copyInto(const QString& source, int descriptor, const QString& destinationName, QString& error,
              const CanceledFunction& canceled)
{
    // O_NONBLOCK lets the open of a pipe without a writer return at once, so that the check below
    // gets to refuse it.
    const int input = ::open(nativePath(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input < 0) {
        error = cannotRead(source, errno);
        return false;
    }
    Utilities::ScopeGuard closeInput([input]() { ::close(input); });
    struct stat status
    {
    };
    // Asks the descriptor, not the path, so that the file checked is the file read even if the
    // name changes hands meanwhile.
    if (::fstat(input, &status) != 0) {
        error = cannotRead(source, errno);
        return false;
    }
    // A folder fails its first read with the system's own reason.
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        error =
            QCoreApplication::translate("Utilities::FileReplacement", "%1 is not a regular file.").arg(shown(source));
        return false;
    }
    return copyInto(input, source, descriptor, destinationName, error, canceled);
}

bool copyInto(int source, const QString& sourceName, int descriptor, const QString& destinationName, QString& error,
              const CanceledFunction& canceled)
{
    // The end of -1 copies until pread finds nothing more, so a source that grows meanwhile is
    // followed to its new end.
    if (!copyRange(source, sourceName, descriptor, destinationName, 0, -1, error, canceled))
        return false;
    if (::fsync(descriptor) != 0) {
        error = cannotFlush(destinationName, errno);
        return false;
    }
    return true;
}

bool copyRange(int source, const QString& sourceName, int descriptor, const QString& destinationName, off_t from,
               off_t to, QString& error, const CanceledFunction& canceled)
{
    std::vector<char> buffer(kCopyChunk);
    // With from 0 and to 2,621,440 the full rounds want 1,048,576, 1,048,576 and 524,288 bytes. A
    // source that ends before to leaves the loop early and still counts as success.
    for (off_t offset = from; to < 0 || offset < to;) {
        if (canceled && canceled())
            return false;
        // By the loop condition to - offset is above 0 here, so the cast to an unsigned type keeps
        // its value.
        const std::size_t wanted = to < 0 ? buffer.size() : std::min(buffer.size(), std::size_t(to - offset));
        const ssize_t count = ::pread(source, buffer.data(), wanted, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = cannotRead(sourceName, errno);
            return false;
        }
        if (count == 0)
            break;
        // pwrite may take less than asked: after 1,000 of 4,096 bytes the next call starts at byte
        // 1,000 of the buffer and at offset + 1,000 in the file.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written =
                ::pwrite(descriptor, buffer.data() + done, std::size_t(count - done), offset + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) {
                error = cannotWrite(destinationName, errno);
                return false;
            }
            done += written;
        }
        // Moves on by what was read, not by what was wanted, so a short read leaves no gap.
        offset += count;
    }
    return true;
}

int giveOwnerAndGroup(int descriptor, uid_t owner, gid_t group)
{
    struct stat own
    {
    };
    if (::fstat(descriptor, &own) != 0)
        return errno;
    // Returns early because fchown, even to the same ids, can clear the set-user-ID and
    // set-group-ID bits.
    if (own.st_uid == owner && own.st_gid == group)
        return 0;
    if (::fchown(descriptor, owner, group) == 0)
        return 0;
    int code = errno;
    if (own.st_gid != group) {
        // An owner of -1 leaves the owner alone. Where only the owner differs this try is skipped,
        // and the code of the first refusal stands.
        if (::fchown(descriptor, static_cast<uid_t>(-1), group) == 0)
            return 0;
        code = errno;
    }
    return code;
}

bool replaceFile(const QString& source, const QString& target, QString& error, const RenameFunction& rename,
                 const SyncFolderFunction& syncTargetFolder, bool* renameTried)
{
    if (renameTried)
        *renameTried = false;
    // The mode comes first because copyFile later gives the staging file the source's mode, which
    // by then is the target's. A failure in either step comes before any rename, so target is
    // untouched.
    if (!takeTargetMode(source, target, error) || !syncFile(source, target, error))
        return false;
    if (renameTried)
        *renameTried = true;
    int code = rename(source, target);
    if (code == 0) {
        syncFolderOf(target, syncTargetFolder);
        return true;
    }
    // Only EXDEV, source and target on different file systems, is worth a second way; any other
    // refusal would meet the copy as well or is the caller's to judge.
    if (code != EXDEV) {
        error = cannotReplace(target, code);
        return false;
    }

    // Lies in the target's own folder, so that the second rename stays within one file system.
    const QString staging = QFileInfo(target).absoluteDir().absoluteFilePath(hiddenStagingName(target));
    if (!copyFile(source, staging, target, error))
        return false;
    code = rename(staging, target);
    if (code != 0) {
        error = cannotReplace(target, code);
        QFile::remove(staging);
        return false;
    }
    // On this way only the copy was renamed: source still lies where it was.
    syncFolderOf(target, syncTargetFolder);
    return true;
}

} // namespace Utilities
