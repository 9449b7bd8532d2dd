#pragma once

#include "Network/RequestHandler.h"
#include "NetworkExport.h"

#include <QFile>

namespace Network {

// Streams a successful reply's body into a file, which start opens write-only and truncates; the file is its
// owner's alone (0600, an existing one narrowed). The path is opened once, without following a link at it: a link
// or another user's file at the name fails the request and is left as it is. A reply with an HTTP error status
// writes nothing into the file; its body, when short text, ends the failure text (a service's
// "ProductLineDoesNotExist" reaches the caller unchanged). When the file cannot be opened or written the request
// fails with NoError, getFileError() says how, and the failure text says that the file could not be written, with
// the reason. A redirect that the request does not follow fails it instead of being written as the file. The file
// is closed when the request ends; what was written before a failure stays for the caller to dispose of.
// Threads: the thread of the manager only.
class NETWORK_EXPORT FileRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    FileRequestHandler(QNetworkAccessManager* manager, const QString& filePath,
                       std::shared_ptr<Core::IProgress> progress, QObject* parent = nullptr);
    ~FileRequestHandler() override;

    const QString& getFilePath() const { return m_filePath; }
    // NoError unless the last request failed on the file rather than on the network.
    QFileDevice::FileError getFileError() const { return m_fileError; }

protected:
    bool prepare(QString& errorString) override;
    bool receive(const QByteArray& data, bool success, QString& errorString) override;
    bool finish(bool success, QString& errorString) override;
    bool acceptsRedirectReply() const override;

private:
    bool fail(const char* action, QFileDevice::FileError error, const QString& reason, QString& errorString);

    QString m_filePath;
    // Opened on the descriptor of the one open of the path.
    QFile m_file;
    QFileDevice::FileError m_fileError = QFileDevice::NoError;
};

} // namespace Network
