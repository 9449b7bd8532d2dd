#pragma once

#include "Network/Request.h"
#include "Network/RequestHandler.h"

#include "VekUtility/Optional.h"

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

// Deterministic bytes that no run of zeros or repeated block could fake.
inline QByteArray generatedBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((static_cast<quint32>(index) * 2654435761u) >> 24);
    return bytes;
}

// The next chunk of the device as the approval service takes it: one form-data part and its Content-Range.
inline vek::optional<Network::Request> nextChunk(const QNetworkRequest& base, QIODevice* device, qint64 chunkSize)
{
    if (device->atEnd())
        return vek::nullopt;
    QNetworkRequest request = base;
    const qint64 start = device->pos();
    const qint64 total = device->size();
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"blob.bin\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    const QByteArray bytes = device->read(chunkSize);
    part.setBody(bytes);
    request.setRawHeader("Content-Range",
                         QStringLiteral("bytes %1-%2/%3").arg(start).arg(start + bytes.size() - 1).arg(total).toLatin1());
    auto multiPart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    multiPart->append(part);
    return Network::Request(request, Network::Request::Put, multiPart);
}

} // namespace NetworkTest
