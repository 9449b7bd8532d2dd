#pragma once

#include "OrderingExport.h"

#include "Network/OAuth2RequestFactory.h"
#include "Network/Request.h"
#include "VekUtility/Optional.h"

#include <QString>
#include <QUrl>

#include <array>
#include <utility>

class QIODevice;
class QJsonObject;

namespace Ordering {
namespace Internal {

// The requests of the approval service, below "<service URL>/Api/": the order id goes as "orderId" into the
// approval requests and as "caseId" into the blob requests, query values percent-encoded. Builds only; sends
// nothing. Threads: the client's thread.
class ORDERING_EXPORT MyVantorelRequestFactory : public Network::OAuth2RequestFactory
{
public:
    explicit MyVantorelRequestFactory(const QUrl& serverUrl);
    ~MyVantorelRequestFactory() override;

    void setServerUrl(const QUrl& serverUrl);

    Network::Request createOrderStatusRequest(const QString& orderId) const;
    Network::Request createPlanningIdRequest(const QString& orderId) const;
    Network::Request createBlobRequest(const QString& orderId, const QString& blobId) const;
    Network::Request createNewBlobIdRequest() const;
    // The next piece of the open device, from its current position: chunkSize bytes (the device advances by
    // what was read), or its whole rest for a negative size. Empty for a size of 0 or a device at its end.
    vek::optional<Network::Request> createBlobUploadRequest(const QString& orderId, const QString& blobId,
                                                            QIODevice* device, const QString& partName,
                                                            long long chunkSize) const;
    Network::Request createBlobCommitRequest(const QString& orderId, const QString& blobId, const QString& name,
                                             const QString& fileType) const;
    // The key goes to the service as "ProjectKey" and "DeltaKey", 64 lower-case hexadecimal digits.
    Network::Request createDeltaCommitRequest(const QString& orderId, const QString& baseProjectBlobId,
                                              const QString& deltaBlobId, const QString& updatedProjectFilename,
                                              const QString& fileType, const std::array<unsigned char, 32>& key) const;
    Network::Request createPlanningApproveRequest(const QString& orderId, const QJsonObject& body) const;
    Network::Request createPlanningDenyRequest(const QString& orderId, const QJsonObject& body) const;

private:
    using QueryItem = std::pair<QString, QString>;

    QNetworkRequest createNetworkRequestWithQueryItems(const QString& path, const QueryItem& item1,
                                                       const QueryItem& item2) const;

    QUrl m_serverUrl;
};

} // namespace Internal
} // namespace Ordering
