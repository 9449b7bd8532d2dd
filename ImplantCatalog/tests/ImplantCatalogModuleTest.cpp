/*
 * Tests how the implant catalog module joins the rest of the program: the controllers and message
 * templates it publishes, the notifications it derives from loading signals, the caching it asks
 * for when a planning opens, and the change dialog behind the side panel's buttons. The first
 * fixture builds the surroundings by hand and lets each test choose when the module starts; the
 * second loads a whole shell and starts the module on top. Both reach the controllers and the
 * document through the shared object pool, so setup and teardown must mirror each other. Results
 * are read mainly from captured log messages, Qt properties and the requests that reach a loopback
 * service.
 */
#include "ImplantCatalog/ImplantCatalogModule.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "ImplantCatalog/ChangeImplantController.h"
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantsLibraryController.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/ModelModule.h"
#include "Network/Configuration.h"
#include "Network/NetworkModule.h"
#include "ProjectSchema/Implant.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/NotificationWidget.h"
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/tests/ShellHarness.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ImplantCatalog::ChangeImplantController;
using ImplantCatalog::ImplantsLibraryController;
using TestSupport::LoopbackService;

// A second manufacturer, needed so the caching test can tell implants of different manufacturers
// apart. That test expects this id with Alpha before the other id with Beta, although the document
// lists the other one first.
const char* const OtherManufacturerId = "0a1d3a52-3f0c-4c7e-9a4e-1d2b3c4d5e6f";

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// Starting the module is left to start() instead of SetUp(), so a test can first look at the state
// without the module or put its own controller into the pool.
class ImplantCatalogModuleTest : public testing::Test
{
protected:
    // Members are initialised in declaration order, so service must stay declared above settings,
    // which is built from it.
    ImplantCatalogModuleTest() : settings(service) {}

    void SetUp() override
    {
        // Set before the network and the model start, so that whatever they cache lands in this
        // test's temporary folder.
        Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(folder.file("cache").string()));
        network.onStart([](bool) {});
        bool started = false;
        // The result is read on the next line, so the callback has to run before onStart returns.
        // It captures a local by reference and must not be called later.
        model.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        window = std::make_unique<ShellUi::MainWindow>();
        // The fixture keeps the window in a unique_ptr, so the pool entry has to be erased in
        // TearDown before the window is destroyed.
        pool().add(window.get(), QStringLiteral("ShellUi::MainWindow"), false);
    }

    // Undoes SetUp in reverse: the module goes while the window, the model and the network still
    // exist, then the window leaves the pool before it is deleted.
    void TearDown() override
    {
        // False when the test never called start(), when starting failed, or when the test stopped
        // the module itself. In these cases onStop must not be called from here.
        if (running)
            module->onStop();
        module.reset();
        pool().erase(window.get());
        window.reset();
        model.onStop();
        network.onStop();
        Core::PathProvider::setCacheDirectoryPath(QString());
    }

    // A failed ASSERT leaves only this function, not the calling test. The flag is set after it,
    // so a module that did not start is not stopped in TearDown.
    void start()
    {
        module = std::make_unique<ImplantCatalogModule>();
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        running = true;
    }

    static Model::Document& document() { return *pool().find<Model::Document>(true); }
    // With false, a missing object comes back as null, which the tests use to see that the module
    // has erased its controllers. Lookups whose result is used without a check pass true.
    static ImplantsLibraryController* library() { return pool().find<ImplantsLibraryController>(false); }

    // Follows Qt properties from the window to its current notification, then to that widget's
    // label and the label's text. Gives a null string when no notification is showing.
    QString topNotificationText() const
    {
        QWidget* top = window->property("notification_widget").value<QWidget*>();
        if (!top)
            return QString();
        return top->property("label").value<QWidget*>()->property("text").toString();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the service,
    // the modules and the window.
    TestSupport::TempDir folder;
    LoopbackService service;
    TestSupport::ServiceSettings settings;
    Network::NetworkModule network;
    Model::ModelModule model;
    std::unique_ptr<ShellUi::MainWindow> window;
    std::unique_ptr<ImplantCatalogModule> module;
    bool running = false;
};

TEST_F(ImplantCatalogModuleTest, StartPublishesBothControllersAndStopErasesThem)
{
    // Captures from before the start, because the order of template registrations and the module's
    // first lines are compared below.
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("IM-1"));
    start();
    EXPECT_NE(library(), nullptr);
    EXPECT_NE(pool().find<ChangeImplantController>(false), nullptr);
    for (const char* id : {"IM-1", "IM-2", "IM-3", "IM-4", "IM-5", "IM-6", "RM-1"})
        EXPECT_TRUE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(id)) << id;

    module->onRestart([](bool success) { EXPECT_TRUE(success); });
    module->onStop();
    // The test has stopped the module itself; clearing the flag keeps TearDown from stopping it a
    // second time.
    running = false;
    EXPECT_EQ(library(), nullptr);
    EXPECT_EQ(pool().find<ChangeImplantController>(false), nullptr);
    std::vector<std::string> registered;
    std::vector<std::string> moduleLines;
    for (const std::string& message : log.messages()) {
        const std::string registering = "MessageDialogTemplate: registering dialog template: ";
        // A match at position 0 means the message starts with the prefix. What is left after
        // cutting it is the bare template id, such as IM-5.
        if (message.rfind(registering, 0) == 0)
            registered.push_back(message.substr(registering.size()));
        if (message.rfind("ImplantCatalogModule: ", 0) == 0)
            moduleLines.push_back(message);
    }
    // The exact list fixes the order and also shows that each template is registered once, even
    // though the module was restarted in between.
    EXPECT_EQ(registered, (std::vector<std::string>{"IM-5", "IM-2", "IM-3", "IM-4", "IM-1", "IM-6", "RM-1"}));
    EXPECT_EQ(moduleLines,
              (std::vector<std::string>{"ImplantCatalogModule: starting.", "ImplantCatalogModule: started.",
                                        "ImplantCatalogModule: restarting.", "ImplantCatalogModule: restarted.",
                                        "ImplantCatalogModule: stopping.", "ImplantCatalogModule: stopped."}));
    // Stopping erased the controllers, but the templates last until the module object is
    // destroyed, so the check comes after the reset.
    module.reset();
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains("IM-1"))
        << "the messages go with the module object";
}

TEST_F(ImplantCatalogModuleTest, AnExistingLibraryControllerIsReusedAndConnected)
{
    auto* manager = TestSupport::createTestAccessManager();
    auto* existing = new ImplantsLibraryController(manager, service.url());
    // The controller only borrows the manager: as its child the manager goes with it, after its members.
    manager->setParent(existing);
    // Has to be in the pool before start(), since the test is about the module finding it there
    // instead of publishing its own.
    ASSERT_TRUE(pool().add(existing, QStringLiteral("ImplantCatalog::ImplantsLibraryController"), true));
    start();
    EXPECT_EQ(library(), existing);
    // Identity alone would not show that the module listens to this controller; the notification
    // appearing in response to its signal does.
    emit existing->loadingStarted();
    EXPECT_EQ(topNotificationText(), QStringLiteral("Updating the Implants library..."));
}

TEST_F(ImplantCatalogModuleTest, LoadingSignalsBecomeOneNotificationAndAFailureNotice)
{
    start();
    TestSupport::LogCapture4cplus log;
    // Counts how often a text was shown. It refers to the log itself, so clearing the log also
    // resets the counts.
    const auto shown = [&log](const std::string& text) { return log.find("NotificationWidget: show: " + text).size(); };
    emit library()->loadingStarted();
    QWidget* loading = window->property("notification_widget").value<QWidget*>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(topNotificationText(), QStringLiteral("Updating the Implants library..."));
    EXPECT_EQ(loading->property("type").toString(), QStringLiteral("process"));
    emit library()->loadingStarted();
    EXPECT_EQ(window->property("notification_widget").value<QWidget*>(), loading) << "the same one, shown again";
    EXPECT_EQ(shown("Updating the Implants library..."), 2u);

    // The flag tells whether loading failed: false just removes the progress notification, true
    // replaces it with a warning.
    emit library()->loadingFinished(false);
    EXPECT_EQ(window->property("notification_widget").value<QWidget*>(), nullptr);
    EXPECT_EQ(shown("The Implants library updating failed!"), 0u);

    emit library()->loadingStarted();
    emit library()->loadingFinished(true);
    EXPECT_EQ(topNotificationText(), QStringLiteral("The Implants library updating failed!"));
    EXPECT_EQ(window->property("notification_widget").value<QWidget*>()->property("type").toString(),
              QStringLiteral("warning"));

    // Without a preceding start, a failure is still shown; it goes by itself after 5000 ms.
    log.clear();
    emit library()->loadingFinished(true);
    // The count starts after the log was cleared. Without that, the failure from the round before
    // would be included and the result would be 2.
    EXPECT_EQ(shown("The Implants library updating failed!"), 1u);
    EXPECT_EQ(shown("Updating the Implants library..."), 0u);
}

TEST_F(ImplantCatalogModuleTest, ChangedConfigurationHandsTheNewAddressToTheLibrary)
{
    start();
    LoopbackService other;
    // The new service knows this manufacturer and product line, so the request made below is for
    // something it can answer.
    other.addManufacturer(ImplantCatalogTest::ManufacturerId);
    other.setProductLine(ImplantCatalogTest::ManufacturerId, "Alpha",
                         ImplantCatalogTest::bytes(ImplantCatalogTest::document("Alpha", {})));
    settings.addEnvironment(other, QStringLiteral("production"));
    // Adding the environment only changes the settings; the reload is what makes the running
    // module pass the new address on.
    pool().find<Network::Configuration>(true)->reload();
    library()->startCaching(ImplantCatalogTest::ManufacturerId, "Alpha");
    // The request travels asynchronously, so the event loop has to run until it arrives. Only then
    // does the empty list of the old service mean something.
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return !other.getRequests("implants").empty(); }));
    EXPECT_TRUE(service.getRequests("implants").empty());
}

// The module in the shell of the application, after the shell's modules as the editor flavour starts it: the main
// controller gives each opened planning its document UI with the side panel.
class ImplantCatalogModuleInShell : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
        module = std::make_unique<ImplantCatalogModule>();
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
    }

    void TearDown() override
    {
        // A test may end with the planning still open. It is closed while the module is still
        // running, before the module is stopped.
        if (document().isOpened())
            close();
        // Null when a test has already stopped and destroyed the module itself, or when loading
        // the shell failed.
        if (module)
            module->onStop();
        module.reset();
    }

    static Model::Document& document() { return *pool().find<Model::Document>(true); }
    static ImplantsLibraryController* library() { return pool().find<ImplantsLibraryController>(false); }

    // Opens the document with the implants of (manufacturer id, product line), as loading fills it.
    static void open(const std::vector<std::pair<QString, std::string>>& implants)
    {
        // The implants are added between the two state changes, so whoever reacts to the document
        // being opened finds the index complete.
        document().setOpening();
        for (const auto& [manufacturerId, productLine] : implants) {
            auto data = std::make_shared<vantorel::Implant>();
            // A fresh id per implant keeps two entries with the same manufacturer and product line
            // distinct, which the duplicate case relies on.
            data->Id = vantorel::Uuid::Generate();
            data->Displayable.Name = "Implant";
            data->ImplantLibraryModel.ManufacturerId = vantorel::Uuid(manufacturerId.toStdString());
            data->ImplantLibraryModel.ProductLine = productLine;
            document().getIndex().add(std::make_shared<Model::Dom::Implant>(data));
        }
        document().setOpened(true);
    }
    static void close()
    {
        document().setClosing();
        document().setClosed();
    }

    // The change buttons of the implant rows of the main window's side panel.
    std::vector<QAbstractButton*> changeButtons() const
    {
        std::vector<QAbstractButton*> buttons;
        // Searches the panel's whole widget tree. An entry is null if a row's property holds no
        // button, so callers check before using it.
        for (auto* row : shell.window().getSidePanel()->findChildren<ShellUi::SidePanelImplantWidget*>())
            buttons.push_back(qobject_cast<QAbstractButton*>(row->property("change_button").value<QWidget*>()));
        return buttons;
    }

    // The product lines the library controller was asked for, in order.
    static std::vector<std::string> cachingRequests(const TestSupport::LogCapture4cplus& log)
    {
        std::vector<std::string> requests;
        for (const std::string& message : log.messages()) {
            // The rest of the message names the manufacturer and the product line, for example the
            // id followed by ", product line: Alpha", which is the form the expected values are
            // written in.
            const std::string prefix = "ImplantsLibraryController: loading implants manufacturer: ";
            if (message.rfind(prefix, 0) == 0)
                requests.push_back(message.substr(prefix.size()));
        }
        return requests;
    }

    // Declared before the module, so the module is destroyed first and the shell is still there
    // when it goes.
    ShellUiTest::ShellHarness shell;
    std::unique_ptr<ImplantCatalogModule> module;
};

TEST_F(ImplantCatalogModuleInShell, OpeningAPlanningCachesEachProductLineOnceInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, std::string>> implants;
        std::vector<std::string> requests;
    };
    const QString first = QString::fromLatin1(OtherManufacturerId);
    const QString second = QString::fromLatin1(ImplantCatalogTest::ManufacturerId);
    // In the second case three implants give two requests: the repeated Beta pair is asked for
    // once, and Alpha comes first although the document starts with Beta. The third case shows
    // that product lines of one manufacturer are kept apart and also ordered.
    const std::vector<Case> cases = {
        {"no implants", {}, {}},
        {"three implants, two sharing manufacturer and product line",
         {{second, "Beta"}, {first, "Alpha"}, {second, "Beta"}},
         {first.toStdString() + ", product line: Alpha", second.toStdString() + ", product line: Beta"}},
        {"one manufacturer, two product lines",
         {{second, "Beta"}, {second, "Alpha"}},
         {second.toStdString() + ", product line: Alpha", second.toStdString() + ", product line: Beta"}},
    };
    for (const Case& c : cases) {
        // A left-over download, which opening a planning clears while nothing runs.
        const QString leftover =
            Core::PathProvider::getCacheDirectoryPath(QStringLiteral("Implants")) + QStringLiteral("/left.json.tmp");
        // The cache directory may not exist yet. Opening the file for writing creates it empty,
        // and the temporary QFile closes it at the end of the statement.
        QDir().mkpath(QFileInfo(leftover).absolutePath());
        QFile(leftover).open(QIODevice::WriteOnly);
        // The previous case may still be loading, and the left-over file is cleared only when
        // nothing runs, so this wait has to come before opening.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return library()->isLoadingFinished(); }));

        TestSupport::LogCapture4cplus log;
        open(c.implants);
        // Checked without running the event loop: the requests must already be logged when open()
        // returns.
        EXPECT_EQ(cachingRequests(log), c.requests) << c.what;
        EXPECT_FALSE(QFile::exists(leftover)) << c.what;
        close();
    }
}

TEST_F(ImplantCatalogModuleInShell, SidePanelChangeButtonOpensTheChangeDialogWhileTheDocumentAcceptsEdits)
{
    // Rejects other modal dialogs that come up, but leaves the change dialog open so the test can
    // inspect it after the click.
    TestSupport::ModalDialogDriver leaveTheChangeDialog([](QWidget& widget) {
        if (!qobject_cast<ImplantCatalog::ChangeImplantDialog*>(&widget))
            TestSupport::ModalDialogDriver::reject(widget);
    });
    open({{QString::fromLatin1(ImplantCatalogTest::ManufacturerId), "Alpha"}});
    ShellUi::SidePanelController* sidePanel =
        shell.mainController().getDocumentUiController()->getSidePanelController();
    EXPECT_TRUE(sidePanel->isChangeImplantEnabled());
    const std::vector<QAbstractButton*> buttons = changeButtons();
    ASSERT_EQ(buttons.size(), 1u);
    QAbstractButton* changeButton = buttons.front();
    ASSERT_NE(changeButton, nullptr);
    EXPECT_FALSE(changeButton->isHidden());
    auto* controller = pool().find<ChangeImplantController>(true);

    // A document that refuses edits: no dialog, and nothing from the module in the log.
    document().setSaving();
    {
        // Has its own scope, so the refused click is judged separately from the accepted one
        // below.
        TestSupport::LogCapture4cplus log;
        changeButton->click();
        EXPECT_EQ(controller->property("dialog").value<QWidget*>(), nullptr);
        EXPECT_TRUE(log.find("ImplantCatalogModule: ").empty());
        EXPECT_FALSE(log.contains("ChangeImplantController: starting change implant."));
    }
    // Ends the saving state, after which the same button must work again.
    document().setSaved(true);

    TestSupport::LogCapture4cplus log;
    changeButton->click();
    auto* dialog = controller->property("dialog").value<QWidget*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // A signal connected twice would log this twice for one click, so the exact count matters, not
    // just the presence.
    EXPECT_EQ(log.find("ChangeImplantController: starting change implant.").size(), 1u) << "one connection";

    // Sent directly from the panel, since a row's button stands for an existing implant. The
    // module has to log the null object instead of starting a change.
    emit sidePanel->changeImplant(nullptr);
    EXPECT_TRUE(log.contains("ImplantCatalogModule: try to edit null object!"));
    qobject_cast<QDialog*>(dialog)->reject();
}

TEST_F(ImplantCatalogModuleInShell, EachOpenedPlanningOffersTheChangeOnce)
{
    TestSupport::ModalDialogDriver leaveTheChangeDialog([](QWidget& widget) {
        if (!qobject_cast<ImplantCatalog::ChangeImplantDialog*>(&widget))
            TestSupport::ModalDialogDriver::reject(widget);
    });
    auto* controller = pool().find<ChangeImplantController>(true);
    // The second round shows that the connection is made anew for each planning and does not pile
    // up: a missing one would give 0 log entries, a doubled one 2.
    for (int planning = 1; planning <= 2; ++planning) {
        open({{QString::fromLatin1(ImplantCatalogTest::ManufacturerId), "Alpha"}});
        // Fetched again in each round, because buttons from the previous planning must not be
        // reused after it was closed.
        const std::vector<QAbstractButton*> buttons = changeButtons();
        ASSERT_EQ(buttons.size(), 1u) << planning;
        ASSERT_NE(buttons.front(), nullptr);
        EXPECT_FALSE(buttons.front()->isHidden()) << planning;
        TestSupport::LogCapture4cplus log;
        buttons.front()->click();
        EXPECT_EQ(log.find("ChangeImplantController: starting change implant.").size(), 1u) << planning;
        // The dialog is dismissed before the planning closes, so the next round starts without
        // one.
        qobject_cast<QDialog*>(controller->property("dialog").value<QWidget*>())->reject();
        close();
    }
}

// The sample flavours start without a library service: opening their planning asks nothing and shows no failure.
TEST_F(ImplantCatalogModuleInShell, WithoutALibraryServiceOpeningAPlanningAsksNothingAndShowsNoFailure)
{
    // The planning without a curve gets the shell's warning about it.
    TestSupport::ModalDialogDriver leaveTheWarning(&TestSupport::ModalDialogDriver::reject);
    TestSupport::LogCapture4cplus log;
    auto* configuration = pool().find<Network::Configuration>(true);
    // The key is made of the current environment's name and the entry, so for an environment
    // called production it would be production/ImplantsLibraryServer. The configuration takes the
    // change over on the reload below.
    Core::Settings::getInstance().setValue(QStringLiteral("Network"),
                                           configuration->getEnvironment() + QStringLiteral("/ImplantsLibraryServer"),
                                           QString(), false);
    configuration->reload();
    // Makes sure the precondition holds; otherwise the missing requests below would prove nothing.
    ASSERT_TRUE(configuration->getImplantsLibraryServer(QString()).isEmpty());
    for (int planning = 1; planning <= 2; ++planning) {
        open({{QString::fromLatin1(ImplantCatalogTest::ManufacturerId), "Alpha"}});
        EXPECT_TRUE(TestSupport::runEventLoopUntil([] { return library()->isLoadingFinished(); })) << planning;
        // Delivers events still queued, so a late failure notice would be in the log before it is
        // checked.
        QCoreApplication::processEvents();
        close();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.find("ImplantsLibraryClient: ").empty()) << "no request";
    EXPECT_TRUE(log.find("Only https").empty());
    EXPECT_TRUE(log.find("NotificationWidget: show: The Implants library updating failed!").empty());
    EXPECT_TRUE(log.find("NotificationWidget: show: Updating the Implants library...").empty());
    const auto notes = log.find("ImplantsLibraryController: no implant library service is configured");
    // Two plannings were opened but the note appears once, so it is not repeated for each opening.
    ASSERT_EQ(notes.size(), 1u);
    // In log4cplus 20000 is the info level, so the absent service is reported as a plain note and
    // not as a warning.
    EXPECT_EQ(notes.front().level, 20000);
}

// The program's unloading stops the modules before the main controller closes a planning still open.
TEST_F(ImplantCatalogModuleInShell, APlanningClosedAfterTheModuleStoppedIsNoLongerItsConcern)
{
    open({{QString::fromLatin1(ImplantCatalogTest::ManufacturerId), "Alpha"}});
    // The module object stays alive after this. Closing, reopening and closing again must
    // therefore get along with a stopped module that still exists.
    module->onStop();
    close();
    EXPECT_FALSE(document().isOpened());
    open({{QString::fromLatin1(ImplantCatalogTest::ManufacturerId), "Alpha"}});
    close();
    // Leaves the pointer null, so TearDown does not stop the module again.
    module.reset();
}
} // namespace
