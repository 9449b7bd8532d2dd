#pragma once

#include "NetworkExport.h"

#include <QObject>

#include <vector>

namespace Network {

class RequestHandler;

// Owns request handlers from their start until they are released, and is the context object for connections to
// their signals: destroying the set disposes of every handler it holds (a running request ends without a
// signal) and drops those connections.
//
// removeLater(handler, abortRunning) takes a handler out and disposes of it later, never within the call; with
// abortRunning true a running request is first aborted, so that it emits failed(..., OperationCanceledError)
// once, during the call. With the flag false nothing is emitted any more, the request is simply disposed of.
// removeLaterAll walks a snapshot of the handlers, so callbacks that run meanwhile may add and start new ones
// (which stay) or release others.
//
// Threads: the thread of the handlers only.
class NETWORK_EXPORT RequestHandlersSet : public QObject
{
    Q_OBJECT

public:
    explicit RequestHandlersSet(QObject* parent = nullptr);
    ~RequestHandlersSet() override;

    // Takes ownership; returns the handler.
    template <class Handler> Handler* add(Handler* handler)
    {
        addHandler(handler);
        return handler;
    }

    void removeLater(RequestHandler* handler, bool abortRunning);
    void removeLaterAll(bool abortRunning);

    bool contains(const RequestHandler* handler) const;
    std::size_t size() const { return m_handlers.size(); }

private:
    void addHandler(RequestHandler* handler);

    std::vector<RequestHandler*> m_handlers;
};

} // namespace Network
