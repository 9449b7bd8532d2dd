/*
 * Asks the system's user database through the reentrant getpwuid_r; an error, an unknown id or an
 * empty name gives the number as text, such as "1000".
 */
#include "Core/UserName.h"

#include <QFile>

#include <vector>

#include <pwd.h>

namespace Core {

QString userName(uid_t user)
{
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(user);
}

} // namespace Core
