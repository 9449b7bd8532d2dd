/*
 * Sends a device chunk by chunk, using the device's read position to tell which bytes each request
 * covers. prepare sets the range of the first request, and succeeded closes that range, asks for
 * the next request and moves the range on. reportProgress maps the progress of one request onto
 * the whole device, so it depends on the range being current.
 */
#include "Network/ChunkedUploadRequestHandler.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"

#include <QIODevice>

namespace Network {

ChunkedUploadRequestHandler::ChunkedUploadRequestHandler(QNetworkAccessManager* manager,
                                                         NextRequestFunction nextRequest, QIODevice* device,
                                                         std::shared_ptr<Core::IProgress> progress, QObject* parent)
    : TextRequestHandler(manager, std::move(progress), parent), m_nextRequest(std::move(nextRequest)), m_device(device)
{
}

ChunkedUploadRequestHandler::~ChunkedUploadRequestHandler() = default;

bool ChunkedUploadRequestHandler::prepare(QString& errorString)
{
    if (!m_device) {
        errorString = tr("No device to upload");
        return false;
    }
    // The first request was read by the caller: it covers the device up to its position.
    m_chunkBegin = 0;
    m_chunkEnd = m_device->pos();
    // Below zero, so that a first value of 0 still counts as a rise and is reported.
    m_reported = -1;
    return TextRequestHandler::prepare(errorString);
}

void ChunkedUploadRequestHandler::succeeded()
{
    // Reports the chunk as fully sent, which must happen before the range moves on to the next
    // one.
    reportProgress(1, 1, true);
    vek::optional<Request> next;
    try {
        // Without a function there is no next request, so the upload completes after the first.
        next = m_nextRequest ? m_nextRequest(m_device) : vek::nullopt;
    } catch (const std::exception& exception) {
        LOGGER_ERROR("ChunkedUploadRequestHandler", "cannot make the next request: " << exception.what());
        fail(QString::fromUtf8(exception.what()), QNetworkReply::UnknownNetworkError);
        return;
    }
    if (!next) {
        complete();
        return;
    }
    // The function has already advanced the device by reading, so the old end is the new begin and
    // the current position the new end.
    m_chunkBegin = m_chunkEnd;
    m_chunkEnd = m_device->pos();
    clearContent();
    send(std::move(*next));
}

void ChunkedUploadRequestHandler::reportProgress(qint64 done, qint64 total, bool upload)
{
    Core::IProgress* progress = getProgress();
    if (!progress || !upload || !m_device || total <= 0)
        return;
    const qint64 size = m_device->size();
    if (size <= 0)
        return;
    progress->setTotal(size);
    const qint64 chunk = m_chunkEnd - m_chunkBegin;
    // With a chunk from 400 to 800 and 50 of 100 bytes sent, the value is 400 + 400 * 0.5 = 600.
    // The product is taken in floating point, so it cannot overflow an integer.
    const qint64 value = m_chunkBegin + static_cast<qint64>(static_cast<double>(chunk) * done / total);
    // Qt reports a finished upload as 0 of 0 and the multipart's own bytes in the total: keep the value rising.
    if (value > m_reported) {
        m_reported = value;
        progress->setValue(value);
    }
}

} // namespace Network
