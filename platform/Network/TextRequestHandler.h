#pragma once

#include "Network/RequestHandler.h"
#include "NetworkExport.h"

#include <QByteArray>

namespace Network {

// Collects the reply body in memory: getReplyContent() holds it after success and after a failure with a reply
// (an error status's body). Threads: the thread of the manager only.
class NETWORK_EXPORT TextRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    TextRequestHandler(QNetworkAccessManager* manager, std::shared_ptr<Core::IProgress> progress,
                       QObject* parent = nullptr);
    ~TextRequestHandler() override;

    const QByteArray& getReplyContent() const { return m_content; }

protected:
    bool prepare(QString& errorString) override;
    bool receive(const QByteArray& data, bool success, QString& errorString) override;
    void clearContent() { m_content.clear(); }

private:
    QByteArray m_content;
};

} // namespace Network
