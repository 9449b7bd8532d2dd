/*
 * Runs the manager's approveAndUploadOrder against a service double that records requests, keeps
 * uploaded blobs and fails on demand. A test first retrieves an order into the cache, then clears
 * the service's record so that the counts and indexes cover the approval alone. It starts the
 * approval, waits in finished() and compares the requests, the bodies sent and what remains of the
 * order in the cache and on disk. A completed approval or a status that rules it out drops the
 * order from the cache, while the failed or cancelled approvals tested here keep it.
 */
#include "OrdersManagerFixture.h"

#include "Ordering/Internal/Hex.h"

#include "Core/Settings.h"
#include "testsupport/LogCapture4cplus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace OrderingTest;
using TestSupport::ServiceFault;

const Ordering::OrderInfo implants{{"impl-1", "impl-2"}};

// The order as the approval found it when it called back, before the order left the cache.
struct Snapshot
{
    QString projectFileId;
    // Starts as true so that a check for false cannot pass unless the callback has filled the
    // snapshot.
    bool modified = true;
    QString finishApprovalUrl;
    QByteArray working;
    QByteArray original;
    QByteArray delta;
    QStringList files;
};

class OrdersManagerApprovalTest : public OrdersManagerTest
{
protected:
    // Approves the order and takes its snapshot inside the one order callback.
    Snapshot approveWithSnapshot(const QString& orderId)
    {
        Snapshot snapshot;
        Outcome outcome;
        // Copies values and file contents instead of keeping the order reference, because the
        // order and its files are gone once the approval has ended.
        outcome.whileCalled = [this, &snapshot](const Order& order) {
            snapshot.projectFileId = order.getProjectFileId();
            snapshot.modified = order.isProjectFileModified();
            snapshot.finishApprovalUrl = order.getFinishApprovalUrl();
            snapshot.working = readFile(order.getProjectFilePath());
            snapshot.original = readFile(order.getOriginalProjectFilePath());
            snapshot.delta = readFile(order.getProjectDeltaFilePath());
            snapshot.files = orderFiles(order.getId());
        };
        manager->approveAndUploadOrder(orderId, implants, progress, outcome.onOrder(), outcome.onError());
        // EXPECT rather than ASSERT: a fatal googletest assertion returns without a value, so it
        // does not compile in a function that returns one.
        EXPECT_TRUE(finished(outcome));
        EXPECT_EQ(1, outcome.orders);
        return snapshot;
    }

    // Selects the order in the manager and sees whether it gets one back. As a side effect, the
    // manager's order id stays changed after the call.
    bool isCached(const QString& orderId)
    {
        manager->setOrderId(orderId);
        return manager->getOrder() != nullptr;
    }

    // Leaves success or failure to the caller: it checks that the approval ended, not which
    // callback ran.
    Outcome approve(const QString& orderId)
    {
        Outcome outcome;
        manager->approveAndUploadOrder(orderId, implants, progress, outcome.onOrder(), outcome.onError());
        EXPECT_TRUE(finished(outcome));
        return outcome;
    }
};

TEST_F(OrdersManagerApprovalTest, ModifiedOrderGoesUpAsADeltaAndLeavesTheCache)
{
    ASSERT_TRUE(retrieveModifiedProject("A1"));
    service.clearRecord();

    const Snapshot snapshot = approveWithSnapshot("A1");

    // The order of the steps matters: the blob name is needed for the PUT path, the commit names
    // the uploaded blob, and the approval comes last so that it never precedes the project it
    // approves.
    EXPECT_EQ(QStringList({"GET /Api/Approval/GetStatus?orderId=A1", "GET /Api/Blob/NewName",
                           "PUT /Api/Blob/new-blob-1?caseId=A1",
                           "POST /Api/Blob/CommitDelta?caseId=A1&fileType=PlanningChangeFile",
                           "POST /Api/Approval/Approve?orderId=A1"}),
              record());
    // Index 2 is the PUT, third of the five requests above. The part count is asserted because the
    // next line reads parts[0].
    const auto requests = service.getRequests("approval");
    ASSERT_EQ(1u, requests[2].parts.size());
    EXPECT_EQ("form-data; name=\"A1.dat.delta\"", requests[2].parts[0].header("content-disposition"));
    EXPECT_EQ(snapshot.delta, service.getUploadedBlob("new-blob-1"));

    const QString key = QString::fromStdString(vek::to_hex(vantorel::GetProjectSchemaEncryptionKey()));
    const QJsonObject commit = QJsonDocument::fromJson(service.getCommits().at(0).body).object();
    // The delta is committed against P-A1, the blob the order had before the approval. One key
    // string is expected for both the base project and the delta.
    EXPECT_EQ(QJsonObject({{"BaseProjectBlobId", "P-A1"},
                           {"ProjectKey", key},
                           {"DeltaBlobId", "new-blob-1"},
                           {"DeltaKey", key},
                           {"UpdatedProjectFilename", "A1.vantorel"}}),
              commit);
    ASSERT_EQ(1u, service.getApprovals().size());
    EXPECT_TRUE(service.getApprovals()[0].approved);
    EXPECT_EQ(QJsonObject({{"Implants", QJsonArray({"impl-1", "impl-2"})}}),
              QJsonDocument::fromJson(service.getApprovals()[0].body).object());

    // Committed before the approval: the service's new project blob is the order's project now.
    EXPECT_EQ("new-blob-2", snapshot.projectFileId);
    EXPECT_FALSE(snapshot.modified);
    // After the commit the uploaded state is the new baseline, so the working copy and the
    // original hold the same bytes and the order no longer counts as modified.
    EXPECT_EQ(snapshot.working, snapshot.original);
    EXPECT_EQ("http://h/finish/A1", snapshot.finishApprovalUrl);
    EXPECT_EQ(QStringList({"A1.dat", "A1.dat.bak", "A1.dat.delta"}), snapshot.files);

    // The callback still saw three files, so the cleanup checked here comes after it.
    EXPECT_FALSE(isCached("A1"));
    EXPECT_TRUE(orderFiles("A1").isEmpty());
}

TEST_F(OrdersManagerApprovalTest, WithoutDeltaUploadingTheWorkingCopyGoesUp)
{
    Core::Settings::getInstance().setValue("Ordering", "DeltaUploading", false, true);
    Order* order = retrieveModifiedProject("A1");
    ASSERT_TRUE(order);
    // Read before the approval, since the file is deleted with the order afterwards.
    const QByteArray working = readFile(order->getProjectFilePath());
    service.clearRecord();

    const Snapshot snapshot = approveWithSnapshot("A1");

    EXPECT_EQ(QStringList({"GET /Api/Approval/GetStatus?orderId=A1", "GET /Api/Blob/NewName",
                           "PUT /Api/Blob/new-blob-1?caseId=A1",
                           "POST /Api/Blob/Commit?caseId=A1&fileType=PlanningChangeFile",
                           "POST /Api/Approval/Approve?orderId=A1"}),
              record());
    EXPECT_EQ("form-data; name=\"A1.dat\"", service.getRequests("approval")[2].parts[0].header("content-disposition"));
    EXPECT_EQ(working, service.getUploadedBlob("new-blob-1"));
    // The plain commit sends an array of blob entries, where the delta commit sends a single
    // object.
    EXPECT_EQ(QJsonArray({QJsonObject({{"Id", "new-blob-1"}, {"Name", "A1.vantorel"}})}),
              QJsonDocument::fromJson(service.getCommits().at(0).body).array());
    // Unlike the delta commit, which moves the order to new-blob-2, this one leaves the project id
    // as it was.
    EXPECT_EQ("P-A1", snapshot.projectFileId);
    EXPECT_FALSE(snapshot.modified);
    EXPECT_EQ(working, snapshot.original);
    EXPECT_FALSE(isCached("A1"));
}

TEST_F(OrdersManagerApprovalTest, UnmodifiedOrderWithoutApprovalIsDeniedWithoutUpload)
{
    Order* order = retrieveProject("A1");
    ASSERT_TRUE(order);
    // Unmodified and not approved leads to a denial. That is a regular result, so the order
    // callback runs and not the error callback.
    order->setProjectFileApproved(false);
    service.clearRecord();

    const Outcome outcome = approve("A1");

    EXPECT_EQ(1, outcome.orders);
    EXPECT_EQ(QStringList({"GET /Api/Approval/GetStatus?orderId=A1", "POST /Api/Approval/Deny?orderId=A1"}), record());
    ASSERT_EQ(1u, service.getApprovals().size());
    EXPECT_FALSE(service.getApprovals()[0].approved);
}

TEST_F(OrdersManagerApprovalTest, OnlyAnOrderAwaitingApprovalGoesOn)
{
    const struct
    {
        QString status;
        int orders;
        // Two requests are the status query and one more, as an unmodified order has nothing to
        // upload; one means that the approval stopped at the status.
        int requests;
    } cases[] = {
        {"approvalrequired", 1, 2},
        {"Approved", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // Retrieved anew in each round, because the round before dropped the order from the cache.
        Order* order = retrieveProject("A1");
        ASSERT_TRUE(order);
        order->setProjectFileApproved(true);
        setServiceStatus("A1", c.status);
        service.clearRecord();
        Outcome outcome;
        bool cachedWhileCalled = false;
        // Wraps the usual error handler to look at the disk while the callback runs: the project
        // file must still be there, although it is gone once the approval has ended.
        manager->approveAndUploadOrder("A1", implants, progress, outcome.onOrder(), [&](OrdersManager::ErrorCode code) {
            outcome.onError()(code);
            cachedWhileCalled = QFile::exists(userFile("A1.dat"));
        });
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(c.orders, outcome.orders);
        EXPECT_EQ(c.requests, record().size());
        if (c.orders == 0) {
            EXPECT_EQ(OrdersManager::wrong_status_error, outcome.code);
            EXPECT_TRUE(cachedWhileCalled);
        }
        EXPECT_FALSE(isCached("A1"));
        EXPECT_TRUE(orderFiles("A1").isEmpty());
    }
}

TEST_F(OrdersManagerApprovalTest, OrderNotInTheCacheFailsAtOnceWithoutRequest)
{
    TestSupport::LogCapture4cplus log;
    Outcome outcome;
    manager->approveAndUploadOrder("Z9", implants, progress, outcome.onOrder(), outcome.onError());
    // Checked without waiting: the error callback has to run inside the call itself.
    EXPECT_EQ(1, outcome.errors);
    EXPECT_EQ(OrdersManager::file_error, outcome.code);
    EXPECT_TRUE(log.contains("OrdersManager: cannot approve and upload order which is not in the cache."));
    // Gives queued work a chance to run, so that a late request or a second callback would show up
    // in the two checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(record().isEmpty());
    EXPECT_EQ(1, outcome.count());
}

TEST_F(OrdersManagerApprovalTest, FailuresKeepTheOrderAsFarAsItGot)
{
    const struct
    {
        const char* name;
        QString orderId;
        int failingRequest; // 1-based, of the approval road
        OrdersManager::ErrorCode code;
        bool modified;
        QString projectFileId;
    } cases[] = {
        {"upload", "A1", 3, OrdersManager::server_error, true, "P-A1"},
        // The service numbers new blobs across the cases: the first took new-blob-1, here the delta is
        // new-blob-2 and the committed project new-blob-3.
        {"approval after the committed delta", "A2", 5, OrdersManager::server_error, false, "new-blob-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Order* order = retrieveModifiedProject(c.orderId);
        ASSERT_TRUE(order);
        service.clearRecord();
        // Lets the requests before the failing one through. For 3, two pass and the PUT gets the
        // 500; for 5, four pass, including the commit, and the approval gets it.
        service.injectFault("approval", ServiceFault(), c.failingRequest - 1);
        service.injectFault("approval", ServiceFault::reply(500, "\"Broken\""));

        const Outcome outcome = approve(c.orderId);

        EXPECT_EQ(1, outcome.errors);
        EXPECT_EQ(c.code, outcome.code);
        EXPECT_EQ(c.failingRequest, record().size());
        // Asserted because the lines below still use the order pointer, which is good only while
        // the order stays in the cache.
        ASSERT_TRUE(isCached(c.orderId));
        EXPECT_EQ(c.modified, order->isProjectFileModified());
        EXPECT_EQ(c.projectFileId, order->getProjectFileId());
        EXPECT_EQ(implants.implants, order->getOrderInfo().implants);
        EXPECT_TRUE(QFile::exists(order->getProjectDeltaFilePath()));
        // Once the delta is committed, the original has caught up with the working copy even
        // though the approval failed. After a failed upload the order stays modified and keeps
        // P-A1.
        if (!c.modified) {
            EXPECT_EQ(readFile(order->getProjectFilePath()), readFile(order->getOriginalProjectFilePath()));
        }
    }
}

TEST_F(OrdersManagerApprovalTest, ModifiedOrderWithoutNewRevisionFailsBeforeAnyUpload)
{
    Order* order = retrieveProject("A1");
    ASSERT_TRUE(order);
    // Sets the flag alone, without the changed project that retrieveModifiedProject supplies. The
    // status request still goes out, then the approval ends with a file error before asking for a
    // blob name.
    order->setProjectFileModified(true);
    service.clearRecord();
    const Outcome outcome = approve("A1");
    EXPECT_EQ(OrdersManager::file_error, outcome.code);
    EXPECT_EQ(1, record().size());
    EXPECT_TRUE(isCached("A1"));
}

TEST_F(OrdersManagerApprovalTest, CancelDuringTheStatusRequestEndsAtTheStatusCheck)
{
    ASSERT_TRUE(retrieveModifiedProject("A1"));
    service.clearRecord();
    // Holds back the status answer so that the cancel below arrives while that request is under
    // way.
    service.injectFault("approval", ServiceFault::delay(200));
    Outcome outcome;
    manager->approveAndUploadOrder("A1", implants, progress, outcome.onOrder(), outcome.onError());
    progress->setCanceled(true);
    ASSERT_TRUE(finished(outcome));
    EXPECT_EQ(OrdersManager::canceled_by_user, outcome.code);
    EXPECT_EQ(1, record().size());
    EXPECT_TRUE(isCached("A1"));
    // No delta file means that the cancel took effect before the upload was prepared.
    EXPECT_FALSE(QFile::exists(userFile("A1.dat.delta")));
}

TEST_F(OrdersManagerApprovalTest, SecondApprovalIsAnsweredByTheRunningOne)
{
    ASSERT_TRUE(retrieveModifiedProject("A1"));
    service.clearRecord();
    Outcome first;
    Outcome second;
    manager->approveAndUploadOrder("A1", implants, progress, first.onOrder(), first.onError());
    // Made before the first approval has ended. Both callers get their order callback, yet the
    // five requests, one commit and one approval are those of a single run.
    manager->approveAndUploadOrder("A1", implants, progress, second.onOrder(), second.onError());
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(1, first.orders);
    EXPECT_EQ(1, second.orders);
    EXPECT_EQ(5, record().size());
    EXPECT_EQ(1u, service.getCommits().size());
    EXPECT_EQ(1u, service.getApprovals().size());
}

} // namespace
