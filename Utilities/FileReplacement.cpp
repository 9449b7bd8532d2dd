#include "Utilities/FileReplacement.h"

#include "Utilities/ScopeGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Utilities {

namespace {

constexpr qint64 kCopyChunk = qint64(1) << 20;

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file's content reaches the disk before a rename makes it the project: the project store writes without
// syncing, and a rename that outlives a crash must not name a file whose data did not.
bool syncFile(QFile& file, QString& error)
{
    if (::fsync(file.handle()) != 0) {
        error = QStringLiteral("cannot flush %1 to disk: %2").arg(file.fileName(), errorText(errno));
        return false;
    }
    return true;
}

bool syncFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    return syncFile(file, error);
}

// Copies into a new file; a failed copy leaves no destination behind.
bool copyFile(const QString& source, const QString& destination, QString& error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(source, input.errorString());
        return false;
    }
    QFile output(destination);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("cannot create %1: %2").arg(destination, output.errorString());
        return false;
    }
    Utilities::ScopeGuard removeOutput([&output]() { output.remove(); });
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kCopyChunk);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            error = QStringLiteral("cannot read %1: %2").arg(source, input.errorString());
            return false;
        }
        if (output.write(chunk) != chunk.size()) {
            error = QStringLiteral("cannot write %1: %2").arg(destination, output.errorString());
            return false;
        }
    }
    if (!output.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(destination, output.errorString());
        return false;
    }
    output.setPermissions(input.permissions());
    if (!syncFile(output, error))
        return false;
    removeOutput.disarm();
    return true;
}

// A dot hides the staging file; the target's suffix keeps it recognisable as the kind of file it replaces.
QString stagingFileName(const QString& target)
{
    const QString suffix = QFileInfo(target).suffix();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return suffix.isEmpty() ? QStringLiteral(".%1").arg(uuid) : QStringLiteral(".%1.%2").arg(uuid, suffix);
}

} // namespace

int renameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

bool replaceFile(const QString& source, const QString& target, QString& error, const RenameFunction& rename)
{
    if (!syncFile(source, error))
        return false;
    int code = rename(source, target);
    if (code == 0)
        return true;
    if (code != EXDEV) {
        error = QStringLiteral("cannot rename %1 to %2: %3").arg(source, target, errorText(code));
        return false;
    }

    const QString staging = QFileInfo(target).absoluteDir().absoluteFilePath(stagingFileName(target));
    if (!copyFile(source, staging, error))
        return false;
    code = rename(staging, target);
    if (code != 0) {
        error = QStringLiteral("cannot rename %1 to %2: %3").arg(staging, target, errorText(code));
        QFile::remove(staging);
        return false;
    }
    return true;
}

} // namespace Utilities
