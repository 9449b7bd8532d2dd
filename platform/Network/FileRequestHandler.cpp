#include "Network/FileRequestHandler.h"

#include "Logger/Log.h"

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
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    LOGGER_WARN("FileRequestHandler", "cannot open \"" << m_file.fileName() << "\": " << m_file.errorString());
    errorString = m_file.errorString();
    return false;
}

bool FileRequestHandler::receive(const QByteArray& data, bool success, QString& errorString)
{
    if (!success || data.isEmpty())
        return true;
    if (m_file.write(data) == data.size())
        return true;
    LOGGER_WARN("FileRequestHandler", "cannot write \"" << m_file.fileName() << "\": " << m_file.errorString());
    errorString = m_file.errorString();
    return false;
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
    LOGGER_WARN("FileRequestHandler", "cannot write \"" << m_file.fileName() << "\": " << m_file.errorString());
    errorString = m_file.errorString();
    return false;
}

} // namespace Network
