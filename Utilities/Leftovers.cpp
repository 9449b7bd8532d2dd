/*
 * Tells abandoned files by age and by lock, and unlinks them. The age test only reads the file's
 * status; the lock is tried after it.
 */
#include "Utilities/Leftovers.h"

#include "VekUtility/FileLock.h"

#include <QFile>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace Utilities {

bool hasLeftoverAge(const QString& path, qint64 minimumAgeSeconds)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Against a minimum of 300, a write 100 seconds ago gives 100 and a time 50 seconds ahead
    // gives -50: both too young.
    const qint64 age = static_cast<qint64>(std::time(nullptr)) - static_cast<qint64>(status.st_mtime);
    return age >= minimumAgeSeconds;
}

bool removeLeftoverFile(const QString& path, qint64 minimumAgeSeconds)
{
    return hasLeftoverAge(path, minimumAgeSeconds) && removeUnlockedFile(path);
}

bool removeUnlockedFile(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const vek::FileLock lock = vek::FileLock::TryLock(encoded.toStdString());
    if (!lock.IsHeld())
        return false;
    return ::unlink(encoded.constData()) == 0;
}

} // namespace Utilities
