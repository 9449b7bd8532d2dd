#pragma once

#include "Ordering/OrderInfo.h"
#include "OrderingExport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace Core {
class IProgress;
}

namespace Network {
class Request;
class RequestHandler;
class RequestHandlersSet;
class TextRequestHandler;
} // namespace Network

namespace Ordering {
namespace Internal {

class MyVantorelRequestFactory;

// The orders manager's client of the approval service. Every operation ends in exactly one callback, later, on
// the client's thread; only the two upload refusals (file cannot be opened, empty file) call back before the
// call returns. Destroying the client ends the requests under way without any callback. Empty callbacks are
// broken preconditions: fatal. Threads: the thread of the network access manager.
class ORDERING_EXPORT MyVantorelClient : public QObject
{
    Q_OBJECT

public:
    enum ErrorCode
    {
        canceled_by_user = 0,
        network_error = 1,
        server_error = 2,
        file_error = 3
    };
    Q_ENUM(ErrorCode)

    using Callback = std::function<void(const QString&)>;
    using ErrorCallback = std::function<void(ErrorCode)>;
    // Blob id, then the file.
    using BlobCallback = std::function<void(const QString&, const QString&)>;

    MyVantorelClient(QNetworkAccessManager* networkManager, const QUrl& serverUrl);
    ~MyVantorelClient() override;

    void setServerUrl(const QUrl& serverUrl);
    void setAccessToken(const QString& accessToken);

    void downloadOrderStatus(const QString& orderId, const Callback& callback, const ErrorCallback& errorCallback);
    void downloadPlanningId(const QString& orderId, const Callback& callback, const ErrorCallback& errorCallback);
    void createNewBlobId(const Callback& callback, const ErrorCallback& errorCallback);
    void commitBlob(const QString& orderId, const QString& blobId, const QString& name, const QString& fileType,
                    const Callback& callback, const ErrorCallback& errorCallback);
    // Calls back with the new project blob id of a reply whose status is "success" in any letter case.
    void commitDelta(const QString& orderId, const QString& baseProjectBlobId, const QString& deltaBlobId,
                     const QString& updatedProjectFilename, const QString& fileType,
                     const std::array<unsigned char, 32>& key, const Callback& callback,
                     const ErrorCallback& errorCallback);
    // Approve and deny call back with the reply's Location header, empty when there is none.
    void approvePlanning(const QString& orderId, const OrderInfo& orderInfo, const Callback& callback,
                         const ErrorCallback& errorCallback);
    void denyPlanning(const QString& orderId, const OrderInfo& orderInfo, const Callback& callback,
                      const ErrorCallback& errorCallback);
    // Downloads into the file at the path; whatever a failure leaves there is the caller's.
    void downloadBlob(const QString& orderId, const QString& blobId, const QString& filePath,
                      const BlobCallback& callback, const ErrorCallback& errorCallback,
                      std::shared_ptr<Core::IProgress> progress);
    // Uploads the file in chunks of 2 MiB, one after another; calls back with the file's name.
    void uploadBlob(const QString& orderId, const QString& blobId, const QString& filePath,
                    const BlobCallback& callback, const ErrorCallback& errorCallback,
                    std::shared_ptr<Core::IProgress> progress);

protected:
    // The handler of one text request; tests replace it to end requests with codes no service produces.
    virtual Network::TextRequestHandler* createTextRequestHandler(QNetworkAccessManager* networkManager);

private:
    using DataCallback = std::function<void(const QString&, const Network::RequestHandler&)>;

    void downloadTextData(Network::Request&& request, const Callback& callback, const ErrorCallback& errorCallback,
                          const char* name);
    // Calls back with the reply's Location header.
    void downloadLocation(Network::Request&& request, const Callback& callback, const ErrorCallback& errorCallback,
                          const char* name);
    void downloadData(Network::Request&& request, const DataCallback& callback, const ErrorCallback& errorCallback,
                      const char* name);

    QNetworkAccessManager* m_networkManager;
    std::unique_ptr<MyVantorelRequestFactory> m_requestFactory;
    std::unique_ptr<Network::RequestHandlersSet> m_handlers;
};

} // namespace Internal
} // namespace Ordering
