/*
 * Checks the shell module's life cycle as a flavour sees it: what start, restart and stop publish
 * in the object pool and log, which start feature is recorded, and what the message dialog
 * preprocessors fill in. Each test first builds the services the module depends on, then the
 * module, and calls onStop before both go out of scope. Results are read from outside the module,
 * through the pool, captured logs, recorded analytics calls and recorded dialogs. One test runs
 * this program again as a child process, because its command line cannot be changed from within.
 */
#include "ShellUi/ShellUiModule.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"

#include "ShellUiTestEnvironment.h"

#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/MessageDialogTemplatePreprocessors.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "Core/ObjectsPool.h"
#include "Core/OpenEventHandler.h"
#include "Core/TaskManager.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString window_name = QStringLiteral("ShellUi::MainWindow");
const QString task_manager_name = QStringLiteral("Core::TaskManager");
const QString controller_name = QStringLiteral("ShellUi::MainController");
const QStringList preprocessor_keys = {QStringLiteral("ShellUi::DefaultParentPreprocessor"),
                                       QStringLiteral("ShellUi::DefaultTitlePreprocessor"),
                                       QStringLiteral("ShellUi::UrlInjectorPreprocessorKey")};

QObject* published(const QString& name)
{
    // With false, a name that is not in the pool gives null, which the tests rely on before the
    // start and after the stop.
    return Core::ObjectsPool::getInstance().find(name, false);
}

// Whether a preprocessor holds the key: adding a free key succeeds (and is undone).
bool isPreprocessorRegistered(const QString& key)
{
    if (!UiCommons::MessageDialogTemplatePreprocessors::add(key, [](UiCommons::MessageDialogTemplate&) {}))
        return true;
    UiCommons::MessageDialogTemplatePreprocessors::remove(key);
    return false;
}

// Keeps the order of the calls and any repeats, so comparing with a one-element list also fails
// when a feature is logged twice. value(0) gives an empty string for a call without arguments.
QStringList features(const UsageAnalyticsRecorder& recorder)
{
    QStringList names;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        if (call.function == QLatin1String("logFeature"))
            names.append(call.arguments.value(0));
    }
    return names;
}

// Each callback adds an entry, so a comparison with {true} fails on a missing callback, a repeated
// one and a reported failure alike. The callback writes to a local vector and must therefore come
// before onStart returns.
std::vector<bool> start(ShellUiModule& module)
{
    std::vector<bool> results;
    module.onStart([&results](bool success) { results.push_back(success); });
    return results;
}

TEST(ShellUiModule, StartPublishesWindowTaskManagerAndControllerAndStopErasesThem)
{
    ShellUiTest::ShellServices services;
    TestSupport::LogCapture4cplus log;
    ShellUiModule module;
    EXPECT_EQ(published(window_name), nullptr);

    EXPECT_EQ(start(module), std::vector<bool>{true});
    QObject* window = published(window_name);
    QObject* taskManager = published(task_manager_name);
    QObject* controller = published(controller_name);
    EXPECT_NE(qobject_cast<ShellUi::MainWindow*>(window), nullptr);
    EXPECT_NE(qobject_cast<Core::TaskManager*>(taskManager), nullptr);
    EXPECT_NE(qobject_cast<ShellUi::MainController*>(controller), nullptr);
    EXPECT_TRUE(QFontDatabase().families().contains(QStringLiteral("Open Sans")));
    for (const QString& key : preprocessor_keys)
        EXPECT_TRUE(isPreprocessorRegistered(key)) << key.toStdString();

    std::vector<bool> restarted;
    // QPointer turns null when its object is deleted. Comparing addresses would prove less, since
    // the new task manager or controller may be allocated where the old one was.
    QPointer<QObject> oldTaskManager = taskManager;
    QPointer<QObject> oldController = controller;
    module.onRestart([&restarted](bool success) { restarted.push_back(success); });
    EXPECT_EQ(restarted, std::vector<bool>{true});
    EXPECT_EQ(published(window_name), window) << "the same window";
    EXPECT_TRUE(oldTaskManager.isNull()) << "the old task manager was disposed of";
    EXPECT_TRUE(oldController.isNull()) << "the old controller was disposed of";
    EXPECT_NE(qobject_cast<Core::TaskManager*>(published(task_manager_name)), nullptr);
    EXPECT_NE(qobject_cast<ShellUi::MainController*>(published(controller_name)), nullptr);

    module.onStop();
    for (const QString& name : {window_name, task_manager_name, controller_name})
        EXPECT_EQ(published(name), nullptr) << name.toStdString();
    for (const QString& key : preprocessor_keys)
        EXPECT_FALSE(isPreprocessorRegistered(key)) << key.toStdString();

    std::vector<std::string> lines;
    for (const std::string& message : log.messages()) {
        // rfind with position 0 matches only at the start of the message. The font lines are left
        // out here, so the expected list does not depend on how many fonts are loaded; one of them
        // is checked separately below.
        if (message.rfind("ShellUiModule: ", 0) == 0 && message.find("font") == std::string::npos)
            lines.push_back(message);
    }
    const std::vector<std::string> expected = {"ShellUiModule: starting.",   "ShellUiModule: started.",
                                               "ShellUiModule: restarting.", "ShellUiModule: restarted.",
                                               "ShellUiModule: stopping.",   "ShellUiModule: stopped."};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(log.contains("ShellUiModule: font loaded - :/Fonts/OpenSans-Regular.ttf"));
}

TEST(ShellUiModule, AWindowAlreadyInThePoolStaysInUse)
{
    ShellUiTest::ShellServices services;
    auto* window = new ShellUi::MainWindow;
    QPointer<ShellUi::MainWindow> watched = window;
    // The true hands the window over to the pool, which is why it is made with new and not deleted
    // here. The stop must remove it even though the module did not create it.
    ASSERT_TRUE(Core::ObjectsPool::getInstance().add(window, window_name, true));
    ShellUiModule module;
    start(module);
    EXPECT_EQ(published(window_name), window);
    module.onStop();
    EXPECT_TRUE(watched.isNull()) << "the pool disposed of it at the stop";
}

TEST(ShellUiModule, StartFeatureTellsALinkStartFromALocalOne)
{
    // The case below runs again in a process of its own whose arguments hold a link among others.
    const bool linkArgument =
        !QCoreApplication::arguments().filter(QRegularExpression("myvantorel:\\/\\/.+")).isEmpty();
    struct Case
    {
        const char* what;
        QString pendingUrl;
        QString feature;
    };
    // The first case has no pending link, so its result depends on the command line alone: a local
    // start in a normal run, a link start in the child process. The second expects a link start in
    // both.
    const Case cases[] = {
        {"nothing pending", QString(),
         linkArgument ? QStringLiteral("Start from myVANTOREL") : QStringLiteral("Start locally")},
        {"a link pending in the open-event handler", QStringLiteral("myvantorel://open/1234"),
         QStringLiteral("Start from myVANTOREL")},
    };
    for (const Case& c : cases) {
        // Services are built anew for each case, so a link left pending in one case's open-event
        // handler cannot reach another.
        ShellUiTest::ShellServices services;
        if (!c.pendingUrl.isEmpty()) {
            // A link opened from the desktop can reach a Qt program as this event on the
            // application object. It is sent after the services exist, because the handler is one
            // of them, and before the module starts, because the start decides which feature is
            // logged.
            QFileOpenEvent open{QUrl(c.pendingUrl)};
            QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
        }
        // Created after the services, so features they might log while starting are not counted
        // with the module's own.
        UsageAnalyticsRecorder recorder;
        ShellUiModule module;
        start(module);
        EXPECT_EQ(features(recorder), QStringList{c.feature}) << c.what;
        module.onStop();
    }
}

TEST(ShellUiModule, ALinkAnywhereInTheArgumentsIsALinkStart)
{
    // Keeps a program that was itself started with a link from launching another one.
    if (!QCoreApplication::arguments().filter(QRegularExpression("myvantorel:\\/\\/.+")).isEmpty())
        GTEST_SKIP() << "already the inner run";
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    // The link stands between two other arguments, so finding it shows that the module looks at
    // more than the first or the last one. The filter limits the child to the one test whose
    // expectation depends on the command line.
    inner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ShellUiModule.StartFeatureTellsALinkStartFromALocalOne"),
                 QStringLiteral("myvantorel://open/4711?isdemo=false"), QStringLiteral("--trailing")});
    ASSERT_TRUE(inner.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    // An exit code of 0 can also come from a filter that matches no test, so the summary must
    // confirm that one test really ran. If that test is renamed, the filter above has to change
    // with it.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(ShellUiModule, PreprocessorsGiveTitleParentAndServiceAddresses)
{
    ShellUiTest::ShellServices services;
    ShellUiModule module;
    start(module);
    auto* window = Core::ObjectsPool::getInstance().find<ShellUi::MainWindow>(true);
    QWidget otherParent;

    struct Case
    {
        const char* what;
        QString title;
        QString text;
        QString button;
        QWidget* parent;
        QString expectedTitle;
        QString expectedText;
        QString expectedButton;
        QWidget* expectedParent;
    };
    const QString appName = QStringLiteral("VANTOREL Editor");
    // In the third case the title and the button hold placeholders that must survive, since
    // addresses are filled into the text only. The expected text uses %1 twice because arg()
    // replaces each occurrence, just as the preprocessor must replace a repeated placeholder.
    const Case cases[] = {
        {"empty title, no parent, no placeholder", QString(), QStringLiteral("Plain text."), QStringLiteral("Ok"),
         nullptr, appName, QStringLiteral("Plain text."), QStringLiteral("Ok"), window},
        {"a title and a parent stay", QStringLiteral("Own title"), QStringLiteral("Text"), QStringLiteral("Ok"),
         &otherParent, QStringLiteral("Own title"), QStringLiteral("Text"), QStringLiteral("Ok"), &otherParent},
        {"both placeholders, one twice, only in the text", QStringLiteral("{-SUPPORTURL-}"),
         QStringLiteral("<a href='{-SUPPORTURL-}'>a</a> <a href='{-MYVANTORELCOMURL-}'>b</a> {-SUPPORTURL-}"),
         QStringLiteral("{-MYVANTORELCOMURL-}"), nullptr, QStringLiteral("{-SUPPORTURL-}"),
         QStringLiteral("<a href='%1'>a</a> <a href='%2'>b</a> %1")
             .arg(ShellUiTest::support_page, ShellUiTest::orders_page),
         QStringLiteral("{-MYVANTORELCOMURL-}"), window},
    };
    for (const Case& c : cases) {
        UiCommons::MessageDialogTemplate dialogTemplate;
        dialogTemplate.id = QStringLiteral("XX-1");
        dialogTemplate.icon = QMessageBox::Information;
        dialogTemplate.title = c.title;
        dialogTemplate.text = c.text;
        dialogTemplate.parent = c.parent;
        dialogTemplate.buttons[0] = {c.button, QMessageBox::AcceptRole, true, true, {}};

        // The preprocessors work on a copy, so the exec() below starts from the untouched template
        // and shows that it applies them itself.
        UiCommons::MessageDialogTemplate applied = dialogTemplate;
        UiCommons::MessageDialogTemplatePreprocessors::apply(applied);
        EXPECT_EQ(applied.title, c.expectedTitle) << c.what;
        EXPECT_EQ(applied.text, c.expectedText) << c.what;
        EXPECT_EQ(applied.buttons[0].text, c.expectedButton) << c.what;
        EXPECT_EQ(applied.parent, c.expectedParent) << c.what;

        // exec() blocks until the dialog closes, so the recorder that clicks the accepting button
        // must exist before the call.
        TestSupport::MessageDialogRecorder recorder(TestSupport::ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
        EXPECT_EQ(dialogTemplate.exec(), QMessageBox::AcceptRole) << c.what;
        // Stops the test here if no dialog was shown, because front() on an empty list is
        // undefined.
        ASSERT_EQ(recorder.dialogs().size(), 1u) << c.what;
        const TestSupport::RecordedDialog& shown = recorder.dialogs().front();
        EXPECT_EQ(shown.id, QStringLiteral("XX-1")) << c.what;
        EXPECT_EQ(shown.title, c.expectedTitle) << c.what;
        EXPECT_EQ(shown.text, c.expectedText) << c.what;
        EXPECT_EQ(shown.parent.data(), c.expectedParent) << c.what;
        ASSERT_EQ(shown.buttons.size(), 1) << c.what;
        EXPECT_EQ(shown.buttons.front().text, c.expectedButton) << c.what;
        EXPECT_EQ(shown.buttons.front().role, QMessageBox::AcceptRole) << c.what;
    }
    module.onStop();
}

} // namespace
