#include "Utilities/SystemErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace Utilities {

QString describeSystemError(int code)
{
    switch (code) {
    case ENOSPC:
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
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

bool mayPassPermissionRefusal(int code)
{
    return code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP || code == EPERM;
}

} // namespace Utilities
