#include "Core/PathProvider.h"

#include "VekUtility/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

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

bool PathProvider::makePrivateDirectory(const QString& i_path, Narrowing i_narrowing)
{
    if (i_path.isEmpty())
        return false;
    const QString path = QDir::cleanPath(QDir(i_path).absolutePath());
    QString root;
    for (const QString& candidate : {getDataDirectoryPath(), getCacheDirectoryPath()}) {
        const QString directory = QDir::cleanPath(candidate);
        const bool holds = path == directory || path.startsWith(directory + '/');
        if (!directory.isEmpty() && holds && directory.size() > root.size())
            root = directory;
    }
    const std::string encodedPath = QFile::encodeName(path).toStdString();
    if (!vek::PrivateFiles::MakeFolder(encodedPath, QFile::encodeName(root).toStdString()))
        return false;
    if (i_narrowing == Narrowing::ContentsToo)
        vek::PrivateFiles::NarrowTree(encodedPath);
    return true;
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
