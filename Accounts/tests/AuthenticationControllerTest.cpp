/*
 * Real network requests run against a loopback service that asks for credentials, and the tests
 * check when AuthenticationController brings up a login dialog, what the dialog shows and which
 * answers are used again. A ModalDialogDriver must exist before a fetch that may bring up a
 * dialog, because the dialog opens while fetch is still running the event loop. The action built
 * by answer copies what the dialog shows into seen, then logs in or cancels. Clearing the
 * manager's access cache between fetches forces a new challenge, so a second success without a
 * dialog has to come from the controller.
 */
#include "Accounts/AuthenticationController.h"
#include "Accounts/AuthenticationDialog.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Accounts::AuthenticationController;
using Accounts::AuthenticationDialog;
using Network::Credentials;
using TestSupport::ModalDialogDriver;

const QString FilePath = QStringLiteral("/private/plan.txt");
const Credentials Server(QStringLiteral("ann"), QStringLiteral("basic-s3cret"));
const Credentials Proxy(QStringLiteral("pat"), QStringLiteral("proxy-s3cret"));
// The proxy's log line ends with this same text, so a search that must leave it out puts
// "AuthenticationController: " in front.
const QString ServerChallenged = QStringLiteral("authentication requested by host '127.0.0.1'.");

// What one dialog showed when it came up.
struct Seen
{
    QString address;
    QString information;
    QString username;
    QString password;
    QString focus;
    QWidget* parent = nullptr;
};

struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QByteArray body;
};

class AuthenticationControllerTest : public testing::Test
{
protected:
    // manager is declared before controller and is therefore ready when the controller is built on
    // it; on destruction the controller goes first.
    AuthenticationControllerTest() : manager(TestSupport::createTestAccessManager()), controller(manager.get())
    {
        service.setFile(FilePath, QByteArrayLiteral("hello"));
    }

    // Answers each dialog with what decide returns for it; empty credentials cancel it.
    ModalDialogDriver::Action answer(std::function<Credentials(const Seen&)> decide)
    {
        return ModalDialogDriver::on<AuthenticationDialog>([this, decide](AuthenticationDialog& dialog) {
            auto* username = dialog.findChild<QLineEdit*>(QStringLiteral("username_edit"));
            auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password_edit"));
            QWidget* focus = dialog.focusWidget();
            // The texts are copied before anything is clicked, because hiding the dialog empties
            // its fields. The order also lets decide look at the dialog that is up now through
            // seen.back().
            seen.push_back({dialog.getServerAddress(),
                            dialog.findChild<QLabel*>(QStringLiteral("information_label"))->text(), username->text(),
                            password->text(), focus ? focus->objectName() : QString(), dialog.parentWidget()});
            const Credentials given = decide(seen.back());
            if (given.isEmpty()) {
                dialog.findChild<QPushButton*>(QStringLiteral("cancel_button"))->click();
                return;
            }
            // The name has to be set before the click: the login button is disabled while the name
            // is empty, and click does nothing on a disabled button.
            username->setText(given.getUsername());
            password->setText(given.getPassword());
            dialog.findChild<QPushButton*>(QStringLiteral("login_button"))->click();
        });
    }

    // Answers the dialogs in turn; past the end they are cancelled.
    ModalDialogDriver::Action answerInTurn(std::vector<Credentials> answers)
    {
        // std::function copies its target, so the queue is shared; with a queue held by value, two
        // copies of the action could each hand out the first answer.
        auto queue = std::make_shared<std::deque<Credentials>>(answers.begin(), answers.end());
        return answer([queue](const Seen&) {
            if (queue->empty())
                return Credentials();
            const Credentials next = queue->front();
            queue->pop_front();
            return next;
        });
    }

    Fetched fetch(const QUrl& url)
    {
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(url)));
        // Dialogs are answered inside this wait. EXPECT lets the function go on after a failed
        // wait, so it returns whatever error and body the reply has by then.
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&reply] { return reply->isFinished(); }));
        return {reply->error(), reply->readAll()};
    }

    QUrl fileUrl() const { return service.fileUrl(FilePath); }

    // Requests then go through the service as an HTTP proxy, to a host only the proxy knows.
    QUrl useProxy()
    {
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), service.port()));
        // Names under .invalid do not resolve in DNS, so a successful fetch must have gone through
        // the proxy.
        return QUrl(QStringLiteral("http://files.example.invalid") + FilePath);
    }

    TestSupport::LoopbackService service;
    std::unique_ptr<QNetworkAccessManager> manager;
    AuthenticationController controller;
    std::vector<Seen> seen;
};

TEST_F(AuthenticationControllerTest, AnswerIsRememberedPerHostPortAndRealm)
{
    TestSupport::LogCapture4cplus log;
    service.requireBasicAuthorization(QStringLiteral("files"), Server.getUsername(), Server.getPassword(),
                                      QStringLiteral("t"));
    const Credentials other(QStringLiteral("bob"), QStringLiteral("other-s3cret"));
    // One answer for each expected dialog: first the realm "files", then "implants", then the
    // second service. The repeated fetch in between must take none of them, or the later steps get
    // the wrong answer.
    ModalDialogDriver driver(answerInTurn({Server, other, Server}));

    Fetched fetched = fetch(fileUrl());
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body, QByteArrayLiteral("hello"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].information, QStringLiteral("The server 127.0.0.1 requires a username and password."));
    EXPECT_EQ(seen[0].username, QString());
    EXPECT_EQ(seen[0].password, QString());
    EXPECT_EQ(seen[0].focus, QStringLiteral("username_edit"));
    EXPECT_EQ(seen[0].parent, nullptr);
    EXPECT_EQ(log.find("AuthenticationController: " + ServerChallenged.toStdString()).size(), 1u);

    // Without the manager's own cache and connections the next challenge comes to the controller.
    manager->clearAccessCache();
    EXPECT_EQ(fetch(fileUrl()).error, QNetworkReply::NoError);
    // Two challenges but still one dialog: the controller answered the second from memory.
    EXPECT_EQ(log.find(ServerChallenged.toStdString()).size(), 2u);
    EXPECT_EQ(seen.size(), 1u);

    // Another realm of the same host asks with empty fields, in front of the default parent.
    QWidget window;
    controller.setDefaultParentWidget(&window);
    service.requireBasicAuthorization(QStringLiteral("implants"), other.getUsername(), other.getPassword(),
                                      QStringLiteral("u"));
    fetched = fetch(QUrl(service.url().toString() + QStringLiteral("/Api/Implants")));
    // The service has no such content, so "not found" is the good outcome here: a refused login
    // would have ended as AuthenticationRequiredError.
    EXPECT_EQ(fetched.error, QNetworkReply::ContentNotFoundError) << "the challenge was answered";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].username, QString());
    EXPECT_EQ(seen[1].password, QString());
    EXPECT_EQ(seen[1].parent, &window);
    // The window is local to the test and dies before the controller, so the controller must let
    // go of it.
    controller.setDefaultParentWidget(nullptr);

    // So does the same realm at another port.
    TestSupport::LoopbackService second;
    // Host, realm and credentials equal those of the first service, which leaves the port as the
    // difference. The other body shows which service replied.
    second.setFile(FilePath, QByteArrayLiteral("second"));
    second.requireBasicAuthorization(QStringLiteral("files"), Server.getUsername(), Server.getPassword(),
                                     QStringLiteral("t"));
    fetched = fetch(second.fileUrl(FilePath));
    EXPECT_EQ(fetched.body, QByteArrayLiteral("second"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].username, QString());
    EXPECT_EQ(seen[2].password, QString());
    EXPECT_EQ(driver.shownCount(), 3);
}

TEST_F(AuthenticationControllerTest, RejectedAnswerBringsTheDialogBackPrefilled)
{
    service.requireBasicAuthorization(QStringLiteral("files"), Server.getUsername(), Server.getPassword(),
                                      QStringLiteral("t"));
    // The wrong password makes the service challenge again within the same fetch, so a single
    // request brings up both dialogs.
    ModalDialogDriver driver(answerInTurn({Credentials(Server.getUsername(), QStringLiteral("wrong-s3cret")), Server}));
    EXPECT_EQ(fetch(fileUrl()).error, QNetworkReply::NoError);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].username, Server.getUsername());
    EXPECT_EQ(seen[1].password, QStringLiteral("wrong-s3cret"));
    EXPECT_EQ(seen[1].focus, QStringLiteral("login_button"));

    // The corrected answer is the one remembered.
    manager->clearAccessCache();
    // If the refused password had been kept, this fetch would bring up a third dialog.
    EXPECT_EQ(fetch(fileUrl()).error, QNetworkReply::NoError);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(AuthenticationControllerTest, CancellingFailsTheRequestAndRemembersNothing)
{
    const struct
    {
        const char* kind;
        bool proxy;
        QNetworkReply::NetworkError error;
    } cases[] = {{"server", false, QNetworkReply::AuthenticationRequiredError},
                 {"proxy", true, QNetworkReply::ProxyAuthenticationRequiredError}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kind);
        // The service and the controller here hide the fixture's members of the same names, so
        // that nothing remembered in one case reaches the next. fetch still uses the fixture's
        // manager, which is replaced before the controller is built on it.
        TestSupport::LoopbackService service;
        service.setFile(FilePath, QByteArrayLiteral("hello"));
        manager.reset(TestSupport::createTestAccessManager());
        AuthenticationController controller(manager.get());
        QUrl url = service.fileUrl(FilePath);
        const Credentials right = test.proxy ? Proxy : Server;
        if (test.proxy) {
            service.requireProxyAuthorization(right.getUsername(), right.getPassword(), QStringLiteral("p"));
            manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), service.port()));
            url = QUrl(QStringLiteral("http://files.example.invalid") + FilePath);
        } else {
            service.requireBasicAuthorization(QStringLiteral("files"), right.getUsername(), right.getPassword(),
                                              QStringLiteral("t"));
        }
        seen.clear();
        ModalDialogDriver driver(answerInTurn({Credentials(), right}));
        EXPECT_EQ(static_cast<int>(fetch(url).error), static_cast<int>(test.error));
        EXPECT_EQ(seen.size(), 1u);
        // No cache is cleared here: a cancelled dialog must leave nothing behind, so the same URL
        // asks again and takes the second answer.
        EXPECT_EQ(fetch(url).error, QNetworkReply::NoError);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].username, QString());
        EXPECT_EQ(seen[1].password, QString());
    }
}

TEST_F(AuthenticationControllerTest, ProxyAndServerAnswersAreRememberedApart)
{
    TestSupport::LogCapture4cplus log;
    // The service plays both the proxy and the server behind it, so one request meets two
    // challenges: the proxy's first, then the server's.
    service.requireProxyAuthorization(Proxy.getUsername(), Proxy.getPassword(), QStringLiteral("p"));
    service.requireBasicAuthorization(QStringLiteral("files"), Server.getUsername(), Server.getPassword(),
                                      QStringLiteral("t"));
    const QUrl url = useProxy();
    ModalDialogDriver driver(
        answer([](const Seen& shown) { return shown.address == QStringLiteral("127.0.0.1") ? Proxy : Server; }));
    const Fetched fetched = fetch(url);
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body, QByteArrayLiteral("hello"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(seen[1].address, QStringLiteral("files.example.invalid"));
    EXPECT_EQ(seen[1].username, QString()) << "the proxy's answer is not the server's";
    EXPECT_TRUE(log.contains("AuthenticationController: proxy authentication requested by host '127.0.0.1'."));
    EXPECT_TRUE(log.contains("AuthenticationController: authentication requested by host 'files.example.invalid'."));

    manager->clearAccessCache();
    EXPECT_EQ(fetch(url).error, QNetworkReply::NoError);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(AuthenticationControllerTest, PresetProxyCredentialsAnswerUntilEmptied)
{
    service.requireProxyAuthorization(Proxy.getUsername(), Proxy.getPassword(), QStringLiteral("p"));
    const QUrl url = useProxy();
    ModalDialogDriver driver(answerInTurn({Proxy}));
    // setProperty returns true just for a declared property; a misspelled name would create a
    // dynamic one and return false.
    ASSERT_TRUE(controller.setProperty("proxy_username", Proxy.getUsername()));
    ASSERT_TRUE(controller.setProperty("proxy_password", Proxy.getPassword()));
    EXPECT_EQ(controller.property("proxy_username").toString(), Proxy.getUsername());
    EXPECT_EQ(fetch(url).error, QNetworkReply::NoError);
    EXPECT_TRUE(seen.empty());

    // With both presets empty the controller falls back to the dialog, whose answer is the one
    // entry in the driver's queue.
    controller.setProperty("proxy_username", QString());
    controller.setProperty("proxy_password", QString());
    manager->clearAccessCache();
    EXPECT_EQ(fetch(url).error, QNetworkReply::NoError);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].username, QString());

    // What the user typed outlives a change of the presets.
    controller.setProperty("proxy_username", QStringLiteral("someone"));
    manager->clearAccessCache();
    EXPECT_EQ(fetch(url).error, QNetworkReply::NoError);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AuthenticationControllerTest, EncryptedConnectionLogsItsHost)
{
    TestSupport::LogCapture4cplus log;
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:1/")))));
    // The signal is emitted by hand, so no TLS handshake has to succeed. The reply supplies the
    // host for the log line, and abort then ends the request without waiting for a connection.
    emit manager->encrypted(reply.get());
    reply->abort();
    EXPECT_TRUE(log.contains("AuthenticationController: encrypted connection established with the host '127.0.0.1'."));
}

TEST(AuthenticationControllerDeathTest, NullManagerAborts)
{
    // EXPECT_DEATH runs the statement in a child process and matches its stderr against the text
    // as a regular expression.
    EXPECT_DEATH(AuthenticationController(nullptr), "AuthenticationController: Network manager cannot be null!");
}

} // namespace
