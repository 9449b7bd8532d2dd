/*
 * Tests the accounts module from start to stop against a loopback service: the controllers it
 * publishes, sign-in from command line options, restart, and the option declarations. The fixture
 * puts a network manager and a configuration into the global objects pool, start() creates the
 * module and attaches a form, and completeLoading() sets the arguments and emits the signal the
 * module reacts to. A test that runs several modules in one fixture has to call stop() between
 * them, which also resets the form and the count of interface requests.
 */
#include "Accounts/AccountsModule.h"
#include "Accounts/AuthenticationController.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/AuthorizationWidget.h"

#include "Core/CommandLineParser.h"
#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Network/Configuration.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>

#include <gmock/gmock.h>

#include <memory>

namespace {

using Accounts::AuthenticationController;
using Accounts::AuthorizationController;
using Network::Credentials;
using namespace TestSupport::ServiceDefaults;

const char* const IncorrectMessage = "The username or password is incorrect. Please try again.";

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// A flavour loader of the test's own whose parser holds the test's arguments, with the network services the
// module finds in the pool.
class AccountsModuleTest : public testing::Test
{
protected:
    // The pool entries must be in place before start(), because the module looks them up there.
    // Both objects belong to the fixture, so the destructor has to take them out again.
    AccountsModuleTest() : manager(TestSupport::createTestAccessManager())
    {
        service.addUser(QStringLiteral("ann"), QStringLiteral("right-s3cret"), QStringLiteral("ann-1"));
        pool().add(manager.get(), QStringLiteral("QNetworkAccessManager"), false);
        pool().add(&configuration, QStringLiteral("Network::Configuration"), false);
    }

    ~AccountsModuleTest() override
    {
        // A test that left early through an ASSERT still has a running module here, while one that
        // called stop() has none. Stopping comes first, while the manager and configuration are
        // still in the pool.
        if (module)
            module->onStop();
        pool().erase(&configuration);
        pool().erase(manager.get());
    }

    // Starts a module and gives its authorization controller a sign-in form.
    AuthorizationController& start()
    {
        module = std::make_unique<AccountsModule>();
        // The flag is a local captured by reference and checked right after onStart, so the module
        // has to call back before onStart returns.
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        EXPECT_TRUE(started);
        auto* controller = pool().find<AuthorizationController>(true);
        form = std::make_unique<Accounts::AuthorizationWidget>();
        controller->setAuthorizationWidget(form.get());
        // Only the first callback is set; it counts the controller's requests for the interface,
        // and the other two stay empty.
        controller->setUiCallbacks({[this] { ++uiRequests; }, {}, {}});
        return *controller;
    }

    void completeLoading(const QStringList& arguments)
    {
        // The arguments go in before the signal, since the module analyses them in response to it.
        pool().find<Core::CommandLineParser>(true)->setArguments(arguments, true);
        emit loader.loadingCompleted();
    }

    void stop()
    {
        // The controller was given the form as a raw pointer, so the module stops before the form
        // is destroyed.
        module->onStop();
        module.reset();
        form.reset();
        uiRequests = 0;
    }

    // Whether the service hears from the application within a short while.
    // Only a token request shows a sign-in: the contact lookup that follows an earlier case's sign-in may still
    // arrive after the record was cleared.
    bool requestSent()
    {
        // Returns as soon as a token request is counted, so only a false answer takes the whole
        // wait. The count runs from the last clearRecord().
        return TestSupport::runEventLoopUntil([this] { return service.getCount(QStringLiteral("/oauth2/token")) != 0; },
                                              200);
    }

    QString formError() const
    {
        // isVisibleTo tells whether the label would show if the form were shown; isVisible would
        // be false for as long as the form itself is hidden.
        const auto* label = form->property("error_message_label").value<QWidget*>();
        return label->isVisibleTo(form.get()) ? qobject_cast<const QLabel*>(label)->text() : QString();
    }

    // The order of these members matters: settings is built from service, and in the reverse order
    // of destruction the form and module go before the loader, configuration and manager.
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings{service};
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::Configuration configuration;
    Core::FlavourLoader loader;
    std::unique_ptr<AccountsModule> module;
    std::unique_ptr<Accounts::AuthorizationWidget> form;
    int uiRequests = 0;
};

TEST_F(AccountsModuleTest, PublishesBothControllersKeepsAPresentOneAndTakesThemOutAtTheStop)
{
    // Created before start() so that the starting messages are captured.
    TestSupport::LogCapture4cplus log;
    start();
    EXPECT_TRUE(log.contains("AccountsModule: starting."));
    EXPECT_TRUE(log.contains("AccountsModule: started."));
    EXPECT_NE(pool().find("Accounts::AuthenticationController", false), nullptr);
    EXPECT_NE(pool().find("Accounts::AuthorizationController", false), nullptr);
    stop();
    EXPECT_TRUE(log.contains("AccountsModule: stopped."));
    EXPECT_EQ(pool().find("Accounts::AuthenticationController", false), nullptr);
    EXPECT_EQ(pool().find("Accounts::AuthorizationController", false), nullptr);

    // A controller already in the pool must be used as it is, so start() has to leave this very
    // pointer there. The test hands it to the pool and never deletes it.
    auto* present = new AuthenticationController(manager.get());
    ASSERT_TRUE(pool().add(present, QStringLiteral("Accounts::AuthenticationController"), true));
    start();
    EXPECT_EQ(pool().find<AuthenticationController>(true), present);
    stop();

    // A stopped module no longer answers the flavour loader.
    log.clear();
    // A running module would log "analysing command line options" at this point, so a log without
    // that word shows that nothing reacts to the signal any more.
    completeLoading({"-u", "ann"});
    EXPECT_FALSE(log.contains("analysing"));
}

TEST_F(AccountsModuleTest, SignsInWithTheCommandLineAccount)
{
    // The sample rows give no password, or a wrong one, and still expect a token, so the module
    // must supply the password itself. The row in capitals shows that the sample name is
    // recognised whatever its case.
    const QString sample = QString::fromUtf8(SampleUsername);
    // The struct has no name, so its enumerators are reached through the array as cases->Token,
    // even inside the array's own initialiser.
    const struct
    {
        const char* name;
        QStringList arguments;
        enum
        {
            Token,
            Form,
            Nothing
        } outcome;
        // Token rows compare only the user name of this pair, Form rows compare both parts, and
        // Nothing rows ignore it. In the wrong password row it is {"ann", ""}: the name stays and
        // the refused password is dropped.
        Credentials held;
        const char* subject;
    } cases[] = {
        {"right password", {"-u", "ann", "-p", "right-s3cret"}, cases->Token, {"ann", "right-s3cret"}, "ann-1"},
        {"long names",
         {"--password", "right-s3cret", "--username", "ann"},
         cases->Token,
         {"ann", "right-s3cret"},
         "ann-1"},
        {"wrong password", {"-u", "ann", "-p", "wrong-s3cret"}, cases->Form, {"ann", ""}, ""},
        {"sample account", {"-u", sample.toUpper()}, cases->Token, {sample.toUpper(), QString()}, SampleSubject},
        {"sample account with a password",
         {"-u", sample, "-p", "wrong-s3cret"},
         cases->Token,
         {sample, QString()},
         SampleSubject},
        {"password alone", {"-p", "right-s3cret"}, cases->Nothing, {}, ""},
        {"no options", {"--flavour", "Editor"}, cases->Nothing, {}, ""},
    };
    // The identity service knows the sample account by this spelling too: only its password is the module's.
    service.addUser(sample.toUpper(), QString::fromUtf8(SamplePassword), QString::fromUtf8(SampleSubject));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new capture for each row, so the search after stop() covers that row from start to
        // stop.
        TestSupport::LogCapture4cplus log;
        service.clearRecord();
        AuthorizationController& controller = start();
        completeLoading(test.arguments);
        // Expected in every row, even for arguments that name no account.
        EXPECT_TRUE(log.contains("AccountsModule: analysing command line options."));
        switch (test.outcome) {
        case cases->Token:
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return controller.getAccessToken().isValid(); }));
            EXPECT_EQ(controller.getAccessToken().getSubject(), QString::fromUtf8(test.subject));
            EXPECT_EQ(controller.getCredentials().getUsername(), test.held.getUsername());
            EXPECT_EQ(uiRequests, 0);
            break;
        case cases->Form:
            ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return uiRequests == 1; }));
            // A separate wait, because the message may reach the form later than the request for
            // the interface.
            EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return formError() == IncorrectMessage; }));
            EXPECT_EQ(controller.getCredentials(), test.held);
            break;
        case cases->Nothing:
            EXPECT_FALSE(requestSent());
            EXPECT_EQ(controller.getCredentials(), Credentials());
            break;
        }
        // Given on the command line, the user name cannot be edited in the form.
        if (test.outcome != cases->Token) {
            // The field stays enabled only in the Nothing rows, where no user name was given; a
            // password alone does not lock it.
            EXPECT_EQ(form->property("username_edit").value<QWidget*>()->isEnabled(), test.outcome == cases->Nothing);
        }
        stop();
        // Every password passed on the command line in these rows contains this text, so one
        // search covers them all.
        EXPECT_FALSE(log.contains("s3cret"));
    }
}

TEST_F(AccountsModuleTest, UserNameAloneWaitsForTheFormAndTheHeldUserIsKept)
{
    // A name without a password is held but starts no sign-in; the interface is requested only
    // once authorize() is called.
    AuthorizationController& controller = start();
    completeLoading({"-u", "ann"});
    EXPECT_FALSE(requestSent());
    EXPECT_EQ(controller.getCredentials(), Credentials("ann", ""));
    EXPECT_EQ(uiRequests, 0);
    controller.authorize({}, {});
    EXPECT_TRUE(TestSupport::runEventLoopUntil([this] { return uiRequests == 1; }));
    // Ends the sign-in still waiting for the form before other credentials are set.
    controller.cancelAuthorization();

    // The same user in other letters changes nothing, whatever the password.
    controller.setCredentials(Credentials("ann", "held-s3cret"), true);
    // Restarts the count, so that requestSent() speaks only for the loading that follows.
    service.clearRecord();
    completeLoading({"-u", "ANN", "-p", "other-s3cret"});
    EXPECT_FALSE(requestSent());
    EXPECT_EQ(controller.getCredentials(), Credentials("ann", "held-s3cret"));
    stop();
}

TEST_F(AccountsModuleTest, RestartDropsOnlyTheSampleAccount)
{
    const struct
    {
        const char* name;
        QStringList arguments;
        bool dropped;
    } cases[] = {{"sample account", {"-u", QString::fromUtf8(SampleUsername)}, true},
                 {"another account", {"-u", "ann", "-p", "right-s3cret"}, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TestSupport::LogCapture4cplus log;
        AuthorizationController& controller = start();
        completeLoading(test.arguments);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return controller.getAccessToken().isValid(); }));
        // A copy taken before the restart, to compare with what the controller holds afterwards.
        const Credentials held = controller.getCredentials();
        bool restarted = false;
        module->onRestart([&restarted](bool success) { restarted = success; });
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(log.contains("AccountsModule: restarting."));
        EXPECT_TRUE(log.contains("AccountsModule: restarted."));
        // The sample row expects empty credentials and no valid token; the row for ann expects the
        // same pair as before and a token that is still valid.
        EXPECT_EQ(controller.getCredentials(), test.dropped ? Credentials() : held);
        EXPECT_EQ(controller.getAccessToken().isValid(), !test.dropped);
        stop();
    }
}

// Needs no fixture, because the descriptors and maskSecrets are used without a module or a
// service.
TEST(AccountsOptions, AreDeclaredWithTheirHelpAndThePasswordIsMasked)
{
    EXPECT_EQ(Accounts::username_option_descriptor->getNames(), (QStringList{"-u", "--username"}));
    EXPECT_EQ(Accounts::username_option_descriptor->getValueName(), QStringLiteral("USERNAME"));
    EXPECT_EQ(Accounts::username_option_descriptor->getDescription(),
              (QStringList{"Set user name.", "Format: --username <USERNAME>"}));
    EXPECT_EQ(Accounts::password_option_descriptor->getNames(), (QStringList{"-p", "--password"}));
    EXPECT_EQ(Accounts::password_option_descriptor->getDescription(),
              (QStringList{"Set user password.", "Format: --password <PASSWORD>"}));
    EXPECT_TRUE(Accounts::password_option_descriptor->takesValue());
    // Covers both ways of passing a password: as the argument after "-p", and after the equals
    // sign of "--password=". The option names and the user name must stay readable.
    EXPECT_EQ(Core::CommandLineParser::maskSecrets({"-u", "ann", "-p", "s3cret", "--password=s3cret"}),
              (QStringList{"-u", "ann", "-p", "***", "--password=***"}));
}

} // namespace
