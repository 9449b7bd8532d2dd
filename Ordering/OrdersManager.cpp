/*
 * Fetches, approves and cleans up the current user's orders, between the network client and the
 * local cache. An operation is entered in a request map under its order id with a generation
 * number; asynchronous steps carry both and act while that entry exists. Retrieval goes from
 * status to planning id to cached copy or download; approval goes from status to an optional
 * upload and then the decision. Later callers for the same order join the entry and are answered
 * together. setUser must have built a cache before orders can be served.
 */
#include "Ordering/OrdersManager.h"

#include "Ordering/FileExtensions.h"
#include "Ordering/Internal/MyVantorelClient.h"
#include "Ordering/Internal/OrdersCache.h"
#include "Ordering/Internal/ProjectDeltaCreator.h"
#include "Ordering/Order.h"
#include "Ordering/Settings.h"

#include "Core/IProgress.h"
#include "Core/SequentialInvokator.h"
#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/CallGuarded.h"
#include "Utilities/FileNames.h"

#include <QDateTime>

#include <exception>

namespace Ordering {

namespace {

constexpr const char* kOrdersManagerClassName = "OrdersManager";

const QString commit_file_type = QStringLiteral("PlanningChangeFile");
const QString commit_file_name_format = QStringLiteral("%1.%2");

// There is no default case, so a compiler warning can point at an enumerator added later; a value
// outside the four aborts the program. The manager's own codes for a refused folder, a wrong
// status and internal errors have no counterpart in this switch.
OrdersManager::ErrorCode convertErrorCode(int code)
{
    switch (static_cast<Internal::MyVantorelClient::ErrorCode>(code)) {
    case Internal::MyVantorelClient::canceled_by_user:
        return OrdersManager::canceled_by_user;
    case Internal::MyVantorelClient::network_error:
        return OrdersManager::network_error;
    case Internal::MyVantorelClient::server_error:
        return OrdersManager::server_error;
    case Internal::MyVantorelClient::file_error:
        return OrdersManager::file_error;
    }
    LOGGER_FATAL_ABORT(kOrdersManagerClassName, "unexpected MyVantorelClient's error code.");
}

// A caller's callback that throws must not keep the other callers of the order from being answered.
const Utilities::GuardedCallLog kOrdersCallbackLog{kOrdersManagerClassName, "callback threw",
                                                   "callback threw an unknown exception."};

// Order 42 gives 42, a dot and the project file extension. Both upload routes send this name with
// the commit.
QString generateCommitFileName(const Order& order)
{
    return commit_file_name_format.arg(order.getId(), FileExtensions::getProjectFileExtension());
}

} // namespace

// No user is set yet, so m_ordersCache is empty and operations on orders are turned down until
// setUser has been called with a usable id.
OrdersManager::OrdersManager(const QString& cacheDirectoryPath, QNetworkAccessManager* networkAccessManager,
                             const QUrl& serverUrl)
    : m_cacheDirectoryPath(cacheDirectoryPath),
      m_client(std::make_unique<Internal::MyVantorelClient>(networkAccessManager, serverUrl))
{
    LOGGER_INFO(kOrdersManagerClassName, "creating.");
}

OrdersManager::~OrdersManager()
{
    LOGGER_INFO(kOrdersManagerClassName, "destroying.");
}

void OrdersManager::setMyVantorelServerUrl(const QUrl& url)
{
    m_client->setServerUrl(url);
}

void OrdersManager::setPrivateMode(bool enabled)
{
    if (m_privateMode == enabled)
        return;
    // Orders already in the cache keep their temporary mark until they are retrieved again.
    m_privateMode = enabled;
    LOGGER_INFO(kOrdersManagerClassName, "private mode is " << (enabled ? "enabled." : "disabled."));
}

bool OrdersManager::isPrivateMode() const
{
    return m_privateMode;
}

void OrdersManager::setUser(const QString& userId, const QString& accessToken)
{
    // Set before the comparison, so a renewed token for the same user takes effect and leaves
    // running requests and the cache as they are.
    m_client->setAccessToken(accessToken);
    if (userId == m_userId)
        return;
    LOGGER_INFO(kOrdersManagerClassName,
                "current user has been changed from '" << m_userId << "' to '" << userId << "'.");

    // Runs while the old user id and cache are still in place, so the callbacks see the state
    // their request belonged to. Replies that the client delivers afterwards find no entry with
    // their generation and are dropped. Cleanup requests are not in this list, as their steps
    // compare the user generation themselves.
    if (!m_userId.isEmpty()) {
        LOGGER_INFO(kOrdersManagerClassName, "canceling previous user's requests.");
        // Taken out first: a callback may start a new operation, which then gets an entry of its own.
        for (RequestsMap* requests : {&m_retrieveRequests, &m_approveRequests}) {
            RequestsMap dropped;
            dropped.swap(*requests);
            for (auto& entry : dropped) {
                for (const ErrorCallback& onError : entry.second.errorCallbacks)
                    Utilities::callGuarded(kOrdersCallbackLog, onError, internal_error);
            }
        }
    }

    m_userId = userId;
    // Tells a running cleanup that the cache it started on is gone. Counting, rather than
    // comparing ids, also notices a change from user A to B and back to A.
    ++m_userGeneration;
    // Stays null when the user signs out or the id cannot serve as a file name. canServe then
    // turns order operations down, while m_userId keeps the given id.
    std::unique_ptr<Internal::OrdersCache> cache;
    if (!m_userId.isEmpty()) {
        if (Utilities::FileNames::isSafeComponent(m_userId))
            cache = std::make_unique<Internal::OrdersCache>(m_cacheDirectoryPath, m_userId);
        else
            LOGGER_WARN(kOrdersManagerClassName, "user id " << m_userId << " is no file name, no orders cache for it.");
    }
    m_ordersCache = std::move(cache);
    // The id last stored for this user becomes current again; without a cache there is none.
    m_currentOrderId = m_ordersCache ? m_ordersCache->getRecentOrderId() : QString();
}

const QString& OrdersManager::getUserId() const
{
    return m_userId;
}

void OrdersManager::setOrderId(const QString& orderId)
{
    LOGGER_INFO(kOrdersManagerClassName, "setting current order to " << orderId);
    // The current order changes in memory in either case. Private mode keeps the id out of the
    // cache, so the stored recent id stays the one set outside private mode.
    m_currentOrderId = orderId;
    if (!m_privateMode && m_ordersCache)
        m_ordersCache->setRecentOrderId(orderId);
}

std::shared_ptr<Order> OrdersManager::getOrder() const
{
    // Null without a user; otherwise the cache decides, and the current id need not name an order
    // it holds.
    return m_ordersCache ? m_ordersCache->getOrder(m_currentOrderId) : nullptr;
}

QObject* OrdersManager::getOrderProperty() const
{
    // The shared pointer ends with this statement, so the returned raw pointer keeps nothing
    // alive: it is good as long as the cache or another owner holds the order.
    return getOrder().get();
}

bool OrdersManager::canServe(const QString& orderId, const char* operation) const
{
    // startRequest, revertOrder and cleanupOrder rely on this test to rule out a null cache before
    // the code after them uses m_ordersCache.
    if (!m_ordersCache) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot " << operation << " order " << orderId << " without a user.");
        return false;
    }
    if (!Internal::OrdersCache::isUsableOrderId(orderId)) {
        LOGGER_WARN(kOrdersManagerClassName,
                    "cannot " << operation << " order " << orderId << ", its id names no order file.");
        return false;
    }
    return true;
}

// Two retrievals of order 42 share one entry: the first creates it, say with generation 7, and
// returns true; the second adds its callbacks and returns false, and one reply answers both. One
// counter serves the retrieve, approve and cleanup maps, so their entries do not share a number.
bool OrdersManager::registerRequest(RequestsMap& requests, const QString& orderId, const OrderCallback& onOrder,
                                    const ErrorCallback& onError)
{
    auto found = requests.find(orderId);
    const bool created = found == requests.end();
    if (created) {
        found = requests.emplace(orderId, RequestData()).first;
        found->second.generation = m_nextGeneration++;
    }
    // Empty callbacks are left out, so the lists hold callable ones. A cleanup passes an empty
    // order callback.
    if (onOrder)
        found->second.orderCallbacks.push_back(onOrder);
    if (onError)
        found->second.errorCallbacks.push_back(onError);
    return created;
}

// Returns the generation to drive, or 0 when the caller has nothing more to do: refused, with
// onError already called, or joined to a running request. Zero is therefore reserved, and
// m_nextGeneration must start above it. A joining caller's progress object is not used, so
// cancelling it does not stop the running request.
unsigned long long OrdersManager::startRequest(RequestsMap& requests, const QString& orderId,
                                               const OrderCallback& onOrder, const ErrorCallback& onError,
                                               const char* operation)
{
    if (!canServe(orderId, operation)) {
        if (onError)
            onError(file_error);
        return 0;
    }
    if (!registerRequest(requests, orderId, onOrder, onError)) {
        LOGGER_INFO(kOrdersManagerClassName,
                    "order " << orderId << " is already under way (" << operation << "), waiting for it.");
        return 0;
    }
    return requests[orderId].generation;
}

// Suppose request 7 for order 42 is dropped by a user change and a new one gets 8. The late answer
// to 7 finds an entry, but with 8 in it, so end is returned. Comparing the order id alone would
// let the old answer finish the new request.
OrdersManager::RequestsMap::iterator OrdersManager::currentEntry(RequestsMap& requests, const QString& orderId,
                                                                 unsigned long long generation, const char* step)
{
    const auto found = requests.find(orderId);
    if (found == requests.end() || found->second.generation != generation) {
        LOGGER_WARN(kOrdersManagerClassName,
                    "dropping late answer (" << step << ") for order " << orderId << ", its request is gone.");
        return requests.end();
    }
    return found;
}

bool OrdersManager::isCurrent(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                              const char* step)
{
    return currentEntry(requests, orderId, generation, step) != requests.end();
}

// Wraps one step's callback so that it does nothing once its request has ended. The map is
// captured by reference and must outlive the wrapper, as the manager's own maps do while it lives;
// step is kept as a bare pointer, which suits string literals. As the return type is deduced, the
// definition has to stand above the first use.
template <class Function>
auto OrdersManager::whileCurrent(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                 const char* step, Function function)
{
    return [this, &requests, orderId, generation, step, function](auto&&... arguments) {
        if (isCurrent(requests, orderId, generation, step))
            function(std::forward<decltype(arguments)>(arguments)...);
    };
}

std::optional<OrdersManager::RequestData> OrdersManager::takeRequest(RequestsMap& requests, const QString& orderId,
                                                                     unsigned long long generation, const char* step)
{
    const auto found = currentEntry(requests, orderId, generation, step);
    if (found == requests.end())
        return std::nullopt;
    // Moved out before erase destroys the entry; afterwards the order id is free for a new
    // request.
    std::optional<RequestData> data(std::move(found->second));
    requests.erase(found);
    return data;
}

// The member pointer selects the list to answer; callbacks in the other list are destroyed without
// being called. A second end for the same generation finds no entry and is ignored, so a caller is
// not answered twice. argument must outlive the loop, which is why the callers hold the order in a
// shared pointer.
template <class Callbacks, class Argument>
void OrdersManager::endRequest(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                               const char* step, Callbacks RequestData::*callbacks, const Argument& argument)
{
    // Taken out before any caller is answered: a callback may start a new request for the same order.
    const std::optional<RequestData> data = takeRequest(requests, orderId, generation, step);
    if (!data)
        return;
    for (const auto& callback : (*data).*callbacks)
        Utilities::callGuarded(kOrdersCallbackLog, callback, argument);
}

void OrdersManager::endWithSuccess(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                   const Order& order)
{
    endRequest(requests, orderId, generation, "success", &RequestData::orderCallbacks, order);
}

void OrdersManager::endWithError(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                 ErrorCode code)
{
    endRequest(requests, orderId, generation, "error", &RequestData::errorCallbacks, code);
}

// getRefusal must not be null here: one caller comes from a failed directory check, the other has
// tested it. The message goes into progress first, so that an error callback can already show it.
void OrdersManager::endWithRefusal(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                   const std::shared_ptr<Core::IProgress>& progress)
{
    progress->setErrorMessage(m_ordersCache->getRefusal()->describeForUser());
    endWithError(requests, orderId, generation, refused_folder_error);
}

// Cancelling is polled at the start of a step. True tells the caller to return at once, because
// the request has been answered. A cancellation can also arrive as the client's own
// canceled_by_user code.
bool OrdersManager::endWhenCanceled(RequestsMap& requests, const QString& orderId, unsigned long long generation,
                                    const std::shared_ptr<Core::IProgress>& progress)
{
    if (!progress->isCanceled())
        return false;
    endWithError(requests, orderId, generation, canceled_by_user);
    return true;
}

void OrdersManager::retrieveOrder(const QString& orderId, std::shared_ptr<Core::IProgress> progress,
                                  const OrderCallback& onOrder, const ErrorCallback& onError)
{
    // An empty onOrder is a programming error and aborts; an empty onError is allowed and merely
    // leaves that caller without news of a failure.
    if (!onOrder)
        LOGGER_FATAL_ABORT(kOrdersManagerClassName, "retrieve callback cannot be empty!");
    LOGGER_INFO(kOrdersManagerClassName, "retrieving order " << orderId);
    const unsigned long long generation = startRequest(m_retrieveRequests, orderId, onOrder, onError, "retrieve");
    if (generation == 0)
        return;
    // A cancelled retrieval has nothing to tell. The folder is checked for a cached order too: once refused, it
    // may lead anywhere.
    if (endWhenCanceled(m_retrieveRequests, orderId, generation, progress))
        return;
    if (!m_ordersCache->ensureCacheDirectoryExists()) {
        endWithRefusal(m_retrieveRequests, orderId, generation, progress);
        return;
    }
    progress->setDescription(tr("Retrieving information about the planning..."));
    // Each reply starts the next request. The status is carried through the lambdas, because there
    // may be no order object to store it in until the project has been downloaded.
    getOrderStatus(orderId, progress, m_retrieveRequests, generation,
                   [this, orderId, progress, generation](const QString& status) {
                       getPlanningId(orderId, progress, m_retrieveRequests, generation,
                                     [this, orderId, progress, generation, status](const QString& planningId) {
                                         synchronizeProject(orderId, planningId, status, progress, generation);
                                     });
                   });
}

void OrdersManager::getOrderStatus(const QString& orderId, std::shared_ptr<Core::IProgress> progress,
                                   RequestsMap& requests, unsigned long long generation, TextCallback onStatus)
{
    if (!onStatus)
        LOGGER_FATAL_ABORT(kOrdersManagerClassName, "order status callback cannot be empty!");
    LOGGER_INFO(kOrdersManagerClassName, "requesting status for order " << orderId);
    requestText(orderId, progress, requests, generation, onStatus, "status",
                [this, orderId](const TextCallback& onText, const ClientErrorCallback& onError) {
                    m_client->downloadOrderStatus(orderId, onText, onError);
                });
}

void OrdersManager::getPlanningId(const QString& orderId, std::shared_ptr<Core::IProgress> progress,
                                  RequestsMap& requests, unsigned long long generation, TextCallback onPlanningId)
{
    if (!onPlanningId)
        LOGGER_FATAL_ABORT(kOrdersManagerClassName, "planning ID callback cannot be empty!");
    LOGGER_INFO(kOrdersManagerClassName, "requesting planning ID for order " << orderId);
    requestText(orderId, progress, requests, generation, onPlanningId, "planning ID",
                [this, orderId](const TextCallback& onText, const ClientErrorCallback& onError) {
                    m_client->downloadPlanningId(orderId, onText, onError);
                });
}

// Shared frame for steps that fetch a text: stop when cancelled, otherwise hand send two
// callbacks. onText is wrapped, so a reply to an ended request goes nowhere; the error callback
// needs no wrapper, because endRequest checks the generation itself. requests tells which
// operation the step belongs to, as retrieval, approval and cleanup ask for the status alike.
void OrdersManager::requestText(const QString& orderId, const std::shared_ptr<Core::IProgress>& progress,
                                RequestsMap& requests, unsigned long long generation, const TextCallback& onText,
                                const char* step,
                                const std::function<void(const TextCallback&, const ClientErrorCallback&)>& send)
{
    if (endWhenCanceled(requests, orderId, generation, progress))
        return;
    send(whileCurrent(requests, orderId, generation, step, onText), endWithClientError(requests, orderId, generation));
}

// The returned function may be handed to several steps of one request, as uploadFile does. The
// first call that finds the entry ends it, and later ones are dropped.
OrdersManager::ClientErrorCallback OrdersManager::endWithClientError(RequestsMap& requests, const QString& orderId,
                                                                     unsigned long long generation)
{
    return [this, &requests, orderId, generation](int code) {
        endWithError(requests, orderId, generation, convertErrorCode(code));
    };
}

void OrdersManager::synchronizeProject(const QString& orderId, const QString& blobId, const QString& orderStatus,
                                       std::shared_ptr<Core::IProgress> progress, unsigned long long generation)
{
    LOGGER_INFO(kOrdersManagerClassName, "synchronizing project for order " << orderId << ", blob: " << blobId);
    if (endWhenCanceled(m_retrieveRequests, orderId, generation, progress))
        return;
    // Three cases follow. An order that is not cached is downloaded. One with the same blob id and
    // its files in place is answered without a transfer. Otherwise, for example with a1 stored and
    // b2 reported by the service, the local files give way to a new download.
    const std::shared_ptr<Order> order = m_ordersCache->getOrder(orderId);
    if (!order) {
        downloadProject(orderId, blobId, orderStatus, progress, generation);
        return;
    }
    // isValid is asked too, because a matching id is of no use when a file has disappeared from
    // disk.
    if (order->getProjectFileId() == blobId && order->isValid()) {
        LOGGER_INFO(kOrdersManagerClassName, "project for order " << orderId << " is same as on server.");
        order->setOrderStatus(orderStatus);
        // The mark follows the present mode: an order cached earlier becomes temporary when it is
        // retrieved in private mode, and cleanupOrder will then remove it. Retrieving it in normal
        // mode clears the mark.
        order->setTemporary(m_privateMode);
        endWithSuccess(m_retrieveRequests, orderId, generation, *order);
        return;
    }
    LOGGER_INFO(kOrdersManagerClassName,
                "project for order " << orderId << " is changed on server, removing local data.");
    // Local edits are not the server's to replace: they stay beside the new download.
    if (!m_ordersCache->keepEditedWorkingCopyAside(*order)) {
        endWithError(m_retrieveRequests, orderId, generation, file_error);
        return;
    }
    m_ordersCache->remove(orderId);
    downloadProject(orderId, blobId, orderStatus, progress, generation);
}

void OrdersManager::downloadProject(const QString& orderId, const QString& blobId, const QString& orderStatus,
                                    std::shared_ptr<Core::IProgress> progress, unsigned long long generation)
{
    LOGGER_INFO(kOrdersManagerClassName, "downloading project for order " << orderId << ", blob: " << blobId);
    progress->setDescription(tr("Downloading the planning..."));
    if (endWhenCanceled(m_retrieveRequests, orderId, generation, progress))
        return;
    // The client writes to this temporary file, and commitTemporaryProject turns it into the
    // cached order, so a broken transfer does not become an order.
    const QString temporaryPath = m_ordersCache->createTemporaryProject(orderId);
    if (temporaryPath.isEmpty()) {
        // A refusal has a text for the user; other failures get the plain file error.
        if (m_ordersCache->getRefusal())
            endWithRefusal(m_retrieveRequests, orderId, generation, progress);
        else
            endWithError(m_retrieveRequests, orderId, generation, file_error);
        return;
    }
    // Both callbacks are wrapped, because after a user change m_ordersCache may be null or belong
    // to another user, and a late answer must neither commit nor remove a temporary file there.
    m_client->downloadBlob(
        orderId, blobId, temporaryPath,
        whileCurrent(m_retrieveRequests, orderId, generation, "download",
                     [this, orderId, orderStatus, generation](const QString& downloadedBlobId, const QString&) {
                         const std::shared_ptr<Order> order =
                             m_ordersCache->commitTemporaryProject(orderId, downloadedBlobId);
                         if (!order) {
                             m_ordersCache->removeTemporaryProject(orderId);
                             endWithError(m_retrieveRequests, orderId, generation, file_error);
                             return;
                         }
                         order->setOrderStatus(orderStatus);
                         // The mode is read when the download completes, not when it began.
                         order->setTemporary(m_privateMode);
                         // A committed order must have its id, blob id and both files. The callers
                         // are about to open it, so anything else stops the program.
                         if (!order->isValid())
                             LOGGER_FATAL_ABORT(kOrdersManagerClassName, "order info is not valid!");
                         endWithSuccess(m_retrieveRequests, orderId, generation, *order);
                     }),
        whileCurrent(m_retrieveRequests, orderId, generation, "download",
                     [this, orderId, generation](Internal::MyVantorelClient::ErrorCode code) {
                         m_ordersCache->removeTemporaryProject(orderId);
                         endWithError(m_retrieveRequests, orderId, generation, convertErrorCode(code));
                     }),
        progress);
}

void OrdersManager::approveAndUploadOrder(const QString& orderId, const OrderInfo& orderInfo,
                                          std::shared_ptr<Core::IProgress> progress, const OrderCallback& onOrder,
                                          const ErrorCallback& onError)
{
    if (!onOrder)
        LOGGER_FATAL_ABORT(kOrdersManagerClassName, "approve and upload callback cannot be empty!");
    LOGGER_INFO(kOrdersManagerClassName, "approving and uploading order " << orderId);
    const unsigned long long generation =
        startRequest(m_approveRequests, orderId, onOrder, onError, "approve and upload");
    if (generation == 0)
        return;
    // Approval works on the local copy, so the order must have been retrieved before. A call that
    // joined a running approval has returned above, and its orderInfo is not used.
    const std::shared_ptr<Order> order = m_ordersCache->getOrder(orderId);
    if (!order) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot approve and upload order which is not in the cache.");
        endWithError(m_approveRequests, orderId, generation, file_error);
        return;
    }
    // Stored on the order because changeOrderStatus reads it several replies later. It stays there
    // when the approval fails, until another attempt or revertOrder replaces it.
    order->setOrderInfo(orderInfo);
    progress->setDescription(tr("Retrieving information about the planning..."));
    // The decision rests on the status the service reports now, not on the one stored at
    // retrieval.
    getOrderStatus(orderId, progress, m_approveRequests, generation,
                   [this, orderId, progress, generation](const QString& status) {
                       checkOrderStatus(orderId, status, progress, generation);
                   });
}

void OrdersManager::checkOrderStatus(const QString& orderId, const QString& orderStatus,
                                     std::shared_ptr<Core::IProgress> progress, unsigned long long generation)
{
    LOGGER_INFO(kOrdersManagerClassName, "checking status for order " << orderId);
    // Looked up again: the order may have left the cache while the status was under way, for
    // example through a cleanup.
    const std::shared_ptr<Order> order = m_ordersCache->getOrder(orderId);
    if (!order) {
        endWithError(m_approveRequests, orderId, generation, file_error);
        return;
    }
    // The order does not wait for approval, so its local copy is of no further use. Callers are
    // answered first, while the order is still cached, and then it is removed.
    if (!Order::isApprovalRequired(orderStatus)) {
        endWithError(m_approveRequests, orderId, generation, wrong_status_error);
        // A callback may have changed the user or the cache; remove only this very order.
        if (m_ordersCache && m_ordersCache->getOrder(orderId) == order)
            m_ordersCache->remove(orderId);
        return;
    }
    if (endWhenCanceled(m_approveRequests, orderId, generation, progress))
        return;
    // An unchanged project needs no upload. commitProjectFile clears the modified flag, so when
    // the decision fails after a finished upload, the next attempt takes this branch and does not
    // send the file again.
    if (!order->isProjectFileModified())
        changeOrderStatus(order, progress, generation);
    else if (Settings::isDeltaUploadingEnabled())
        uploadProjectDelta(order, progress, generation);
    else
        uploadProject(order, progress, generation);
}

void OrdersManager::uploadProjectDelta(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                                       unsigned long long generation)
{
    const QString orderId = order->getId();
    progress->setDescription(tr("Uploading the planning..."));
    if (endWhenCanceled(m_approveRequests, orderId, generation, progress))
        return;
    // Blocks until the delta is written, so the cancel check stands in front of it. The delta
    // covers the revisions between original and working copy, which is why the original has to
    // move forward after an accepted upload.
    if (!Internal::createProjectDelta(order->getProjectFilePath(), order->getOriginalProjectFilePath(),
                                      order->getProjectDeltaFilePath())) {
        endWithError(m_approveRequests, orderId, generation, file_error);
        return;
    }
    uploadFile(order, order->getProjectDeltaFilePath(), progress, generation,
               [this, order, generation](const QString& blobId, const TextCallback& onCommitted) {
                   // The order's present project file id goes along as the blob the delta builds
                   // on. The text of the reply reaches onCommitted unchanged and becomes the
                   // order's new project file id.
                   const QString orderId = order->getId();
                   m_client->commitDelta(orderId, order->getProjectFileId(), blobId, generateCommitFileName(*order),
                                         commit_file_type, vantorel::GetProjectSchemaEncryptionKey(), onCommitted,
                                         endWithClientError(m_approveRequests, orderId, generation));
               });
}

void OrdersManager::uploadProject(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                                  unsigned long long generation)
{
    const QString orderId = order->getId();
    progress->setDescription(tr("Uploading the planning..."));
    if (endWhenCanceled(m_approveRequests, orderId, generation, progress))
        return;
    uploadFile(order, order->getProjectFilePath(), progress, generation,
               [this, order, generation](const QString& blobId, const TextCallback& onCommitted) {
                   const QString orderId = order->getId();
                   // The whole file keeps the project's blob id; the reply text names nothing to keep.
                   const QString projectFileId = order->getProjectFileId();
                   // The reply is wrapped to pass on the id the order already has, so
                   // commitProjectFile stores the same id, replaces the original and clears the
                   // modified flag.
                   m_client->commitBlob(
                       orderId, blobId, generateCommitFileName(*order), commit_file_type,
                       [onCommitted, projectFileId](const QString&) { onCommitted(projectFileId); },
                       endWithClientError(m_approveRequests, orderId, generation));
               });
}

// The part both upload routes share: request a new blob id, upload the file under it, let commit
// register it, then make the working copy the original and send the decision. The callbacks are
// built back to front, because a step captures the one after it. A failed step ends the request,
// and the following ones do not start.
void OrdersManager::uploadFile(const std::shared_ptr<Order>& order, const QString& filePath,
                               const std::shared_ptr<Core::IProgress>& progress, unsigned long long generation,
                               std::function<void(const QString& blobId, const TextCallback& onCommitted)> commit)
{
    const QString orderId = order->getId();
    const auto onFailed = endWithClientError(m_approveRequests, orderId, generation);
    const TextCallback onCommitted =
        whileCurrent(m_approveRequests, orderId, generation, "commit",
                     [this, order, progress, generation](const QString& projectFileId) {
                         // The commit has been answered by now. If replacing the local original
                         // fails, the request ends with a file error, no decision is sent and the
                         // order stays marked as modified.
                         if (!order->commitProjectFile(projectFileId)) {
                             endWithError(m_approveRequests, order->getId(), generation, file_error);
                             return;
                         }
                         changeOrderStatus(order, progress, generation);
                     });
    m_client->createNewBlobId(
        whileCurrent(
            m_approveRequests, orderId, generation, "new blob id",
            [this, orderId, filePath, progress, generation, commit, onCommitted, onFailed](const QString& newBlobId) {
                m_client->uploadBlob(orderId, newBlobId, filePath,
                                     whileCurrent(m_approveRequests, orderId, generation, "upload",
                                                  [commit, onCommitted](const QString& blobId, const QString&) {
                                                      commit(blobId, onCommitted);
                                                  }),
                                     onFailed, progress);
            }),
        onFailed);
}

// Progress is not asked for a cancellation here: once this point is reached, the decision is sent.
void OrdersManager::changeOrderStatus(std::shared_ptr<Order> order, std::shared_ptr<Core::IProgress> progress,
                                      unsigned long long generation)
{
    const QString orderId = order->getId();
    progress->setDescription(tr("Approving the planning..."));
    const auto onDone = whileCurrent(m_approveRequests, orderId, generation, "approval",
                                     [this, order, orderId, generation](const QString& location) {
                                         // Set before the callers are answered, as they receive
                                         // this order and can read the address from it. The order
                                         // leaves the cache afterwards, and only if the cache
                                         // still holds this same object, because a callback may
                                         // have changed the user or retrieved the order anew.
                                         order->setFinishApprovalUrl(location);
                                         endWithSuccess(m_approveRequests, orderId, generation, *order);
                                         if (m_ordersCache && m_ordersCache->getOrder(orderId) == order)
                                             m_ordersCache->remove(orderId);
                                     });
    const auto onFailed = endWithClientError(m_approveRequests, orderId, generation);
    // The flag picks the decision: true approves; false, which is also its initial value, denies.
    if (order->isProjectFileApproved())
        m_client->approvePlanning(orderId, order->getOrderInfo(), onDone, onFailed);
    else
        m_client->denyPlanning(orderId, order->getOrderInfo(), onDone, onFailed);
}

bool OrdersManager::revertOrder(const QString& orderId)
{
    LOGGER_INFO(kOrdersManagerClassName, "reseting order " << orderId);
    if (!canServe(orderId, "reset"))
        return false;
    const std::shared_ptr<Order> order = m_ordersCache->getOrder(orderId);
    if (!order) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot reset order which is not cached locally.");
        return false;
    }
    if (!order->revertProjectFile()) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot revert project file for order " << orderId);
        return false;
    }
    // Comes after the file, so a failed revert leaves order info and address as they were. The
    // status, the approved flag and the temporary mark are not reset.
    order->setOrderInfo(OrderInfo());
    order->setFinishApprovalUrl(QString());
    return true;
}

// Judges by local state, without asking the service. False covers an order that is to stay, one
// that is not cached and a failed removal alike, so it does not tell the caller that the order is
// still there.
bool OrdersManager::cleanupOrder(const QString& orderId)
{
    LOGGER_INFO(kOrdersManagerClassName, "cleaning up order " << orderId);
    if (!canServe(orderId, "clean up"))
        return false;
    const std::shared_ptr<Order> order = m_ordersCache->getOrder(orderId);
    if (!order) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot cleanup order which is not cached locally.");
        return false;
    }
    if (!order->isValid()) {
        LOGGER_WARN(kOrdersManagerClassName, "removing invalid order " << orderId);
        return m_ordersCache->remove(orderId);
    }
    if (order->isTemporary()) {
        LOGGER_INFO(kOrdersManagerClassName, "removing temporary order " << orderId);
        return m_ordersCache->remove(orderId);
    }
    // A valid, lasting order in status ApprovalRequired, in whatever letter case, passes this test
    // and is kept. One with another status, an empty one included, is removed.
    if (!Order::isApprovalRequired(order->getOrderStatus())) {
        LOGGER_INFO(kOrdersManagerClassName, "removing order " << orderId << " in status " << order->getOrderStatus());
        return m_ordersCache->remove(orderId);
    }
    return false;
}

void OrdersManager::cleanupOrders(std::shared_ptr<Core::IProgress> progress, const Core::FinishedFunction& finished)
{
    if (!finished)
        LOGGER_FATAL_ABORT(kOrdersManagerClassName, "cleanup callback cannot be empty!");
    LOGGER_INFO(kOrdersManagerClassName, "cleaning up orders.");
    // The sequence pointer doubles as the mark of a running cleanup. finishCleanup empties it; a
    // call in between is refused, not queued.
    if (m_cleanupSequence) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot cleanup orders, another cleanup is in progress.");
        finished(false);
        return;
    }
    if (!m_ordersCache) {
        LOGGER_WARN(kOrdersManagerClassName, "cannot cleanup orders without a user.");
        finished(false);
        return;
    }
    const std::vector<std::shared_ptr<Order>> orders = m_ordersCache->getOrders();
    if (orders.empty()) {
        finished(true);
        return;
    }
    progress->setDescription(tr("Synchronizing data with the server..."));

    const QDateTime synchronizationTime = Settings::getSynchronizationTime();
    // Due when no valid time is stored or the timeout, in seconds, has passed. With 3600 and a
    // last run at 10:00:00, a cleanup at 10:59:59 counts 3599 and stays local, while one at
    // 11:00:00 asks the service. A stored time in the future gives a negative count and stays
    // local too.
    const bool synchronize =
        !synchronizationTime.isValid() ||
        synchronizationTime.secsTo(QDateTime::currentDateTimeUtc()) >= Settings::getSynchronizationTimeout();
    if (synchronize)
        LOGGER_INFO(kOrdersManagerClassName,
                    "synchronization with the server will be performed for all cached orders.");

    // The manager as parent disposes of a sequence whose deferred deletion never ran.
    m_cleanupSequence = std::make_unique<Core::SequentialInvokator>(
        [this, synchronize, finished](bool result) { finishCleanup(synchronize, result, finished); }, this);
    // The steps compare this copy with the member, so after a user change the remaining ones
    // finish without touching the new user's orders.
    const unsigned long long user = m_userGeneration;
    for (const std::shared_ptr<Order>& order : orders) {
        const QString orderId = order->getId();
        m_cleanupSequence->pushBack([this, orderId, synchronize, progress, user](const Core::FinishedFunction& done) {
            // The order of the tests matters: after a user change cleanupOrder is not called at
            // all. A step that has removed its order, or that runs without synchronization, is
            // finished here.
            if (user != m_userGeneration || cleanupOrder(orderId) || !synchronize) {
                done(true);
                return;
            }
            // No outside caller waits for a single order, so the error callback just moves the
            // sequence on, and reporting true keeps a failed query from counting as a failed step.
            // After a cancel the remaining queries end through this callback as well.
            registerRequest(m_cleanupRequests, orderId, OrderCallback(), [done](ErrorCode) { done(true); });
            // The entry was registered just above, so the lookup finds its generation. A status
            // reply does not take the entry out; it stays until finishCleanup clears the map.
            getOrderStatus(orderId, progress, m_cleanupRequests, m_cleanupRequests[orderId].generation,
                           [this, orderId, done, user](const QString& status) {
                               // Compared again, because the user may have changed while the reply
                               // was under way. An equal generation also means that m_ordersCache
                               // is still the one the cleanup began with.
                               if (!Order::isApprovalRequired(status) && user == m_userGeneration) {
                                   LOGGER_INFO(kOrdersManagerClassName,
                                               "removing order " << orderId << " in status " << status);
                                   m_ordersCache->remove(orderId);
                               }
                               done(true);
                           });
        });
    }
    // Started after the loop, so the steps for all cached orders are queued before the first one
    // runs.
    m_cleanupSequence->start();
}

void OrdersManager::finishCleanup(bool synchronize, bool result, const Core::FinishedFunction& finished)
{
    // Stored when the pass is over, also if single queries failed, so the next synchronization is
    // due a full timeout later.
    if (synchronize)
        Settings::setSynchronizationTime(QDateTime::currentDateTimeUtc());
    // Called from inside the sequence: it goes only once this call has returned to the event loop.
    m_cleanupSequence.release()->deleteLater();
    // Emptied before the callback runs, since a cleanup started there registers its entries in the
    // same map. The sequence pointer has been released by then too; if it were still set, that new
    // cleanup would be refused.
    m_cleanupRequests.clear();
    LOGGER_INFO(kOrdersManagerClassName, "cleanup finished");
    // A copy: finished may start the next cleanup, whose completion holds its own.
    const Core::FinishedFunction onFinished = finished;
    onFinished(result);
}

} // namespace Ordering
