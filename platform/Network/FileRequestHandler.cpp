#include "Network/FileRequestHandler.h"

#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Network {

FileRequestHandler::FileRequestHandler(QNetworkAccessManager* manager, const QString& filePath,
                                       std::shared_ptr<Core::IProgress> progress, QObject* parent)
    : RequestHandler(manager, std::move(progress), parent), m_filePath(filePath)
{
}

FileRequestHandler::~FileRequestHandler() = default;

bool FileRequestHandler::prepare(QString& errorString)
{
    m_file.close();
    m_fileError = QFileDevice::NoError;
    // Downloads land in the program's caches, the user's alone. The path is opened this once: a link at it is not
    // followed, and another user's file is refused before anything of it is truncated.
    const int descriptor = vek::PrivateFiles::OpenFile(QFile::encodeName(m_filePath).toStdString(), O_WRONLY);
    if (descriptor < 0) {
        const int error = errno;
        const QString reason = error == ELOOP   ? tr("it is a symbolic link")
                               : error == EPERM ? tr("it belongs to another user")
                                                : QString::fromLocal8Bit(std::strerror(error));
        return fail("open", QFileDevice::OpenError, reason, errorString);
    }
    // A device given as the file (/dev/full) cannot be truncated, and needs not.
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || (S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        return fail("open", QFileDevice::ResizeError, reason, errorString);
    }
    // Unbuffered, so that a failed write reports itself at once, with the system's reason.
    if (m_file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    return fail("open", QFileDevice::OpenError, m_file.errorString(), errorString);
}

bool FileRequestHandler::receive(const QByteArray& data, bool success, QString& errorString)
{
    if (!success || data.isEmpty())
        return true;
    // A short write is no error to QFile: writing the rest again gives the failure and its reason.
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = m_file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return fail("write", m_file.error(), m_file.errorString(), errorString);
        done += written;
    }
    return true;
}

bool FileRequestHandler::finish(bool, QString& errorString)
{
    if (!m_file.isOpen())
        return true;
    if (m_file.error() == QFileDevice::NoError && m_file.flush()) {
        m_file.close();
        if (m_file.error() == QFileDevice::NoError)
            return true;
    }
    return fail("write", m_file.error(), m_file.errorString(), errorString);
}

bool FileRequestHandler::acceptsRedirectReply() const
{
    return false;
}

bool FileRequestHandler::fail(const char* action, QFileDevice::FileError error, const QString& reason,
                              QString& errorString)
{
    // Kept here: closing the file clears its own error.
    if (m_fileError == QFileDevice::NoError)
        m_fileError = error == QFileDevice::NoError ? QFileDevice::UnspecifiedError : error;
    m_file.close();
    LOGGER_WARN("FileRequestHandler", "cannot " << action << " \"" << m_filePath << "\": " << reason);
    errorString = tr("Cannot %1 the local file \"%2\": %3").arg(QString::fromLatin1(action), m_filePath, reason);
    return false;
}

} // namespace Network
