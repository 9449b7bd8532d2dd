#include "Network/FileRequestHandler.h"

#include "Logger/Log.h"
#include "VekUtility/PrivateFiles.h"

#include <fcntl.h>
#include <unistd.h>

namespace Network {

FileRequestHandler::FileRequestHandler(QNetworkAccessManager* manager, const QString& filePath,
                                       std::shared_ptr<Core::IProgress> progress, QObject* parent)
    : RequestHandler(manager, std::move(progress), parent), m_file(filePath)
{
}

FileRequestHandler::~FileRequestHandler() = default;

bool FileRequestHandler::prepare(QString& errorString)
{
    m_file.close();
    m_file.unsetError();
    // Downloads land in the program's caches, the user's alone: the file is made so before QFile opens it, which
    // keeps its mode. Where this fails, QFile's own open tells why.
    const int created = vek::PrivateFiles::OpenFile(QFile::encodeName(m_file.fileName()).toStdString(), O_WRONLY);
    if (created >= 0)
        ::close(created);
    // Unbuffered, so that a failed write reports itself at once, with the system's reason.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    return fail("open", errorString);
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
            return fail("write", errorString);
        done += written;
    }
    return true;
}

bool FileRequestHandler::finish(bool, QString& errorString)
{
    if (!m_file.isOpen())
        return true;
    // Closing after a good flush clears the file's error, so a failed file stays open until the handler goes.
    if (m_file.error() == QFileDevice::NoError && m_file.flush()) {
        m_file.close();
        if (m_file.error() == QFileDevice::NoError)
            return true;
    }
    return fail("write", errorString);
}

bool FileRequestHandler::acceptsRedirectReply() const
{
    return false;
}

bool FileRequestHandler::fail(const char* action, QString& errorString)
{
    LOGGER_WARN("FileRequestHandler",
                "cannot " << action << " \"" << m_file.fileName() << "\": " << m_file.errorString());
    errorString = tr("Cannot %1 the local file \"%2\": %3")
                      .arg(QString::fromLatin1(action), m_file.fileName(), m_file.errorString());
    return false;
}

} // namespace Network
