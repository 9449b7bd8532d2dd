#pragma once

#include "Core/FinishedFunction.h"
#include "Ordering/OrderInfo.h"
#include "OrderingExport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace Core {
class IProgress;
class SequentialInvokator;
} // namespace Core

namespace Ordering {

class Order;

namespace Internal {
class MyVantorelClient;
class OrdersCache;
} // namespace Internal

// The ordering library's front towards the application: who is signed in, which order is worked on, the user's
// orders cache and the approval service client. Retrieval, approval, revert and clean-up of orders run as chains
// of service requests; the callers of one order in one operation are answered together, each exactly once.
//
// Every request entry carries a generation number that its continuations capture: an answer whose entry was
// dropped (a change of user) or replaced is logged and dropped. An entry leaves its map before its callbacks
// run, so a callback may start a new operation for the same order.
//
// Threads: the GUI thread (the thread of the network access manager); callbacks run there, from the event loop.
class ORDERING_EXPORT OrdersManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString user_id READ getUserId)
    Q_PROPERTY(QObject* order READ getOrderProperty)

public:
    // Fixed to int: the shell turns an operation's int code back into this type, and a code outside the list
    // must stay a value (shown by the message tables' fallback), not undefined behaviour. refused_folder_error: the
    // user's orders folder cannot be used (a link, another user's folder, ...); the operation's progress then
    // holds which folder and why, in the user's language (Core::IProgress::getErrorMessage).
    enum ErrorCode : int
    {
        canceled_by_user = 0,
        network_error = 1,
        server_error = 2,
        file_error = 3,
        wrong_status_error = 4,
        internal_error = 5,
        refused_folder_error = 6
    };

    using OrderCallback = std::function<void(const Order&)>;
    using ErrorCallback = std::function<void(ErrorCode)>;

    OrdersManager(const QString& cacheDirectoryPath, QNetworkAccessManager* networkAccessManager,
                  const QUrl& serverUrl);
    // Pending callers are not called back.
    ~OrdersManager() override;

    void setMyVantorelServerUrl(const QUrl& url);

    void setPrivateMode(bool enabled);
    bool isPrivateMode() const;

    // The same user only changes the token. Another user gets his own cache (none for an empty id or one that
    // is no single file name) and the previous user's retrievals and approvals end with internal_error.
    void setUser(const QString& userId, const QString& accessToken);
    const QString& getUserId() const;

    void setOrderId(const QString& orderId);
    std::shared_ptr<Order> getOrder() const;
    QObject* getOrderProperty() const;

    // Brings the order's project from the service into the cache, reusing a cached copy of the same blob. The
    // cache's folder is checked first: a refused one ends the retrieval before anything is asked or opened.
    // onOrder must not be empty; onError may be.
    void retrieveOrder(const QString& orderId, std::shared_ptr<Core::IProgress> progress, const OrderCallback& onOrder,
                       const ErrorCallback& onError);
    // Uploads the order's local changes (as a delta, or the whole file), approves or denies the planning as the
    // order's approved flag says, and removes the order from the cache once onOrder has returned.
    void approveAndUploadOrder(const QString& orderId, const OrderInfo& orderInfo,
                               std::shared_ptr<Core::IProgress> progress, const OrderCallback& onOrder,
                               const ErrorCallback& onError);
    // Puts the working copy back to the download; true when it did.
    bool revertOrder(const QString& orderId);
    // Removes an invalid, temporary or no longer awaited order; true when it was removed.
    bool cleanupOrder(const QString& orderId);
    // cleanupOrder for every cached order and, once per synchronisation period, the service's status of those
    // kept. finished is called once.
    void cleanupOrders(std::shared_ptr<Core::IProgress> progress, const Core::FinishedFunction& finished);

private:
    struct RequestData
    {
        std::vector<OrderCallback> orderCallbacks;
        std::vector<ErrorCallback> errorCallbacks;
        unsigned long long generation = 0;
    };
    using RequestsMap = std::map<QString, RequestData>;
    using TextCallback = std::function<void(const QString&)>;
    // Takes the service client's error codes.
    using ClientErrorCallback = std::function<void(int)>;

    // Appends the callbacks to the order's entry, creating it when absent; true when it was created.
    bool registerRequest(RequestsMap& requests, const QString& orderId, const OrderCallback& onOrder,
                         const ErrorCallback& onError);
    // The generation of a new entry for the caller; 0 when the caller was answered at once (no user, an id that
    // is no file name) or joined the order's running chain.
    unsigned long long startRequest(RequestsMap& requests, const QString& orderId, const OrderCallback& onOrder,
                                    const ErrorCallback& onError, const char* operation);
    // The order's entry when it is still this generation's; end() with a warning that the answer is dropped.
    RequestsMap::iterator currentEntry(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                       const char* step);
    bool isCurrent(RequestsMap& requests, const QString& orderId, unsigned long long generation, const char* step);
    // The continuation of a step: function runs only while the entry is still this generation's. The steps
    // below run only from such continuations or from the step before them, so they need no check of their own.
    template <class Function>
    auto whileCurrent(RequestsMap& requests, const QString& orderId, unsigned long long generation, const char* step,
                      Function function);
    // Takes the entry of this generation out of the map (one look-up); empty, with the warning, when it is gone.
    std::optional<RequestData> takeRequest(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                           const char* step);
    // Ends the entry and answers every caller with the argument through the callbacks of that kind.
    template <class Callbacks, class Argument>
    void endRequest(RequestsMap& requests, const QString& orderId, unsigned long long generation, const char* step,
                    Callbacks RequestData::*callbacks, const Argument& argument);
    void endWithSuccess(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                        const Order& order);
    void endWithError(RequestsMap& requests, const QString& orderId, unsigned long long generation, ErrorCode code);
    // Ends the entry with refused_folder_error, the cache's refusal left on the progress for the user.
    void endWithRefusal(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                        const std::shared_ptr<Core::IProgress>& progress);
    // Ends the entry with canceled_by_user when the user cancelled; true then.
    bool endWhenCanceled(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                         const std::shared_ptr<Core::IProgress>& progress);

    void getOrderStatus(const QString& orderId, std::shared_ptr<Core::IProgress> progress, RequestsMap& requests,
                        unsigned long long generation, TextCallback onStatus);
    void getPlanningId(const QString& orderId, std::shared_ptr<Core::IProgress> progress, RequestsMap& requests,
                       unsigned long long generation, TextCallback onPlanningId);
    // The step shared by both: the cancellation check, then the request that send makes, whose answer goes to
    // onText while the entry is still the same.
    void requestText(const QString& orderId, const std::shared_ptr<Core::IProgress>& progress, RequestsMap& requests,
                     unsigned long long generation, const TextCallback& onText, const char* step,
                     const std::function<void(const TextCallback&, const ClientErrorCallback&)>& send);
    // Ends the entry with the manager's code for the client's.
    ClientErrorCallback endWithClientError(RequestsMap& requests, const QString& orderId,
                                           unsigned long long generation);
    void synchronizeProject(const QString& orderId, const QString& blobId, const QString& orderStatus,
                            std::shared_ptr<Core::IProgress> progress, unsigned long long generation);
    void downloadProject(const QString& orderId, const QString& blobId, const QString& orderStatus,
                         std::shared_ptr<Core::IProgress> progress, unsigned long long generation);
    void checkOrderStatus(const QString& orderId, const QString& orderStatus, std::shared_ptr<Core::IProgress> progress,
                          unsigned long long generation);
    void uploadProjectDelta(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                            unsigned long long generation);
    void uploadProject(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                       unsigned long long generation);
    // The upload shared by both: the file, then the commit the caller makes; commitProjectFile with the id the
    // commit names, then the approval.
    void uploadFile(const std::shared_ptr<Order>& order, const QString& filePath,
                    const std::shared_ptr<Core::IProgress>& progress, unsigned long long generation,
                    std::function<void(const QString& blobId, const TextCallback& onCommitted)> commit);
    void changeOrderStatus(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                           unsigned long long generation);
    void finishCleanup(bool synchronize, bool result, const Core::FinishedFunction& finished);
    // Logs with the operation's name why the order id cannot be served; false then.
    bool canServe(const QString& orderId, const char* operation) const;

    QString m_cacheDirectoryPath;
    std::unique_ptr<Internal::OrdersCache> m_ordersCache;
    std::unique_ptr<Internal::MyVantorelClient> m_client;
    std::unique_ptr<Core::SequentialInvokator> m_cleanupSequence;
    QString m_userId;
    QString m_currentOrderId;
    bool m_privateMode = false;
    unsigned long long m_nextGeneration = 1;
    // Changes with every change of user, so that a running cleanup never touches the next user's cache.
    unsigned long long m_userGeneration = 0;
    RequestsMap m_cleanupRequests;
    RequestsMap m_retrieveRequests;
    RequestsMap m_approveRequests;
};

} // namespace Ordering
