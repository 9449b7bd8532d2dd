#pragma once

#include "Network/TextRequestHandler.h"
#include "NetworkExport.h"

#include "VekUtility/Optional.h"

#include <functional>

class QIODevice;

namespace Network {

// Uploads a device in several requests, one after another: start sends the first request; after each 2xx reply
// the next-chunk function is asked for the following request (it reads the device) and that request is sent;
// when the function gives no request the handler completes. The first failure ends the upload: no further
// request is sent. The progress object gets the device's position over its size; getReplyContent() holds the
// last reply's body. The device is not owned and must outlive the upload. Threads: the thread of the manager.
class NETWORK_EXPORT ChunkedUploadRequestHandler : public TextRequestHandler
{
    Q_OBJECT

public:
    using NextRequestFunction = std::function<vek::optional<Request>(QIODevice*)>;

    ChunkedUploadRequestHandler(QNetworkAccessManager* manager, NextRequestFunction nextRequest, QIODevice* device,
                                std::shared_ptr<Core::IProgress> progress, QObject* parent = nullptr);
    ~ChunkedUploadRequestHandler() override;

protected:
    bool prepare(QString& errorString) override;
    void succeeded() override;
    void reportProgress(qint64 done, qint64 total, bool upload) override;

private:
    NextRequestFunction m_nextRequest;
    QIODevice* m_device;
    // The device range of the request in flight.
    qint64 m_chunkBegin = 0;
    qint64 m_chunkEnd = 0;
    qint64 m_reported = -1;
};

} // namespace Network
