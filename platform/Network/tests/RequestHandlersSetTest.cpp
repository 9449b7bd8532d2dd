/*
 * Checks how a set of request handlers gives its handlers up: one by one, all together, and
 * through its own destruction. A request held back by the loopback service is put into the set and
 * started, then the test disposes of it and looks at two things, which signals came and when the
 * object went. Failures and completions are gathered in locals of the test body, while a QPointer
 * tells whether the handler still exists. What is checked before the event loop runs again shows
 * what the set does within the call itself.
 */
#include "NetworkTestHelpers.h"

#include "Network/RequestHandlersSet.h"
#include "Network/TextRequestHandler.h"

#include "testsupport/EventLoop.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

#include <gtest/gtest.h>

using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

namespace {

class RequestHandlersSetTest : public testing::Test
{
protected:
    RequestHandlersSetTest() : manager(TestSupport::createTestAccessManager())
    {
        // The requests of these tests ask for this one file.
        service.setFile(QStringLiteral("/f"), "file");
    }

    // Starts a request that the service holds back for a while, so that it is still running.
    Network::TextRequestHandler* startSlow(Network::RequestHandlersSet& set,
                                           std::vector<QNetworkReply::NetworkError>& failures, int& completions)
    {
        // Injected before the start, so that the delay is in place when the request arrives.
        service.injectFault(QStringLiteral("files"), ServiceFault::delay(5000));
        auto* handler = set.add(new Network::TextRequestHandler(manager.get(), nullptr));
        // Both signals are connected before start, so an outcome reported from within start would
        // be counted too. The set is the context object, which ends these connections with it.
        QObject::connect(handler, &Network::RequestHandler::failed, &set,
                         [&failures](const QString&, QNetworkReply::NetworkError code) { failures.push_back(code); });
        QObject::connect(handler, &Network::RequestHandler::completed, &set, [&completions] { ++completions; });
        handler->start({QNetworkRequest(service.fileUrl(QStringLiteral("/f"))), Network::Request::Get});
        return handler;
    }

    LoopbackService service;
    std::unique_ptr<QNetworkAccessManager> manager;
};

} // namespace

TEST_F(RequestHandlersSetTest, RemoveLaterAbortsOnceThenDisposesLater)
{
    Network::RequestHandlersSet set;
    std::vector<QNetworkReply::NetworkError> failures;
    int completions = 0;
    QPointer<Network::TextRequestHandler> handler = startSlow(set, failures, completions);
    // Waits until the service has the request, so that the abort meets one that is really under
    // way.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getRequests().size() == 1; }));

    set.removeLater(handler, true);
    // No event loop has run since removeLater, so the failure must have been emitted within the
    // call.
    EXPECT_EQ(failures, std::vector<QNetworkReply::NetworkError>{QNetworkReply::OperationCanceledError});
    // The set lets go of the handler at once, though the object lives on until the event loop
    // runs.
    EXPECT_FALSE(set.contains(handler));
    EXPECT_FALSE(handler.isNull()) << "disposed of within the call";
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&handler] { return handler.isNull(); }));
    // Still one after the disposal: the abort and the destruction together report a single
    // failure.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(completions, 0);
}

TEST_F(RequestHandlersSetTest, RemoveLaterWithoutAbortOnlyDisposes)
{
    Network::RequestHandlersSet set;
    std::vector<QNetworkReply::NetworkError> failures;
    int completions = 0;
    QPointer<Network::TextRequestHandler> handler = startSlow(set, failures, completions);
    set.removeLater(handler, false);
    EXPECT_FALSE(handler.isNull());
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&handler] { return handler.isNull(); }));
    // Delivers what may still be queued, so that a late signal would show in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(completions, 0);
}

TEST_F(RequestHandlersSetTest, RemoveLaterAllReportsEveryRunningRequestAndCallbacksMayStartNewOnes)
{
    Network::RequestHandlersSet set;
    std::vector<QNetworkReply::NetworkError> failures;
    int completions = 0;
    for (int index = 0; index < 3; ++index)
        startSlow(set, failures, completions);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getRequests().size() == 3; }));

    // The first failure starts a fresh request, as the implant catalogue's callbacks may.
    bool restarted = false;
    int freshCompletions = 0;
    // The handlers are found as children of the set. This second connection goes to one of the
    // three, and its slot adds to the set while removeLaterAll is still at work on it.
    QObject::connect(set.findChildren<Network::TextRequestHandler*>().front(), &Network::RequestHandler::failed, &set,
                     [&] {
                         if (restarted)
                             return;
                         restarted = true;
                         auto* fresh = set.add(new Network::TextRequestHandler(manager.get(), nullptr));
                         // The fresh request has a counter of its own, so completions stays at 0
                         // for the three aborted ones.
                         QObject::connect(fresh, &Network::RequestHandler::completed, &set,
                                          [&freshCompletions] { ++freshCompletions; });
                         fresh->start({QNetworkRequest(service.fileUrl(QStringLiteral("/f"))), Network::Request::Get});
                     });
    set.removeLaterAll(true);
    EXPECT_EQ(failures, std::vector<QNetworkReply::NetworkError>(3, QNetworkReply::OperationCanceledError));
    EXPECT_TRUE(restarted);
    // The one left is the fresh handler: what a callback adds during the removal must not be swept
    // away with the rest.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&freshCompletions] { return freshCompletions == 1; }));
    EXPECT_EQ(completions, 0);
}

TEST_F(RequestHandlersSetTest, DestroyingTheSetEmitsNothing)
{
    std::vector<QNetworkReply::NetworkError> failures;
    int completions = 0;
    // Declared outside the block, to be read after the set is gone.
    QPointer<Network::TextRequestHandler> handler;
    {
        Network::RequestHandlersSet set;
        handler = startSlow(set, failures, completions);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getRequests().size() == 1; }));
    }
    // No event loop runs between the end of the block and this check, so the set's destructor must
    // delete the handler directly.
    EXPECT_TRUE(handler.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(completions, 0);
}
