/*
 * Sends requests to the main controller of a running shell and checks the flavour start, page,
 * dialog or log line that follows. A request may come from the operating system, the command line,
 * a second instance, a dropped file or a button. The harness records the argument list of every
 * flavour start, the first load included, and the tests identify a reload by its count. Reloads
 * and document operations finish later, so results are awaited in the event loop. Log captures,
 * recorders and signal spies have to exist before the step they watch.
 */
#include "ShellHarness.h"

#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/Settings.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/AuthorizationWidget.h"
#include "Actions/UndoManager.h"
#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/SingleInstanceController.h"
#include "Core/TaskManager.h"
#include "Model/Document.h"
#include "Network/Credentials.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/MessageDialogRecorder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace TestSupport::ServiceDefaults;
using ShellUiTest::ShellHarness;
using TestSupport::ModalDialogDriver;

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// Waits until the harness saw the given number of flavour starts; the last one, or empty.
QStringList waitForLoad(int count)
{
    TestSupport::runEventLoopUntil([count] { return ShellHarness::flavourLoads().size() >= count; }, 60000);
    const QList<QStringList> loads = ShellHarness::flavourLoads();
    // The count starts at one and includes the first load, so waitForLoad(2) returns loads.at(1),
    // the first reload. After a timeout the empty list makes the caller's comparison fail instead
    // of reading past the end.
    return loads.size() >= count ? loads.at(count - 1) : QStringList();
}

// Hands an argument list to the master process over its channel, as a second instance started in this process's
// folder does; also a list that no second start sends (an empty one).
bool sendToMaster(const QStringList& arguments)
{
    // The socket's name is the application's name with every character other than ASCII letters,
    // digits, '-', '_' and '.' replaced by '_': "My App" becomes "My_App.socket" in the runtime
    // folder. It has to match the name under which the master listens.
    QString name = QCoreApplication::applicationName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_' && c != '.')
            c = '_';
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name +
                           QStringLiteral(".socket"));
    if (!TestSupport::runEventLoopUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }))
        return false;
    // The payload is the working folder followed by the arguments, each in UTF-8 and closed by a
    // zero byte. An empty argument list thus still sends the folder, and an empty argument still
    // leaves its own zero byte.
    QByteArray payload = QDir::currentPath().toUtf8() + '\0';
    for (const QString& argument : arguments)
        payload += argument.toUtf8() + '\0';
    // The header has eight bytes: the four characters, then the payload's size as a big-endian
    // number from offset 4. A payload of 16 bytes gives 00 00 00 10. The resize only makes room;
    // the next line fills it.
    QByteArray message = QByteArrayLiteral("VSI3");
    message.resize(8);
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), message.data() + 4);
    socket.write(message + payload);
    // The master lives in this process and answers from its event loop, so a blocking wait on the
    // socket would hold back the very answer it waits for. Any first byte other than K counts as a
    // refusal.
    if (!TestSupport::runEventLoopUntil([&] { return socket.bytesAvailable() > 0; }) || socket.read(1) != "K")
        return false;
    // The master keeps a message once its sender confirms that it still waits.
    TestSupport::LogCapture4cplus log;
    // The log capture is already in place here, so the master's line cannot be written before
    // anyone listens. A true result therefore means that the master has logged the receipt, and
    // callers may rely on the message having arrived.
    socket.write("C");
    return TestSupport::runEventLoopUntil(
        [&] { return log.contains("SingleInstanceController: received the arguments of another instance."); });
}

// This process's working folder for a while.
class ScopedWorkingFolder
{
public:
    // The previous folder is read in the initialiser, before the body changes it. The working
    // folder belongs to the whole process, so leaving it changed would alter what relative paths
    // mean in later tests. A failed change is reported, yet the object still restores the old
    // folder at its end.
    explicit ScopedWorkingFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    }
    ~ScopedWorkingFolder() { QDir::setCurrent(m_previous); }

    // A copy would restore the folder at its own end, while the original's scope may still depend
    // on the changed one.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    QString m_previous;
};

class MainControllerTest : public testing::Test
{
protected:
    ShellUi::MainController& controller() { return shell.mainController(); }
    ShellUi::MainWindow& window() { return shell.window(); }

    // A second start of the program typed in the folder: the single-instance controller of another process, started
    // there, hands the arguments to this process, the master. With folderGone that process first removes its folder
    // (which must be empty), so that it cannot tell where it was started. True when the master took them.
    bool secondStartIn(const QString& folder, const QStringList& arguments, bool folderGone = false) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The channel's name is derived from the application's name, as in sendToMaster, so the
        // other process has to use this process's name to reach this master.
        environment.insert(QStringLiteral("CORE_TEST_APPLICATION_NAME"), QCoreApplication::applicationName());
        if (folderGone)
            environment.insert(QStringLiteral("CORE_TEST_LEAVE_FOLDER"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(secondStartProgram, arguments);
        // The master answers from this process's event loop.
        const bool ended =
            TestSupport::runEventLoopUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        // Exit code 1 is the good outcome here: the second process ends with it after the master
        // took its arguments. The process's output is added to the failure message, as it would
        // otherwise be lost.
        EXPECT_EQ(process.exitCode(), 1) << process.readAllStandardOutput().toStdString()
                                         << process.readAllStandardError().toStdString();
        // The exit code alone is not enough: the process must have ended within the time allowed,
        // and by itself, since a crash can leave any code behind.
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1;
    }

    // In full, while this process still runs in the build tree's root, whose path it is given from.
    const QString secondStartProgram = QFileInfo(QStringLiteral(SHELLUI_TEST_SECOND_START)).absoluteFilePath();
    // No flavour is loaded yet. The tests call load themselves, so that one can first put orders
    // into the harness's service or choose its own arguments.
    ShellHarness shell;
};

// Start-up: what the fresh flavour shows for each source of a request. "DOC" stands for a copy of the sample.
struct StartUpCase
{
    // Also becomes the last part of the test's name, for which GoogleTest accepts just letters,
    // digits and underscores.
    const char* name;
    QString osUrl;
    bool osFile;
    QStringList arguments;
    QStringList reload; // the next flavour start, when the request reloads
    // Null when the case waits for no log line.
    const char* logLine;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the structure.
void PrintTo(const StartUpCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartUp : public testing::TestWithParam<StartUpCase>
{
protected:
    ShellHarness shell;
};

TEST_P(StartUp, TheHighestSourceDecides)
{
    const StartUpCase& c = GetParam();
    const QString document = shell.copySample(QStringLiteral("case.01.vantorel"));
    // Takes the list by value and returns the changed copy, so the shared case data stays as it
    // is. The anchors limit the replacement to an item that is exactly DOC.
    auto withDocument = [&document](QStringList list) {
        list.replaceInStrings(QRegularExpression(QStringLiteral("^DOC$")), document);
        return list;
    };
    // The event is sent before the first load, so the request is already waiting when the flavour
    // comes up and has to compete with the options given to load.
    if (!c.osUrl.isEmpty()) {
        QFileOpenEvent open{QUrl(c.osUrl)};
        QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    }
    if (c.osFile) {
        QFileOpenEvent open{document};
        QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    }
    TestSupport::LogCapture4cplus log;
    UsageAnalyticsRecorder recorder;
    ASSERT_TRUE(shell.load(withDocument(c.arguments)));
    if (!c.reload.isEmpty()) {
        EXPECT_EQ(waitForLoad(2), withDocument(c.reload));
    } else {
        // Gives a reload that is already queued the chance to run, so that a wrong one would be
        // counted by the next line.
        QCoreApplication::processEvents();
        EXPECT_EQ(ShellHarness::flavourLoads().size(), 1) << "no reload";
    }
    if (c.logLine) {
        EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return !log.find(c.logLine).empty(); }));
    }
    // Looks for the short option on purpose: the case in which the order beats the document spells
    // it --document, and there no planning is opened from local storage.
    if (c.arguments.contains(QStringLiteral("-d"))) {
        bool recorded = false;
        for (const UsageAnalyticsCall& call : recorder.calls())
            recorded |= call.arguments.value(0) == QLatin1String("Open a planning from local storage");
        EXPECT_TRUE(recorded);
    }
    // Only the case without any request gets here, having neither a reload nor a log line. Nobody
    // is signed in and there is no recent order, so the start page offers the sign-in.
    if (c.reload.isEmpty() && !c.logLine) {
        EXPECT_EQ(shell.window().getCurrentPage(), shell.window().getStartPage());
        EXPECT_EQ(shell.window().getStartPageMode(), ShellUi::MainWindow::CommonAndSignIn);
    }
}

// In a recorded start the first item is the flavour and the rest its arguments. A request of the
// operating system replaces the command line: the link for 77 leaves nothing of "-f Editor --order
// 42". A link option is cut out and its list appended to what remains, so "-f Editor --order 42"
// gains "-o 88 -f Viewer", and the later options win.
INSTANTIATE_TEST_SUITE_P(
    Sources, StartUp,
    testing::Values(StartUpCase{"OperatingSystemLinkBeatsEveryOption",
                                "myvantorel://host/77?isdemo",
                                false,
                                {"-f", "Editor", "--order", "42", "--link", "myvantorel://host/88"},
                                {"SampleEditor", "-o", "77", "-f", "SampleEditor"},
                                nullptr},
                    StartUpCase{"OperatingSystemFileBeatsTheOptions",
                                QString(),
                                true,
                                {"-f", "Editor", "--order", "42"},
                                {"ArchiveBrowser", "-f", "ArchiveBrowser", "-d", "DOC"},
                                nullptr},
                    StartUpCase{"LinkOptionBeatsTheOrderOptionWhoseTokenStays",
                                QString(),
                                false,
                                {"-f", "Editor", "--order", "42", "--link", "myvantorel://host/88?isreadonly"},
                                {"Viewer", "-f", "Editor", "--order", "42", "-o", "88", "-f", "Viewer"},
                                nullptr},
                    StartUpCase{"OrderOptionBeatsTheDocumentOption",
                                QString(),
                                false,
                                {"-f", "Editor", "--document", "DOC", "--order", "42"},
                                {},
                                "DocumentController: opening document from server requested, order: 42"},
                    StartUpCase{"DocumentOption",
                                QString(),
                                false,
                                {"-f", "Editor", "-d", "DOC"},
                                {},
                                "DocumentController: opening document from file requested, path: "},
                    StartUpCase{"NothingShowsTheStartPage", QString(), false, {"-f", "Editor"}, {}, nullptr},
                    StartUpCase{"AnOptionLeftWithoutItsValueIsDroppedBeforeTheLinksList",
                                QString(),
                                false,
                                {"-f", "Editor", "--link", "myvantorel://host/9?isreadonly", "-u"},
                                {"Viewer", "-f", "Editor", "-o", "9", "-f", "Viewer"},
                                "MainController: option -u at the end of the arguments has no value; dropped."}),
    [](const testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

TEST_F(MainControllerTest, ALinkThatArrivesWhileLoadingIsTakenWhenLoadingCompletes)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LogCapture4cplus log;
    // Only begins the second load; the next line makes sure that it is still running, since
    // otherwise the event would arrive at an idle shell and test something else.
    shell.loader().loadFlavour({"-f", "Viewer", "--order", "42"});
    ASSERT_TRUE(shell.loader().isLoading());
    QFileOpenEvent open{QUrl(QStringLiteral("myvantorel://host/99"))};
    QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
    EXPECT_EQ(waitForLoad(2), (QStringList{"Viewer", "-f", "Viewer", "--order", "42"}));
    // The link names no flavour, and the start that follows uses Editor, not the Viewer whose
    // loading it interrupted. Nothing of the Viewer's argument list is carried over.
    EXPECT_EQ(waitForLoad(3), (QStringList{"Editor", "-o", "99"})) << "the link, not the order option";
    EXPECT_TRUE(log.find("DocumentController: opening document from server requested, order: 42").empty());
}

TEST_F(MainControllerTest, SecondInstanceMessagesRaiseTheWindowAndOnlyTheLastCounts)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    auto* singleInstance = pool().find<Core::SingleInstanceController>(true);
    struct Case
    {
        const char* what;
        QList<QStringList> messages; // none: the signal without a message
        bool raised;
        const char* logLine;
        QStringList reload;
    };
    // A message with an empty list counts as no message and leaves the window minimized. One with
    // a single blank is a message, though without anything useful in it, so the window is raised
    // and no flavour starts.
    const Case cases[] = {
        {"no message", {}, false, "MainController: no messages to process by single instance message handler!", {}},
        {"an empty list",
         {QStringList{}},
         false,
         "MainController: no messages to process by single instance message handler!",
         {}},
        {"one blank",
         {QStringList{" "}},
         true,
         "MainController: no useful arguments from other instance, so just raise the main window.",
         {}},
        {"three messages",
         {{"--order", "1"}, {"--order", "2"}, {"-f", "Viewer", "--order", "3"}},
         true,
         nullptr,
         {"Viewer", "-f", "Viewer", "--order", "3"}},
    };
    // Counts the flavour starts so far, beginning with the load above. It goes up only in a case
    // that expects a reload; the other cases check that the number has stayed the same.
    int loads = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Minimized anew for each case, so that a window raised by an earlier one cannot pass for
        // this one's result.
        window().setWindowState(Qt::WindowMinimized);
        TestSupport::LogCapture4cplus log;
        if (c.messages.isEmpty()) {
            emit singleInstance->messageReceived();
        } else {
            QSignalSpy received(singleInstance, &Core::SingleInstanceController::messageReceived);
            // The master takes all queued messages at the first signal: hold the signal until all arrived.
            singleInstance->blockSignals(true);
            for (const QStringList& message : c.messages)
                ASSERT_TRUE(sendToMaster(message));
            singleInstance->blockSignals(false);
            // One signal stands for all the queued messages. Of the three, just the last leads to
            // a start, the second in total; orders 1 and 2 would show up as other lists or
            // additional starts.
            emit singleInstance->messageReceived();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(!(window().windowState() & Qt::WindowMinimized), c.raised);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
        if (!c.reload.isEmpty()) {
            EXPECT_EQ(waitForLoad(++loads), c.reload);
        } else {
            EXPECT_EQ(ShellHarness::flavourLoads().size(), loads);
        }
    }
}

// A relative document name means the planning in the folder where it was typed. The first start opens the one of
// its own folder; a second start typed in another folder opens the one of that folder, whether the running program's
// folder holds a planning of that name or none, and the log names the file in full. A second start that cannot tell
// its folder opens nothing rather than the running program's planning of that name.
TEST_F(MainControllerTest, ARelativeDocumentNameOpensThePlanningInTheFolderWhereItWasTyped)
{
    const QString running = shell.path(QStringLiteral("running"));
    const QString typed = shell.path(QStringLiteral("typed"));
    const QString gone = shell.path(QStringLiteral("gone"));
    const QString name = QStringLiteral("mine.vantorel");
    for (const QString& folder : {running, typed, gone})
        ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& folder : {running, typed})
        ASSERT_TRUE(QFile::copy(shell.copySample(name), folder + '/' + name));
    // As the system names a working folder.
    const QString runningPlanning = QDir(running).canonicalPath() + '/' + name;
    const QString typedPlanning = QDir(typed).canonicalPath() + '/' + name;
    const QString opening = QStringLiteral("DocumentController: opening document from file requested, path: ");
    // Opening has ended when the document is open and no operation runs any more. The path is
    // returned as std::string so that GoogleTest prints it readably; it is empty if nothing was
    // opened in time.
    auto openedPlanning = [this] {
        TestSupport::runEventLoopUntil(
            [this] { return shell.document().isOpened() && !shell.documentController().isOperating(); }, 60000);
        return (shell.document().isOpened() ? shell.document().getPath() : QString()).toStdString();
    };
    // The second starts meet a running program with no planning open, as after a plain start: one busy drawing a
    // planning answers a second start late on a loaded machine.
    auto closePlanning = [this] {
        // closeDocument only starts the closing, so the wait after it is needed before the next
        // request may be sent.
        ASSERT_TRUE(shell.documentController().closeDocument());
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [this] { return !shell.document().isOpened() && !shell.documentController().isOperating(); }, 60000));
    };
    // Set for the rest of the test and undone even when an assertion leaves it early. From here on
    // a bare file name, seen from this process, means the planning in the "running" folder.
    const ScopedWorkingFolder working(running);

    {
        SCOPED_TRACE("the first start");
        TestSupport::LogCapture4cplus log;
        ASSERT_TRUE(shell.load({"-f", "Editor", "-d", name}));
        EXPECT_EQ(openedPlanning(), runningPlanning.toStdString());
        EXPECT_TRUE(log.contains((opening + runningPlanning).toStdString()));
        closePlanning();
    }

    const struct
    {
        const char* what;
        // In the last case the running folder does hold a planning of the name. That nothing opens
        // is then due to the unknown folder and not to a file that could not be found.
        bool runningHoldsOne;
        bool folderGone;
        QString opened; // empty: none
    } cases[] = {
        {"the running program's folder holds a planning of that name", true, false, typedPlanning},
        {"the running program's folder holds none", false, false, typedPlanning},
        {"the second start cannot tell its folder", true, true, QString()},
    };
    int loads = ShellHarness::flavourLoads().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.runningHoldsOne) {
            ASSERT_TRUE(QFile::remove(runningPlanning));
        }
        TestSupport::LogCapture4cplus log;
        // The name is sent without a folder, just as typed. Which planning it means depends on the
        // folder in which the other process runs, not on anything in the arguments.
        ASSERT_TRUE(secondStartIn(c.folderGone ? gone : typed, {"-f", "Editor", "-d", name}, c.folderGone));
        if (!c.opened.isEmpty()) {
            EXPECT_EQ(waitForLoad(++loads).join(' ').toStdString(), "Editor -f Editor -d " + c.opened.toStdString());
            EXPECT_EQ(openedPlanning(), c.opened.toStdString());
            EXPECT_TRUE(log.contains((opening + c.opened).toStdString()));
            closePlanning();
        } else {
            // Both the option and the name are taken out, and the rest is still carried out: "-f
            // Editor -d mine.vantorel" reloads with "-f Editor".
            EXPECT_EQ(waitForLoad(++loads).join(' ').toStdString(), "Editor -f Editor");
            EXPECT_TRUE(log.contains("MainController: the document named by another instance is dropped: that "
                                     "instance's folder is unknown."));
            QCoreApplication::processEvents();
            EXPECT_FALSE(shell.document().isOpened());
            EXPECT_TRUE(log.find(opening.toStdString()).empty());
        }
        if (!c.runningHoldsOne) {
            // Puts the removed planning back, because the next case needs it in the running
            // folder.
            ASSERT_TRUE(QFile::copy(typedPlanning, runningPlanning));
        }
    }
}

// Every road by which an order id arrives refuses an unacceptable one, logs it and tells the user; a refused link
// still reloads the flavour with the rest of its list, after the message.
TEST(MainControllerRefusals, RefusedOrdersAreLoggedAndShownOnEveryRoad)
{
    struct Case
    {
        const char* what;
        QStringList arguments; // of the first load
        // Empty when the first load's own arguments already hold the order or link to be refused;
        // calling an empty function would throw, hence the check before the call.
        std::function<void(ShellHarness&)> request;
        const char* logLine;
        QStringList reload; // the next flavour start, when the refusal reloads
    };
    const char* const linkRefused = "MainController: link refused: it names no acceptable order.";
    const char* const orderRefused = "MainController: order refused: its id is not acceptable.";
    // The returned function keeps the pointer, not the text. That is enough for string literals,
    // which last as long as the program.
    auto openEvent = [](const char* url) {
        return [url](ShellHarness&) {
            QFileOpenEvent open{QUrl(QString::fromLatin1(url))};
            QCoreApplication::sendEvent(QCoreApplication::instance(), &open);
        };
    };
    // Enters at the point where arguments of another instance are processed, without a second
    // process or a socket.
    auto forward = [](QStringList arguments) {
        return [arguments](ShellHarness& shell) { shell.mainController().processIncomingArguments(arguments); };
    };
    // A refused link disappears from the reload's list, since the link option is cut out before
    // its content is judged. A refused order option stays in it, as "-o a\b" shows. In "--order
    // -d" the -d is the order's value, not a document option, and an empty link is still a link
    // and is refused.
    const Case cases[] = {
        {"the order option", {"-f", "Editor", "-o", "../../../etc"}, {}, orderRefused, {}},
        {"an order option that begins with a dash", {"-f", "Editor", "--order", "-d"}, {}, orderRefused, {}},
        {"a link option with escaped separators",
         {"-f", "Editor", "--link", "myvantorel://host/..%2F..%2Fetc%2Fpasswd"},
         {},
         linkRefused,
         {"Editor", "-f", "Editor"}},
        {"a link option without a link", {"-f", "Viewer", "-l", ""}, {}, linkRefused, {"Viewer", "-f", "Viewer"}},
        {"a link of the operating system",
         {"-f", "Editor"},
         openEvent("myvantorel://host/a%5Cb"),
         linkRefused,
         {"Editor"}},
        {"a second instance's link",
         {"-f", "Editor"},
         forward({"-f", "Viewer", "--link", "myvantorel://host/%00"}),
         linkRefused,
         {"Viewer", "-f", "Viewer"}},
        {"a second instance's order",
         {"-f", "Editor"},
         forward({"-f", "Viewer", "-o", "a\\b"}),
         orderRefused,
         {"Viewer", "-f", "Viewer", "-o", "a\\b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new shell for each case lets the counting of flavour starts begin again, so
        // waitForLoad(2) means this case's first reload.
        ShellHarness shell;
        // Answers the message by its accepting button. Without an answer the modal dialog would
        // stay open and hold up the reload that follows it.
        TestSupport::MessageDialogRecorder dialogs(ModalDialogDriver::clickRole(QMessageBox::AcceptRole));
        TestSupport::LogCapture4cplus log;
        ASSERT_TRUE(shell.load(c.arguments));
        if (c.request)
            c.request(shell);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return dialogs.ids().size() == 1; }, 30000));
        EXPECT_EQ(dialogs.ids(), QStringList{"LM-1"});
        EXPECT_TRUE(dialogs.dialogs().front().text.contains(QStringLiteral("does not name a valid order")));
        EXPECT_TRUE(log.contains(c.logLine));
        if (!c.reload.isEmpty()) {
            EXPECT_EQ(waitForLoad(2), c.reload);
        }
        // The start page is awaited where the refused order belongs to the final start: either
        // there was no reload, or the reloaded list still has the -o. The other cases are checked
        // by their reload alone.
        if (c.reload.isEmpty() || c.reload.contains(QStringLiteral("-o"))) {
            EXPECT_TRUE(TestSupport::runEventLoopUntil(
                [&] { return shell.window().getCurrentPage() == shell.window().getStartPage(); }, 30000));
        }
        // One more turn of the event loop, so that an opening that was queued despite the refusal,
        // or a second message, would be seen by the checks below.
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.find("DocumentController: opening document from server requested").empty());
        EXPECT_EQ(dialogs.ids().size(), 1);
    }
}

TEST_F(MainControllerTest, ASecondInstancesOptionLeftWithoutItsValueIsDroppedBeforeTheLinksList)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    TestSupport::LogCapture4cplus log;
    // The link's list is appended at the end, so a trailing -p would take its first item as a
    // value: "-p -o 9" would lose the order. Dropping the -p first leaves "-f Viewer -o 9".
    controller().processIncomingArguments({"-f", "Viewer", "--link", "myvantorel://host/9", "-p"});
    EXPECT_EQ(waitForLoad(2), (QStringList{"Viewer", "-f", "Viewer", "-o", "9"}));
    EXPECT_TRUE(log.contains("MainController: option -p at the end of the arguments has no value; dropped."));
}

TEST_F(MainControllerTest, DragAcceptsProjectFilesAndADropReloadsTheArchiveBrowser)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    for (const auto& [name, accepted] : {std::pair<const char*, bool>{"X.VANTOREL", true},
                                         {"case.vantorel", true},
                                         {"x.zip", false},
                                         {"vantorel", false}}) {
        // Starts with the opposite of the expected answer, so the check fails if the handler does
        // not write to the variable. The names show that letter case is ignored and that the dot
        // is required.
        bool accept = !accepted;
        emit window().fileDragged(QString::fromLatin1(name), accept);
        EXPECT_EQ(accept, accepted) << name;
    }
    const QString file = shell.copySample(QStringLiteral("dropped.vantorel"));
    TestSupport::LogCapture4cplus log;
    emit window().fileDropped(file);
    EXPECT_TRUE(log.contains("MainController: opening dropped archived planning file."));
    EXPECT_EQ(waitForLoad(2), (QStringList{"ArchiveBrowser", "-f", "ArchiveBrowser", "-d", file}));
}

TEST_F(MainControllerTest, TheOpenArchiveDialogStoresTheFolderAndReloadsAndCancelStoresNothing)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    const QString file = shell.copySample(QStringLiteral("case.01.vantorel"));
    const QString documents = Core::PathProvider::getDocumentsDirectoryPath();
    QString shownFolder;
    {
        // The driver has to exist before the click, because click() returns only after the modal
        // dialog has closed. The folder is then already noted when it is compared below.
        ModalDialogDriver cancel(ModalDialogDriver::on<QFileDialog>([&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
            dialog.reject();
        }));
        window().getOpenArchiveButton()->click();
        EXPECT_EQ(cancel.shownCount(), 1);
    }
    EXPECT_EQ(shownFolder, QDir(documents).absolutePath()) << "no stored folder: the documents folder";
    // getFilesPath returns its argument when no folder is stored, so getting "none" back shows
    // that the cancelled dialog left no trace.
    EXPECT_EQ(ShellUi::Settings::getFilesPath(QStringLiteral("none")), QStringLiteral("none")) << "nothing stored";
    QCoreApplication::processEvents();
    EXPECT_EQ(ShellHarness::flavourLoads().size(), 1);

    ModalDialogDriver choose(ModalDialogDriver::on<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Archived Planning"));
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("VANTOREL files (*.vantorel)")});
        // Typed into the name field as a user would: selectFile leaves the field alone once it has the focus,
        // which it gets whenever the window system's focus arrives before the driver acts.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "the file dialog has no name field";
            // Closes the dialog even though the test has failed, since the click that opened it
            // would otherwise not return.
            dialog.reject();
            return;
        }
        name->setText(file);
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    }));
    window().getOpenArchiveButton()->click();
    EXPECT_EQ(ShellUi::Settings::getFilesPath(QString()), QFileInfo(file).absolutePath());
    EXPECT_EQ(waitForLoad(2), (QStringList{"ArchiveBrowser", "-f", "ArchiveBrowser", "-d", file}));
}

TEST_F(MainControllerTest, TheStartFolderFallsBackToTheDocumentsThenTheApplicationFolder)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    // A folder is stored here but does not exist, which is a different case from no stored folder
    // at all.
    ShellUi::Settings::setFilesPath(shell.path(QStringLiteral("gone")));
    QString shownFolder;
    // Opens the dialog, notes its folder and cancels. As a cancel stores nothing, the second look
    // starts from the same stored folder as the first.
    auto look = [&] {
        ModalDialogDriver driver(ModalDialogDriver::on<QFileDialog>([&](QFileDialog& dialog) {
            shownFolder = dialog.directory().absolutePath();
            dialog.reject();
        }));
        window().getOpenArchiveButton()->click();
    };
    look();
    EXPECT_EQ(shownFolder, QDir(Core::PathProvider::getDocumentsDirectoryPath()).absolutePath());
    // Now neither the stored folder nor the documents folder exists, so the application's folder
    // is the last one left.
    Core::PathProvider::setDocumentsDirectoryPath(shell.path(QStringLiteral("no-documents")));
    look();
    EXPECT_EQ(shownFolder, QDir(QStringLiteral(SHELLUI_TEST_FLAVOURS_DIR)).absolutePath());
}

TEST_F(MainControllerTest, TheRecentOrderReloadsTheEditorForTheSignedInUser)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    // The service leads from order 42 to the planning's id and from that id to its content; both
    // entries are needed for the opening below.
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    shell.service.setOrder(QStringLiteral("42"), order);
    shell.service.setBlob(order.planningId, ShellHarness::sampleBytes());
    // With credentials set beforehand, the opening can sign in by itself and does not stop at the
    // sign-in form.
    shell.authorization().setCredentials(
        Network::Credentials(QString::fromLatin1(Username), QString::fromLatin1(Password)), true);
    QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().openDocumentFromCloud(QStringLiteral("42")));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    // The signal's first argument tells whether the operation succeeded. Only an order that was
    // really opened can be offered as the recent one afterwards.
    ASSERT_TRUE(finished.at(0).at(0).toBool());

    window().switchToPage(window().getStartPage());
    EXPECT_EQ(window().getStartPageMode(), ShellUi::MainWindow::CommonAndRecent);
    UsageAnalyticsRecorder recorder;
    TestSupport::LogCapture4cplus log;
    window().getOpenRecentButton()->click();
    EXPECT_TRUE(log.contains("MainController: opening recent order."));
    bool recorded = false;
    for (const UsageAnalyticsCall& call : recorder.calls())
        recorded |= call.arguments.value(0) == QLatin1String("Open a planning from local storage");
    EXPECT_TRUE(recorded);
    // The new start is given the user as well as the order, so that it opens the order for the
    // user who is signed in now.
    EXPECT_EQ(waitForLoad(2), (QStringList{"Editor", "-f", "Editor", "-u", QString::fromLatin1(Username), "-o", "42"}));
}

TEST_F(MainControllerTest, StartPageModeFollowsTheSignInAndTheRecentOrder)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    EXPECT_EQ(window().getStartPageMode(), ShellUi::MainWindow::CommonAndSignIn) << "no valid token";
    EXPECT_TRUE(shell.signIn(QString::fromLatin1(Username), QString::fromLatin1(Password)));
    EXPECT_EQ(shell.orders().getUserId(), QString::fromLatin1(Subject)) << "the token's subject";
    EXPECT_EQ(window().getStartPageMode(), ShellUi::MainWindow::Common) << "signed in, no recent order";

    // The sign-in form requested while another page shows: the start page in its sign-in mode, account actions off.
    window().switchToPage(window().getProgressPage());
    EXPECT_FALSE(window().getAccountWidget()->getLogoutAction()->isEnabled()) << "progress page";
    window().switchToPage(window().getUpdatePage());
    EXPECT_FALSE(window().getAccountWidget()->getLogoutAction()->isEnabled()) << "update page";
    window().switchToPage(window().getDocumentPage());
    EXPECT_TRUE(window().getAccountWidget()->getLogoutAction()->isEnabled()) << "document page";
    EXPECT_TRUE(window().getLeftToolbar()->isVisibleTo(&window()));
    // Both calls are needed to get the form: the first ends the present sign-in, the second
    // removes the credentials with which authorize could sign in again without asking.
    shell.authorization().unauthorize();
    shell.authorization().setCredentials(Network::Credentials(), true);
    bool answered = false;
    // Both outcomes set the flag, because the test waits for the request to end and does not care
    // how.
    shell.authorization().authorize([&](const Network::OAuth2AccessToken&) { answered = true; },
                                    [&](Accounts::AuthorizationController::ErrorCode) { answered = true; });
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return shell.authorization().isUiRequested(); }));
    EXPECT_EQ(window().getCurrentPage(), window().getStartPage());
    EXPECT_EQ(window().getStartPageMode(), ShellUi::MainWindow::SignIn);
    EXPECT_FALSE(window().getAccountWidget()->getLogoutAction()->isEnabled()) << "sign-in mode";
    EXPECT_FALSE(window().getLeftToolbar()->isVisibleTo(&window()));

    // A rejected sign-in without a document returns to the previous page.
    shell.authorization().cancelAuthorization();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return answered; }));
    // The document page was showing when the form was requested, so the cancel leads back there
    // and not to the start page.
    EXPECT_EQ(window().getCurrentPage(), window().getDocumentPage());

    // An accepted sign-in while the start page shows another mode changes nothing.
    window().switchToPage(window().getStartPage());
    const int mode = window().getStartPageMode();
    // If the page were in its sign-in mode, the call below could rightly change it and the
    // comparison would prove nothing.
    ASSERT_NE(mode, ShellUi::MainWindow::SignIn);
    controller().onAuthorizationAccepted();
    EXPECT_EQ(window().getCurrentPage(), window().getStartPage());
    EXPECT_EQ(window().getStartPageMode(), mode);
}

TEST_F(MainControllerTest, DocumentEventsRunTheTaskManagerTheUsageTaskAndOneUiController)
{
    ASSERT_TRUE(shell.load({"-f", "ArchiveBrowser"}));
    auto* taskManager = pool().find<Core::TaskManager>(true);
    EXPECT_FALSE(taskManager->isStarted());
    EXPECT_EQ(controller().getDocumentUiController(), nullptr) << "none without a document";
    UsageAnalyticsRecorder recorder;
    QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().openDocumentFromFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_TRUE(taskManager->isStarted());
    ShellUi::DocumentUiController* uiController = controller().getDocumentUiController();
    ASSERT_NE(uiController, nullptr);
    EXPECT_EQ(controller().getDocumentUiController(), uiController) << "one while the document is open";
    EXPECT_EQ(controller().property("document_ui_controller").value<QObject*>(), uiController);
    EXPECT_EQ(controller().property("document_controller").value<QObject*>(), &shell.documentController());
    // A QPointer becomes null when its object is destroyed, which lets the test see after the
    // close that the UI controller is gone and not merely no longer returned.
    QPointer<QObject> watched = uiController;
    EXPECT_EQ(window().getCurrentPage(), window().getDocumentPage());

    // Forgets the signal of the opening; otherwise the next wait would end at once, before the
    // close has finished.
    finished.clear();
    ASSERT_TRUE(shell.documentController().closeDocument());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    EXPECT_FALSE(taskManager->isStarted());
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(window().getCurrentPage(), window().getStartPage());
    QStringList tasks;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        if (call.function == QLatin1String("logStartTask") || call.function == QLatin1String("logEndTask"))
            tasks << call.function + QLatin1Char(' ') + call.arguments.value(0);
    }
    EXPECT_EQ(tasks, (QStringList{"logStartTask View archive", "logEndTask View archive"}));
}

TEST_F(MainControllerTest, TheApprovalTaskOfTheEditorOutlivesTheClose)
{
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    UsageAnalyticsRecorder recorder;
    QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().openDocumentFromFile(shell.copySample(QStringLiteral("case.01.vantorel"))));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    finished.clear();
    ASSERT_TRUE(shell.documentController().closeDocument());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    QStringList tasks;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        if (call.function == QLatin1String("logStartTask") || call.function == QLatin1String("logEndTask"))
            tasks << call.function + QLatin1Char(' ') + call.arguments.value(0);
    }
    // In the Editor, opening starts the approval task and closing records no end for it, unlike
    // the archive's task, which ends with the document.
    EXPECT_EQ(tasks, QStringList{"logStartTask Approve planning"});
}

TEST_F(MainControllerTest, EndToEndADocumentFromTheCommandLine)
{
    const QString file = shell.copySample(QStringLiteral("case.01.vantorel"));
    ASSERT_TRUE(shell.load({"-f", "Editor", "--document", file}));
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return window().getCurrentPage() == window().getDocumentPage(); }, 60000));
    // Only the last suffix is taken off the file's name: "case.01.vantorel" appears as "case.01".
    EXPECT_EQ(window().windowTitle(), QStringLiteral("case.01 - VANTOREL Editor"));
}

TEST_F(MainControllerTest, EndToEndAnOrderFromTheCommandLineWithTheSignInFormAnswered)
{
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    shell.service.setOrder(QStringLiteral("42"), order);
    shell.service.setBlob(order.planningId, ShellHarness::sampleBytes());
    ASSERT_TRUE(shell.load({"-f", "Editor", "--order", "42"}));
    // No credentials are set, so the opening of the order stops here until the form is answered.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return shell.authorization().isUiRequested(); }, 30000));
    EXPECT_EQ(window().getCurrentPage(), window().getStartPage());
    EXPECT_EQ(window().getStartPageMode(), ShellUi::MainWindow::SignIn);
    Accounts::AuthorizationWidget* form = window().getAuthorizationWidget();
    auto* username = form->property("username_edit").value<QWidget*>();
    auto* password = form->property("password_edit").value<QWidget*>();
    // A property that does not exist or holds no widget gives a null pointer, so this ends the
    // test before the fields are used.
    ASSERT_TRUE(username && password);
    qobject_cast<QLineEdit*>(username)->setText(QString::fromLatin1(Username));
    qobject_cast<QLineEdit*>(password)->setText(QString::fromLatin1(Password));
    auto* login = qobject_cast<QAbstractButton*>(form->property("login_button").value<QWidget*>());
    ASSERT_NE(login, nullptr);
    // The opening that was waiting goes on by itself after the sign-in; the test does not request
    // the order again.
    login->click();
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return window().getCurrentPage() == window().getDocumentPage(); }, 60000));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Order 42 - Approval required - VANTOREL Editor"));
}

TEST(MainControllerDeathTest, OutsideTheMasterProcessItAborts)
{
    // GoogleTest runs the statement in a child process, so stopping the single-instance controller
    // does not affect the other tests. It is stopped after the harness is built and before the
    // load, where the controller checks it.
    EXPECT_DEATH(
        {
            ShellHarness shell;
            Core::SingleInstanceController::stop();
            shell.load({"-f", "Editor"});
        },
        "MainController: the process is not a single instance master!");
}

// The UI controller's construction emits the undo stack's state to its listeners at once; a module that asks for
// the controller from such a handler, as the clearance and implant modules do from theirs, gets none while it is
// being built, and no second one is ever made.
TEST_F(MainControllerTest, AskingForTheUiControllerWhileItIsBuiltMakesNoSecondOne)
{
    ASSERT_TRUE(shell.load({"-f", "ArchiveBrowser"}));
    std::vector<ShellUi::DocumentUiController*> answers;
    // Limits how deep the handler asks. A call at depth 1 may start the construction, whose signal
    // comes in at depth 2 and asks again; at depth 3 nothing is asked, so even a controller that
    // built another one on every call could not recurse without end.
    int depth = 0;
    const QMetaObject::Connection asking =
        QObject::connect(pool().find<Actions::UndoManager>(true), &QUndoStack::canUndoChanged, [&] {
            // Deep enough for a call from inside a construction that such a call started.
            if (++depth <= 2)
                answers.push_back(controller().getDocumentUiController());
            --depth;
        });
    const bool opened = shell.openDocument(shell.copySample(QStringLiteral("case.01.vantorel")));
    // Done before the assertion, which may leave the test: the handler refers to local variables
    // that would be gone while the undo manager could still emit.
    QObject::disconnect(asking);
    ASSERT_TRUE(opened);

    ShellUi::DocumentUiController* const built = controller().getDocumentUiController();
    ASSERT_NE(built, nullptr);
    // At least one answer has to be null. Without it no call would have come during construction,
    // and the comparison below would show nothing about that moment.
    EXPECT_NE(std::find(answers.begin(), answers.end(), nullptr), answers.end()) << "a call came during construction";
    for (ShellUi::DocumentUiController* answer : answers) {
        if (answer) {
            EXPECT_EQ(answer, built);
        }
    }
    // Watching the one controller through the close shows that it is destroyed with the document;
    // asking afterwards must not build a new one.
    QPointer<QObject> watched = built;
    ASSERT_TRUE(shell.closeDocument());
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(controller().getDocumentUiController(), nullptr);
}

} // namespace
