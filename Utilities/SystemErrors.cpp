/*
 * Turns errno values into translated phrases and tells which refusals of a mode or owner change
 * may be passed over. Both functions depend only on the code passed in and never read errno
 * themselves, so a caller has to save the value before another call changes it. Codes that come to
 * the same for a user share one phrase.
 */
#include "Utilities/SystemErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace Utilities {

QString describeSystemError(int code)
{
    switch (code) {
    case ENOSPC:
        // The literal stands in each call because Qt's lupdate collects texts from the source; the
        // first argument is the context that the translations are filed under, so changing either
        // loses the existing translation.
        return QCoreApplication::translate("Utilities::SystemErrors", "the disk is full");
    case EFBIG:
        return QCoreApplication::translate("Utilities::SystemErrors",
                                           "the file would be larger than the system allows");
    case EDQUOT:
        return QCoreApplication::translate("Utilities::SystemErrors", "the disk space allowed to you is used up");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("Utilities::SystemErrors", "permission denied");
    case EROFS:
        return QCoreApplication::translate("Utilities::SystemErrors", "the disk is read-only");
    case ENOENT:
        return QCoreApplication::translate("Utilities::SystemErrors", "no such file or folder");
    case ENOTDIR:
        return QCoreApplication::translate("Utilities::SystemErrors", "a part of its path is not a folder");
    case EISDIR:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is a folder");
    case ENAMETOOLONG:
        return QCoreApplication::translate("Utilities::SystemErrors", "its name is too long");
    case ELOOP:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is a symbolic link");
    case EIO:
        return QCoreApplication::translate("Utilities::SystemErrors", "the disk could not be read or written");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("Utilities::SystemErrors", "too many files are open");
    case ENXIO:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is a socket or a device, not a file");
    case ENODEV:
        return QCoreApplication::translate("Utilities::SystemErrors", "the device is not available");
    case EBUSY:
    case ETXTBSY:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is in use");
    // On Linux EWOULDBLOCK has the same value, so a refused non-blocking lock gets this phrase
    // too.
    case EAGAIN:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is busy for the moment");
    case EINTR:
        return QCoreApplication::translate("Utilities::SystemErrors", "the operation was interrupted");
    case ESTALE:
        return QCoreApplication::translate("Utilities::SystemErrors", "the network share no longer knows it");
    case ETIMEDOUT:
        return QCoreApplication::translate("Utilities::SystemErrors", "the network share does not answer");
    case EINVAL:
    case ENOSYS:
    // ENOTSUP has the same value on Linux, so a case of its own would be a duplicate label and not
    // compile.
    case EOPNOTSUPP:
        return QCoreApplication::translate("Utilities::SystemErrors", "the file system does not support this");
    case EXDEV:
        return QCoreApplication::translate("Utilities::SystemErrors", "it lies on another file system");
    case EEXIST:
        return QCoreApplication::translate("Utilities::SystemErrors", "it already exists");
    case ENOTEMPTY:
        return QCoreApplication::translate("Utilities::SystemErrors", "the folder is not empty");
    case ENOMEM:
        return QCoreApplication::translate("Utilities::SystemErrors", "there is not enough memory");
    case EOVERFLOW:
        return QCoreApplication::translate("Utilities::SystemErrors", "it is too large for this system");
    case EMLINK:
        return QCoreApplication::translate("Utilities::SystemErrors", "it has too many links");
    // 0 has no case either: with glibc's English text the phrase becomes "the system reports error
    // 0 (Success)", so the function is for failures only. The first arg fills %1 and the second
    // %2.
    default:
        // The system's own text is English whatever the user's language: the number lets a helper look it up.
        return QCoreApplication::translate("Utilities::SystemErrors", "the system reports error %1 (%2)")
            .arg(code)
            .arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}

bool mayPassPermissionRefusal(int code)
{
    // EACCES gives false although describeSystemError words it like EPERM, and so does 0.
    return code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP || code == EPERM;
}

} // namespace Utilities
