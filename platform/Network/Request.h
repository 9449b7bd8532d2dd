#pragma once

#include "NetworkExport.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <memory>

class QHttpMultiPart;

namespace Network {

// One request as a handler sends it: the network request, the method and an optional body, either bytes or a
// multipart that the request shares (the handler keeps it alive until the reply is done). Movable and copyable;
// a copy shares the multipart.
class NETWORK_EXPORT Request
{
public:
    // The numbers are part of the interface: 0 reads, 2 sends a JSON body, 3 uploads a chunk.
    enum Method
    {
        Get = 0,
        Head = 1,
        Post = 2,
        Put = 3,
        Delete = 4
    };

    Request(QNetworkRequest request, Method method);
    Request(QNetworkRequest request, Method method, QByteArray body);
    Request(QNetworkRequest request, Method method, std::shared_ptr<QHttpMultiPart> multiPart);
    ~Request();

    Request(Request&&) noexcept;
    Request& operator=(Request&&) noexcept;
    Request(const Request&);
    Request& operator=(const Request&);

    const QNetworkRequest& getNetworkRequest() const { return m_request; }
    QNetworkRequest& getNetworkRequest() { return m_request; }
    Method getMethod() const { return m_method; }
    const QByteArray& getBody() const { return m_body; }
    const std::shared_ptr<QHttpMultiPart>& getMultiPart() const { return m_multiPart; }

private:
    QNetworkRequest m_request;
    Method m_method;
    QByteArray m_body;
    std::shared_ptr<QHttpMultiPart> m_multiPart;
};

} // namespace Network
