/*
 * Makes, hands out and removes a locked folder for one piece of work. The constructor creates and
 * locks it and looks for a way in through its descriptor, filePath builds paths on that, and the
 * destructor empties and removes it while the lock is still held. keep ends this early by renaming
 * the folder and dropping the lock, which is what makes the destructor leave it alone. Folders
 * whose owner died are removed by removeLeftoverPrivateFolder, which shares removeLockedFolder
 * with the destructor.
 */
#include "Utilities/PrivateFolder.h"

#include "Logger/Log.h"
#include "Utilities/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Utilities {

namespace {

const char* const kPrivateFolderClassName = "Utilities";

} // namespace

PrivateFolder::PrivateFolder(const QString& folder, const QString& name) : m_path(QDir(folder).absoluteFilePath(name))
{
    m_lock = vek::FileLock::CreateExclusiveFolder(QFile::encodeName(m_path).toStdString(), 0700);
    if (!m_lock.IsHeld()) {
        m_error = m_lock.GetError();
        return;
    }
    // The umask can only have narrowed the folder, maybe even for its owner; a file system that keeps no modes
    // refuses this and needs it as little. The setgid bit of a shared folder is kept: the copy then gets the
    // folder's group, as a file saved there directly would.
    struct stat status
    {
    };
    // A folder found as 02500 ends as 02700, and one found as 0500 ends as 0700; if fstat fails,
    // no setgid bit is asked for.
    const mode_t inherited = ::fstat(m_lock.GetDescriptor(), &status) == 0 ? (status.st_mode & S_ISGID) : 0;
    ::fchmod(m_lock.GetDescriptor(), 0700 | inherited);
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(m_lock.GetDescriptor());
    struct stat reached
    {
    };
    // stat follows the /proc link to the folder behind it, and comparing that with fstat of the
    // descriptor shows whether the link really leads there; if not, m_heldPath stays empty and
    // filePath falls back on the name.
    if (::stat(QFile::encodeName(held).constData(), &reached) == 0 && ::fstat(m_lock.GetDescriptor(), &status) == 0 &&
        isSameFile(reached, status))
        m_heldPath = held;
    else
        LOGGER_WARN(kPrivateFolderClassName,
                    "the private folder " << m_path << " is reached by its name: " << held << " does not lead to it");
}

PrivateFolder::~PrivateFolder()
{
    if (m_lock.IsHeld() && !removeLockedFolder(m_path, m_lock))
        LOGGER_WARN(kPrivateFolderClassName,
                    "cannot remove the private folder " << m_path << ": " << std::strerror(errno));
}

int PrivateFolder::keep(const std::function<int(const QString& from, const QString& to)>& rename)
{
    if (!m_lock.IsHeld())
        return EINVAL;
    // Out of the leftovers' shape, so that no later save or opening takes it for one and removes it.
    const QString kept =
        QDir(QFileInfo(m_path).absolutePath())
            .absoluteFilePath(QStringLiteral(".%1.kept").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // A rename goes by name, so it is tried only while the name still leads to the held folder;
    // otherwise someone else's entry would be moved.
    int code = isEntryOf(m_path, m_lock.GetDescriptor()) ? 0 : ESTALE;
    if (code == 0 && rename)
        code = rename(m_path, kept);
    else if (code == 0 && ::renameat2(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD,
                                      QFile::encodeName(kept).constData(), RENAME_NOREPLACE) != 0)
        code = errno;
    if (code == 0) {
        m_path = kept;
        LOGGER_WARN(kPrivateFolderClassName, "the private folder " << m_path << " is kept with what it holds");
    } else {
        LOGGER_ERROR(kPrivateFolderClassName, "cannot keep " << m_path << " under a name of its own: "
                                                             << std::strerror(code) << "; it stays where it is");
    }
    // Cleared along with the lock, because the descriptor's number may be given to another file
    // once it is closed; filePath then uses m_path.
    m_heldPath.clear();
    m_lock = vek::FileLock();
    return code;
}

QString PrivateFolder::filePath(const QString& name) const
{
    return QDir(m_heldPath.isEmpty() ? m_path : m_heldPath).absoluteFilePath(name);
}

QString PrivateFolder::createName(Purpose purpose)
{
    return QStringLiteral(".%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                        purpose == Purpose::Saving ? QStringLiteral("saving")
                                                                   : QStringLiteral("opening"));
}

bool PrivateFolder::isName(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.(saving|opening)$"));
    return shape.match(name).hasMatch();
}

bool removeLockedFolder(const QString& path, const vek::FileLock& lock)
{
    if (!lock.IsHeld()) {
        errno = EINVAL;
        return false;
    }
    // Through the held folder's descriptor: what is removed is what lies in the folder that was locked, whatever
    // its name now leads to.
    const int listing = ::dup(lock.GetDescriptor());
    // fdopendir takes over the descriptor and closedir closes it, so it gets a duplicate; closing
    // the lock's own would break the calls that follow. The duplicate shares its read position
    // with the original, hence the rewind.
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    ::rewinddir(entries);
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        ::unlinkat(lock.GetDescriptor(), name, 0);
    }
    ::closedir(entries);
    if (!isEntryOf(path, lock.GetDescriptor())) {
        errno = ESTALE;
        return false;
    }
    // Fails with ENOTEMPTY if a subfolder is left, since unlinkat without AT_REMOVEDIR removes
    // none.
    return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

bool removeLeftoverPrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    // lstat does not follow a link, so a symbolic link to a folder fails the S_ISDIR test.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    const vek::FileLock lock = vek::FileLock::TryLockFolder(native.toStdString());
    if (!lock.IsHeld() || !removeLockedFolder(path, lock))
        return false;
    LOGGER_INFO(kPrivateFolderClassName, "removed the leftover of an interrupted save or opening: " << path);
    return true;
}

} // namespace Utilities
