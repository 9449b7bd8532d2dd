#pragma once

#include "Network/RequestHandler.h"
#include "NetworkExport.h"

#include <QFile>

namespace Network {

// Streams a successful reply's body into a file, which start opens write-only and truncates; the file is its
// owner's alone (0600, an existing one narrowed). A reply with an
// HTTP error status writes nothing into the file; its body, when short text, ends the failure text (a service's
// "ProductLineDoesNotExist" reaches the caller unchanged). When the file cannot be opened or written the request
// fails with NoError and getReplyFile() holds the file's error (such a file stays open until the handler goes,
// since closing would clear the error; otherwise the file is closed when the request ends), and the failure text
// says that the file could not be written, with the system's reason. A redirect that the request does not
// follow fails it instead of being written as the file. What was written before a failure stays for the caller
// to dispose of. Threads: the thread of the manager only.
class NETWORK_EXPORT FileRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    FileRequestHandler(QNetworkAccessManager* manager, const QString& filePath,
                       std::shared_ptr<Core::IProgress> progress, QObject* parent = nullptr);
    ~FileRequestHandler() override;

    const QFile& getReplyFile() const { return m_file; }

protected:
    bool prepare(QString& errorString) override;
    bool receive(const QByteArray& data, bool success, QString& errorString) override;
    bool finish(bool success, QString& errorString) override;
    bool acceptsRedirectReply() const override;

private:
    bool fail(const char* action, QString& errorString);

    QFile m_file;
};

} // namespace Network
