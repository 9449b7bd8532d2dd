#include "Core/PathProvider.h"

#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Core {

namespace {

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
    static Overrides instance;
    return instance;
}

QString chosen(QString Overrides::*i_member)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
    return overrides().*i_member;
}

void choose(QString Overrides::*i_member, const QString& i_path)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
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
    if (!organisation.isEmpty() && QFileInfo(info.path()).fileName() == organisation)
        return info.path();
    return directory;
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
        if (!directory.isEmpty() && holds && directory.size() > holder.size()) {
            holder = directory;
            root = ownRootOf(directory, candidate.chosen);
        }
    }
    const std::string encodedPath = QFile::encodeName(path).toStdString();
    std::string refused;
    if (!vek::PrivateFiles::MakeFolder(encodedPath, QFile::encodeName(root).toStdString(), &refused)) {
        const int error = errno;
        if (o_refusal)
            *o_refusal = Refusal{QFile::decodeName(QByteArray::fromStdString(refused)), error};
        return false;
    }
    if (i_narrowing == Narrowing::ContentsToo) {
        std::vector<std::string> removed;
        vek::PrivateFiles::NarrowTree(encodedPath, &removed);
        for (const std::string& line : removed)
            LOGGER_WARN("PathProvider",
                        "in the program's folder " << QFile::decodeName(QByteArray::fromStdString(line)) << '.');
    }
    return true;
}

QString PathProvider::Refusal::describe() const
{
    return QFile::decodeName(
        QByteArray::fromStdString(vek::PrivateFiles::Describe(QFile::encodeName(folder).toStdString(), error)));
}

bool PathProvider::Refusal::isAnotherUsers() const
{
    return error == ELOOP || error == EPERM || error == vek::PrivateFiles::LinkToAnotherUsersFolder;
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
    case EPERM:
        return QCoreApplication::translate("Core::PathProvider", "The folder %1 belongs to another user.").arg(shown);
    case ENOTDIR:
        return QCoreApplication::translate("Core::PathProvider", "%1 is not a folder.").arg(shown);
    default:
        return QCoreApplication::translate("Core::PathProvider", "The folder %1 cannot be used: %2.")
            .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
    }
}

void PathProvider::setDataDirectoryPath(const QString& i_path)
{
    choose(&Overrides::data, i_path);
}

void PathProvider::setCacheDirectoryPath(const QString& i_path)
{
    choose(&Overrides::cache, i_path);
}

void PathProvider::setDocumentsDirectoryPath(const QString& i_path)
{
    choose(&Overrides::documents, i_path);
}

void PathProvider::setApplicationDirectoryPath(const QString& i_path)
{
    choose(&Overrides::application, i_path);
}

} // namespace Core
