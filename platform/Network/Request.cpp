/*
 * Constructs a request with no body, a byte body or a shared multipart, and leaves copying and
 * moving to the members.
 */
#include "Network/Request.h"

#include <QHttpMultiPart>

namespace Network {

Request::Request(QNetworkRequest request, Method method) : m_request(std::move(request)), m_method(method) {}

// The arguments are taken by value and moved on, so a caller passing temporaries pays for no deep
// copy.
Request::Request(QNetworkRequest request, Method method, QByteArray body)
    : m_request(std::move(request)), m_method(method), m_body(std::move(body))
{
}

Request::Request(QNetworkRequest request, Method method, std::shared_ptr<QHttpMultiPart> multiPart)
    : m_request(std::move(request)), m_method(method), m_multiPart(std::move(multiPart))
{
}

Request::~Request() = default;
Request::Request(Request&&) noexcept = default;
Request& Request::operator=(Request&&) noexcept = default;
Request::Request(const Request&) = default;
Request& Request::operator=(const Request&) = default;

} // namespace Network
