/*
 * Starts a request on a handler and records how often it completed or failed, and with which
 * error, in a shared record that a test checks after running the event loop. A second helper turns
 * the next chunk of a device into a multipart PUT request that can be started the same way.
 */
#pragma once

#include "Network/Request.h"
#include "Network/RequestHandler.h"

#include "VekUtility/Optional.h"

#include "testsupport/service/ServiceSettings.h"

#include <QByteArray>
#include <QHttpMultiPart>
#include <QIODevice>
#include <QNetworkReply>
#include <QObject>

#include <memory>

namespace NetworkTest {

// What a handler emitted after one start.
struct Outcome
{
    int completed = 0;
    int failed = 0;
    QString errorString;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    bool duringStart = false;

    int count() const { return completed + failed; }
};

// Starts the handler with the request and records its signals.
inline std::shared_ptr<Outcome> startWatched(Network::RequestHandler& handler, Network::Request request)
{
    auto outcome = std::make_shared<Outcome>();
    // True only until start has returned, so a signal emitted from inside start sets duringStart.
    // The lambdas share ownership of the flag and the record, which keeps both alive after this
    // function has returned.
    auto inStart = std::make_shared<bool>(true);
    QObject::connect(&handler, &Network::RequestHandler::completed, [outcome, inStart] {
        ++outcome->completed;
        outcome->duringStart = outcome->duringStart || *inStart;
    });
    QObject::connect(&handler, &Network::RequestHandler::failed,
                     [outcome, inStart](const QString& text, QNetworkReply::NetworkError code) {
                         ++outcome->failed;
                         outcome->errorString = text;
                         outcome->code = code;
                         outcome->duringStart = outcome->duringStart || *inStart;
                     });
    handler.start(std::move(request));
    *inStart = false;
    return outcome;
}

using TestSupport::generatedBytes;

// The next chunk of the device as a request of the library.
inline vek::optional<Network::Request> nextChunk(const QNetworkRequest& base, QIODevice* device, qint64 chunkSize)
{
    QNetworkRequest request = base;
    std::shared_ptr<QHttpMultiPart> multiPart = TestSupport::createChunkMultiPart(device, chunkSize, request);
    // No multipart gives an empty optional, so dereference the result only where a chunk is
    // certain.
    if (!multiPart)
        return vek::nullopt;
    return Network::Request(request, Network::Request::Put, multiPart);
}

} // namespace NetworkTest
