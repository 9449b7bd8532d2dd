/*
 * Holds each handler in a vector and as a QObject child of the set. A handler leaves the vector
 * before it is aborted or deleted, so a slot that runs meanwhile and releases it again finds
 * nothing to do.
 */
#include "Network/RequestHandlersSet.h"

#include "Network/RequestHandler.h"

#include <algorithm>

namespace Network {

RequestHandlersSet::RequestHandlersSet(QObject* parent) : QObject(parent) {}

RequestHandlersSet::~RequestHandlersSet()
{
    const std::vector<RequestHandler*> handlers = std::move(m_handlers);
    for (RequestHandler* handler : handlers) {
        handler->blockSignals(true);
        delete handler;
    }
}

void RequestHandlersSet::addHandler(RequestHandler* handler)
{
    if (!handler || contains(handler))
        return;
    handler->setParent(this);
    m_handlers.push_back(handler);
}

void RequestHandlersSet::removeLater(RequestHandler* handler, bool abortRunning)
{
    const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (found == m_handlers.end())
        return;
    m_handlers.erase(found);
    if (abortRunning)
        handler->abort();
    // It stays a child until the deferred delete runs, so a set destroyed earlier still frees it.
    handler->blockSignals(true);
    handler->deleteLater();
}

void RequestHandlersSet::removeLaterAll(bool abortRunning)
{
    const std::vector<RequestHandler*> snapshot = m_handlers;
    // A handler that an earlier callback released is skipped: removeLater looks the pointer up
    // before using it.
    for (RequestHandler* handler : snapshot)
        removeLater(handler, abortRunning);
}

bool RequestHandlersSet::contains(const RequestHandler* handler) const
{
    return std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
}

} // namespace Network
