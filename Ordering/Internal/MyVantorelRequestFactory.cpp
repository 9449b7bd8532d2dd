/*
 * Builds the HTTP requests for order approval and blob transfer. The public builders pick a path
 * constant, hand it with up to two query items to createNetworkRequestWithQueryItems and wrap the
 * result with a verb: GET for queries, POST with a JSON body for commits and decisions, PUT with a
 * multipart body for blob pieces. The only state is the base URL, read while a request is built,
 * so setServerUrl changes later requests and not those already returned. An upload in pieces calls
 * createBlobUploadRequest repeatedly on one device, whose position carries the progress.
 */
#include "Ordering/Internal/MyVantorelRequestFactory.h"

#include "Ordering/Internal/Hex.h"

#include "Utilities/Urls.h"

#include <QHttpMultiPart>
#include <QHttpPart>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <memory>

namespace Ordering {
namespace Internal {

namespace {

const QString url_path_format = QStringLiteral("/Api/%1");
const QString order_status_request = QStringLiteral("Approval/GetStatus");
const QString planning_id_request = QStringLiteral("Approval/GetPlanningId");
const QString approve_request = QStringLiteral("Approval/Approve");
const QString deny_request = QStringLiteral("Approval/Deny");
// Shared by download and upload: the path is the same for both, and only the verb, GET or PUT,
// tells them apart.
const QString blob_request_format = QStringLiteral("Blob/%1");
const QString new_blob_id_request = QStringLiteral("Blob/NewName");
const QString commit_blob_request = QStringLiteral("Blob/Commit");
const QString commit_delta_request = QStringLiteral("Blob/CommitDelta");
const QString case_id_key = QStringLiteral("caseId");
const QString order_id_key = QStringLiteral("orderId");
const QString file_type_key = QStringLiteral("fileType");
const QVariant json_content_type = QStringLiteral("application/json");

// Takes the request by value because it adds the content type before moving it on. The verb is
// fixed to POST, so a JSON request with another verb cannot go through here.
Network::Request jsonRequest(QNetworkRequest request, const QJsonDocument& body)
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, json_content_type);
    return Network::Request(std::move(request), Network::Request::Post, body.toJson());
}

} // namespace

MyVantorelRequestFactory::MyVantorelRequestFactory(const QUrl& serverUrl) : m_serverUrl(serverUrl) {}

MyVantorelRequestFactory::~MyVantorelRequestFactory() = default;

void MyVantorelRequestFactory::setServerUrl(const QUrl& serverUrl)
{
    m_serverUrl = serverUrl;
}

QNetworkRequest MyVantorelRequestFactory::createNetworkRequestWithQueryItems(const QString& path,
                                                                             const QueryItem& item1,
                                                                             const QueryItem& item2) const
{
    // Two formats nest for a blob: id "7f" gives "Blob/7f" in the caller and "/Api/Blob/7f" here,
    // which is then appended to the base URL.
    QUrl url = Utilities::Urls::createWithAppendedPath(m_serverUrl, url_path_format.arg(path));
    // Callers with fewer than two items pass {}, a pair of empty strings, and it reaches
    // appendQueryItem like any other item.
    Utilities::Urls::appendQueryItem(url, item1.first, item1.second);
    Utilities::Urls::appendQueryItem(url, item2.first, item2.second);
    return createNetworkRequest(url);
}

Network::Request MyVantorelRequestFactory::createOrderStatusRequest(const QString& orderId) const
{
    return Network::Request(createNetworkRequestWithQueryItems(order_status_request, {order_id_key, orderId}, {}),
                            Network::Request::Get);
}

Network::Request MyVantorelRequestFactory::createPlanningIdRequest(const QString& orderId) const
{
    return Network::Request(createNetworkRequestWithQueryItems(planning_id_request, {order_id_key, orderId}, {}),
                            Network::Request::Get);
}

Network::Request MyVantorelRequestFactory::createBlobRequest(const QString& orderId, const QString& blobId) const
{
    return Network::Request(
        createNetworkRequestWithQueryItems(blob_request_format.arg(blobId), {case_id_key, orderId}, {}),
        Network::Request::Get);
}

Network::Request MyVantorelRequestFactory::createNewBlobIdRequest() const
{
    return Network::Request(createNetworkRequestWithQueryItems(new_blob_id_request, {}, {}), Network::Request::Get);
}

vek::optional<Network::Request>
MyVantorelRequestFactory::createBlobUploadRequest(const QString& orderId, const QString& blobId, QIODevice* device,
                                                  const QString& partName, long long chunkSize) const
{
    // The null test must stand before atEnd(), which would dereference the pointer. An empty
    // result is also how a caller's loop over the pieces ends, and an empty device yields no
    // request at all.
    if (chunkSize == 0 || device == nullptr || device->atEnd())
        return vek::optional<Network::Request>();

    QNetworkRequest request =
        createNetworkRequestWithQueryItems(blob_request_format.arg(blobId), {case_id_key, orderId}, {});
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QStringLiteral("form-data; name=\"%1\"").arg(partName)));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QVariant(QStringLiteral("application/octet-stream")));

    // Taken before the read below, which moves the position; read afterwards, it would give the
    // end of the piece instead of its start.
    const qint64 start = device->pos();
    const qint64 total = device->size();
    qint64 last = total - 1;
    if (chunkSize > 0) {
        // The final piece may be shorter than chunkSize, so the end comes from the bytes really
        // read. With a 10-byte device at position 8 and a chunkSize of 4, two bytes are read, last
        // is 8 + 2 - 1 = 9 and the header says "bytes 8-9/10".
        const QByteArray chunk = device->read(chunkSize);
        last = start + chunk.size() - 1;
        part.setBody(chunk);
    } else {
        // Nothing is read here: Qt reads the device while sending and does not take ownership, so
        // the caller must keep it open and alive until the transfer ends.
        part.setBodyDevice(device);
    }
    // Both ends are inclusive and count bytes of the device, not of the multipart envelope around
    // them.
    request.setRawHeader("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(start).arg(last).arg(total).toLatin1());

    // QHttpMultiPart cannot be copied and must exist while Qt sends it, so the request shares its
    // ownership.
    auto multiPart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    multiPart->append(part);
    return Network::Request(std::move(request), Network::Request::Put, std::move(multiPart));
}

Network::Request MyVantorelRequestFactory::createBlobCommitRequest(const QString& orderId, const QString& blobId,
                                                                   const QString& name, const QString& fileType) const
{
    // The body is an array even for a single blob: [{"Id": ..., "Name": ...}].
    const QJsonArray body{QJsonObject{{QStringLiteral("Id"), blobId}, {QStringLiteral("Name"), name}}};
    return jsonRequest(
        createNetworkRequestWithQueryItems(commit_blob_request, {case_id_key, orderId}, {file_type_key, fileType}),
        QJsonDocument(body));
}

Network::Request MyVantorelRequestFactory::createDeltaCommitRequest(
    const QString& orderId, const QString& baseProjectBlobId, const QString& deltaBlobId,
    const QString& updatedProjectFilename, const QString& fileType, const std::array<unsigned char, 32>& key) const
{
    // One key text fills both key fields, and it travels in the JSON body, not in the query.
    const QString keyText = QString::fromStdString(vek::to_hex(key));
    const QJsonObject body{{QStringLiteral("BaseProjectBlobId"), baseProjectBlobId},
                           {QStringLiteral("ProjectKey"), keyText},
                           {QStringLiteral("DeltaBlobId"), deltaBlobId},
                           {QStringLiteral("DeltaKey"), keyText},
                           {QStringLiteral("UpdatedProjectFilename"), updatedProjectFilename}};
    return jsonRequest(
        createNetworkRequestWithQueryItems(commit_delta_request, {case_id_key, orderId}, {file_type_key, fileType}),
        QJsonDocument(body));
}

Network::Request MyVantorelRequestFactory::createPlanningApproveRequest(const QString& orderId,
                                                                        const QJsonObject& body) const
{
    // The caller's object is sent unchanged and unchecked; approval and denial differ only in the
    // path constant.
    return jsonRequest(createNetworkRequestWithQueryItems(approve_request, {order_id_key, orderId}, {}),
                       QJsonDocument(body));
}

Network::Request MyVantorelRequestFactory::createPlanningDenyRequest(const QString& orderId,
                                                                     const QJsonObject& body) const
{
    return jsonRequest(createNetworkRequestWithQueryItems(deny_request, {order_id_key, orderId}, {}),
                       QJsonDocument(body));
}

} // namespace Internal
} // namespace Ordering
