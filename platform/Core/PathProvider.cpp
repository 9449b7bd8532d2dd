/*
 * Gives the data, cache, documents and application directories, each from a path that was set or
 * else from Qt, and makes private folders. To make one, it finds the program directory that holds
 * the path, refuses when the home or base folder around it is another user's, and then leaves the
 * work to vek::PrivateFiles. A failure travels in a Refusal, whose methods classify its error code
 * and put it into words. The set paths are shared between threads behind one mutex.
 */
#include "Core/PathProvider.h"

#include "Core/UserName.h"

#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Core {

// Both codes share the error field with errno values. If they were equal, isAnotherUsers would
// also be true for another user's home.
static_assert(PathProvider::Refusal::AnotherUsersHome != vek::PrivateFiles::LinkToAnotherUsersFolder,
              "a refusal's error names one cause");

namespace {

// Paths that replace the standard ones; an empty string means that the standard one applies.
struct Overrides
{
    std::mutex mutex;
    QString data;
    QString cache;
    QString documents;
    QString application;
};

Overrides& overrides()
{
    // Built on first use, so that a path can be set even during static initialisation.
    static Overrides instance;
    return instance;
}

QString chosen(QString Overrides::*i_member)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
    // The copy is made under the lock, so a later choose cannot change what the caller holds.
    return overrides().*i_member;
}

void choose(QString Overrides::*i_member, const QString& i_path)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
    // A relative path is resolved now, so a later change of the working directory does not move
    // it: "a/../b" set in /tmp is stored as "/tmp/b".
    overrides().*i_member = i_path.isEmpty() ? QString() : QDir::cleanPath(QDir(i_path).absolutePath());
}

QString withName(const QString& i_directory, const QString& i_name)
{
    return i_name.isEmpty() ? i_directory : QDir::cleanPath(i_directory + '/' + i_name);
}

// Where the program's own folders begin above a directory: the organisation's folder that the standard locations
// put above the application's ("<data>/Vantorel" above "<data>/Vantorel/VANTOREL Editor"), which another user
// who can write to <data> could otherwise plant; a directory that a test chose is the program's from itself down.
QString ownRootOf(const QString& i_directory, bool i_chosen)
{
    const QString directory = QDir::cleanPath(i_directory);
    if (i_chosen)
        return directory;
    const QFileInfo info(directory);
    const QString organisation = QCoreApplication::organizationName();
    // With the organisation "Org", "/home/ann/.cache/Org/App" gives "/home/ann/.cache/Org". When
    // the parent has another name, the directory itself is the root.
    if (!organisation.isEmpty() && QFileInfo(info.path()).fileName() == organisation)
        return info.path();
    return directory;
}

bool liesIn(const QString& i_folder, const QString& i_path)
{
    // The added slash keeps "/home/ann" from holding "/home/anna". The folder "/" needs its own
    // test, because no clean absolute path below it starts with "//".
    return !i_folder.isEmpty() && (i_path == i_folder || i_path.startsWith(i_folder + '/') || i_folder == "/");
}

// Root started with a user's home (sudo -E, su without "-") would make its folders there, root's alone, and the user's
// next start would refuse them: the home and the base folder that hold the path must not be another user's. Nothing
// is made to find out.
std::optional<PathProvider::Refusal> anotherUsersHomeHolding(const QString& i_path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation}) {
        const QString base = QDir::cleanPath(QStandardPaths::writableLocation(location));
        if (!liesIn(base, i_path))
            continue;
        QStringList judged;
        // The home counts only when the base folder lies in it: for a base folder such as
        // "/srv/cache" the owner of the home does not matter. It is judged first, so it is the
        // folder named when both belong to another user.
        if (liesIn(home, base))
            judged.append(home);
        judged.append(base);
        for (const QString& folder : judged) {
            // stat follows a symbolic link, so the owner judged is that of the folder it leads to.
            struct stat status
            {
            };
            // A missing base folder is made by the user, in the home judged before it.
            if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
                continue;
            // Not root's: a user is never told to start the program as root.
            if (status.st_uid != ::geteuid() && status.st_uid != 0)
                return PathProvider::Refusal{folder, PathProvider::Refusal::AnotherUsersHome, userName(status.st_uid)};
        }
    }
    return std::nullopt;
}

} // namespace

QString PathProvider::getDataDirectoryPath(const QString& i_name)
{
    QString directory = chosen(&Overrides::data);
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return withName(directory, i_name);
}

QString PathProvider::getCacheDirectoryPath(const QString& i_name)
{
    QString directory = chosen(&Overrides::cache);
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return withName(directory, i_name);
}

QString PathProvider::getDocumentsDirectoryPath()
{
    const QString directory = chosen(&Overrides::documents);
    return directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : directory;
}

QString PathProvider::getApplicationDirectoryPath()
{
    const QString directory = chosen(&Overrides::application);
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

bool PathProvider::makePrivateDirectory(const QString& i_path, Narrowing i_narrowing, Refusal* o_refusal)
{
    // An empty path stays empty, since QDir would turn it into the working directory.
    const QString path = i_path.isEmpty() ? QString() : QDir::cleanPath(QDir(i_path).absolutePath());
    QString root;
    QString holder;
    const struct
    {
        QString directory;
        bool chosen;
    } candidates[] = {{getDataDirectoryPath(), !chosen(&Overrides::data).isEmpty()},
                      {getCacheDirectoryPath(), !chosen(&Overrides::cache).isEmpty()}};
    for (const auto& candidate : candidates) {
        const QString directory = QDir::cleanPath(candidate.directory);
        const bool holds = !path.isEmpty() && (path == directory || path.startsWith(directory + '/'));
        // The longest match wins: with data in "/a" and cache in "/a/cache", the path "/a/cache/x"
        // lies in both and takes its root from the cache. A path outside both leaves the root
        // empty.
        if (!directory.isEmpty() && holds && directory.size() > holder.size()) {
            holder = directory;
            root = ownRootOf(directory, candidate.chosen);
        }
    }
    // Judged before MakeFolder, so that a call refused for this reason leaves no new folder
    // behind.
    if (const std::optional<Refusal> refusal = anotherUsersHomeHolding(path)) {
        if (o_refusal)
            *o_refusal = *refusal;
        return false;
    }
    const std::string encodedPath = QFile::encodeName(path).toStdString();
    std::string refused;
    if (!vek::PrivateFiles::MakeFolder(encodedPath, QFile::encodeName(root).toStdString(), &refused)) {
        // Saved at once, because the string conversions below may overwrite errno.
        const int error = errno;
        if (o_refusal)
            *o_refusal = Refusal{QFile::decodeName(QByteArray::fromStdString(refused)), error};
        return false;
    }
    if (i_narrowing == Narrowing::ContentsToo) {
        std::vector<std::string> removed;
        // Runs only on a folder that MakeFolder accepted. What it reports is logged and does not
        // change the result, so true says nothing about the contents.
        vek::PrivateFiles::NarrowTree(encodedPath, &removed);
        for (const std::string& line : removed)
            LOGGER_WARN("PathProvider",
                        "in the program's folder " << QFile::decodeName(QByteArray::fromStdString(line)) << '.');
    }
    return true;
}

QString PathProvider::Refusal::describe() const
{
    // This code is set by PathProvider itself, so it is worded here; the other codes go to
    // PrivateFiles. The text is not translated, unlike that of describeForUser.
    if (error == AnotherUsersHome)
        return QStringLiteral("'%1' belongs to %2, not to the one running the program")
            .arg(folder, owner.isEmpty() ? QStringLiteral("another user") : QStringLiteral("the user ") + owner);
    return QFile::decodeName(
        QByteArray::fromStdString(vek::PrivateFiles::Describe(QFile::encodeName(folder).toStdString(), error)));
}

bool PathProvider::Refusal::isAnotherUsers() const
{
    // False for AnotherUsersHome, so a caller interested in both cases must ask isAnotherUsersHome
    // too.
    return error == ELOOP || error == EPERM || error == vek::PrivateFiles::LinkToAnotherUsersFolder;
}

bool PathProvider::Refusal::isAnotherUsersHome() const
{
    return error == AnotherUsersHome;
}

QString PathProvider::Refusal::describeForUser() const
{
    const QString shown = QDir::toNativeSeparators(folder);
    switch (error) {
    case ELOOP:
        return QCoreApplication::translate("Core::PathProvider", "The folder %1 is a symbolic link of another user.")
            .arg(shown);
    case vek::PrivateFiles::LinkToAnotherUsersFolder:
        return QCoreApplication::translate("Core::PathProvider",
                                           "The folder %1 is a symbolic link to a folder of another user.")
            .arg(shown);
    case AnotherUsersHome:
        // Without an owner name the case falls through to the wording that names nobody. Both
        // values go into one arg call, so a "%2" inside the folder's name is not replaced by the
        // owner.
        if (!owner.isEmpty())
            return QCoreApplication::translate("Core::PathProvider", "The folder %1 belongs to the user %2.")
                .arg(shown, owner);
        Q_FALLTHROUGH();
    case EPERM:
        return QCoreApplication::translate("Core::PathProvider", "The folder %1 belongs to another user.").arg(shown);
    case ENOTDIR:
        return QCoreApplication::translate("Core::PathProvider", "%1 is not a folder.").arg(shown);
    default:
        // Other codes are taken as errno values, and strerror gives their text in the local 8-bit
        // encoding.
        return QCoreApplication::translate("Core::PathProvider", "The folder %1 cannot be used: %2.")
            .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
    }
}

void PathProvider::setDataDirectoryPath(const QString& i_path)
{
    // A set data or cache directory also becomes its own root in makePrivateDirectory, in place of
    // the organisation's folder above it. An empty path brings back the standard location.
    choose(&Overrides::data, i_path);
}

void PathProvider::setCacheDirectoryPath(const QString& i_path)
{
    choose(&Overrides::cache, i_path);
}

void PathProvider::setDocumentsDirectoryPath(const QString& i_path)
{
    // The documents and application directories are not candidates in makePrivateDirectory, so
    // setting them does not change the root it uses.
    choose(&Overrides::documents, i_path);
}

void PathProvider::setApplicationDirectoryPath(const QString& i_path)
{
    choose(&Overrides::application, i_path);
}

} // namespace Core
