/*
 * Appends the body bytes in arrival order, for success and error statuses alike.
 */
#include "Network/TextRequestHandler.h"

namespace Network {

TextRequestHandler::TextRequestHandler(QNetworkAccessManager* manager, std::shared_ptr<Core::IProgress> progress,
                                       QObject* parent)
    : RequestHandler(manager, std::move(progress), parent)
{
}

TextRequestHandler::~TextRequestHandler() = default;

bool TextRequestHandler::prepare(QString&)
{
    // Without this, a second request's body would follow the first one's.
    m_content.clear();
    return true;
}

bool TextRequestHandler::receive(const QByteArray& data, bool, QString&)
{
    m_content.append(data);
    return true;
}

} // namespace Network
