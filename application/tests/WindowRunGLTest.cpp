// The built program as a person meets it, on the test display: its window found, photographed and closed with
// the Exit action's shortcut, and what it leaves behind.
#include "Accounts/AccountWidget.h"
#include "Core/FileNameCodec.h"
#include "Core/Invokator.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ShellUi/MainWindow.h"
#include "VekCrypto/EncryptionKey.h"
#include "VekUtility/ZlibStreamWrapper.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/FragmentStreams.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/HeldKey.h"
#include "testsupport/InterruptedWrite.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/ProjectFileWriter.h"
#include "testsupport/SmokeRun.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QRgb>
#include <QSettings>
#include <QSize>
#include <QThread>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <sys/types.h>

namespace {

const int window_run_limit_ms = 120000;
// Parts of the default layout's 3D view and slice pane in the window's first size (1200 x 719), clear of their
// controls and of the progress box: the progress page stays on the screen until the views have drawn their first
// frames, and its box alone has as many colours as a drawn view.
const QRect view_3d_area(20, 120, 300, 520);
const QRect slice_pane_area(640, 64, 288, 250);

QString runLogOf(const TestSupport::SmokeRun& run)
{
    const QDir logs(run.getDataFolder() + QStringLiteral("/Vantorel/VANTOREL Editor/Logs"));
    QString text;
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// Waits until the program's log holds the text (or the run's time is up).
bool waitForLogLine(const TestSupport::SmokeRun& run, const QString& text, int timeMs)
{
    for (int waited = 0; waited < timeMs; waited += 200) {
        if (runLogOf(run).contains(text))
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Waits until the program's log holds the text at least count times (or the time is up).
bool waitForLogCount(const TestSupport::SmokeRun& run, const QString& text, int count, int timeMs)
{
    for (int waited = 0; waited < timeMs; waited += 200) {
        if (runLogOf(run).count(text) >= count)
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Whether both views of the picture draw something: the jaw in the 3D view, the scan in the slice pane. Where the
// views have not drawn yet, the areas are one flat colour.
bool showsThePlanning(const QImage& picture)
{
    return TestSupport::SmokeRun::countColours(picture.copy(view_3d_area), 32) >= 32 &&
           TestSupport::SmokeRun::countColours(picture.copy(slice_pane_area), 32) >= 32;
}

QString photoPath(const QString& name)
{
    return QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/") + name + QStringLiteral(".png");
}

// The views draw their first frames from the event loop after the document page shows: photographs the window
// until both views show something (or the time is up) and returns the last picture.
QImage photographWhenDrawn(TestSupport::SmokeRun& run, const QString& window, const QString& name, int timeMs)
{
    return run.photographUntil(window, photoPath(name), showsThePlanning, timeMs);
}

// How many colours a picture of a page or a box shows at least: more than its background and frame.
bool showsMoreThanItsBackground(const QImage& picture)
{
    return TestSupport::SmokeRun::countColours(picture, 16) > 8;
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 110;
}

// The rows of the picture within the columns that hold text (a dark pixel), top to bottom.
std::vector<int> inkRows(const QImage& picture, int left, int right)
{
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = left; x < right && x < picture.width(); ++x) {
            if (isInk(picture.pixel(x, y))) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

// Whether a visible window of that id is on the display.
bool windowShown(const QString& windowId)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral(".")});
    search.waitForFinished(10000);
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n').contains(windowId);
}

// Answers DM-1 with Return as a person would, again when a key typed before the dialog took the focus was lost:
// an unanswered modal dialog blocks the Exit action's shortcut.
bool answerWithReturn(TestSupport::SmokeRun& run, const QString& message)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!run.pressKeys(message, QStringLiteral("Return")))
            return !windowShown(message);
        for (int waited = 0; waited < 3000; waited += 100) {
            if (!windowShown(message))
                return true;
            QThread::msleep(100);
        }
    }
    return false;
}

// The last lines of the program's log, for a failure message.
std::string logTail(const TestSupport::SmokeRun& run)
{
    return runLogOf(run).right(4000).toStdString();
}

// Lets a stopped program go on when a test ends, whichever way it ends.
struct ContinueAtEnd
{
    pid_t process;
    ~ContinueAtEnd() { ::kill(process, SIGCONT); }
};

// Closes the program with Ctrl+Q and checks that it ended well and left nothing behind.
void closeAndCheck(TestSupport::SmokeRun& run, const QString& window)
{
    ASSERT_TRUE(run.pressKeys(window, QStringLiteral("ctrl+q")));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    EXPECT_FALSE(exit.killed) << run.getOutput().toStdString() << logTail(run);
    EXPECT_EQ(exit.status, QProcess::NormalExit);
    EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();
    EXPECT_EQ(run.getLeftovers(), QStringList());
    const QString log = runLogOf(run);
    EXPECT_FALSE(log.contains(QStringLiteral("FATAL"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("main: exiting with code 0 (0x0).")));
}

// Starts the editor on the planning and waits for its window, named after the planning's file, and for the end of the
// opening: the window's id, empty where either did not come (a failure added says why).
QString startEditorOn(TestSupport::SmokeRun& run, const QString& planning)
{
    if (!run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-d", planning})) {
        ADD_FAILURE() << "the program did not start";
        return QString();
    }
    const QString window =
        run.waitForWindow(QStringLiteral("^%1 - VANTOREL Editor$")
                              .arg(QRegularExpression::escape(QFileInfo(planning).completeBaseName())));
    if (window.isEmpty()) {
        ADD_FAILURE() << "no window\n" << run.getOutput().toStdString() << logTail(run);
        return QString();
    }
    if (!waitForLogLine(run, QStringLiteral("DocumentController: opening document from file succeeded."), 60000)) {
        ADD_FAILURE() << "the planning did not open\n" << logTail(run);
        return QString();
    }
    return window;
}

// Whether the side panel's row in the area of the picture shows text.
bool rowShown(const QImage& picture, const QRect& row)
{
    return !inkRows(picture.copy(row), 0, row.width()).empty();
}

// A row of the side panel fills in after the views first draw: photographs the window until both show (or the time is
// up) and returns the last picture.
QImage photographWithRow(TestSupport::SmokeRun& run, const QString& window, const QRect& row, const QString& name)
{
    return run.photographUntil(
        window, photoPath(name),
        [&row](const QImage& picture) { return showsThePlanning(picture) && rowShown(picture, row); }, 30000);
}

TEST(WindowRun, EditorWithoutDocumentShowsItsStartPage)
{
    TestSupport::SmokeRun run(window_run_limit_ms);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor"}));
    const QString window = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString();
    // A window is mapped before its first paint: photographed until it shows more than its background.
    const QImage picture =
        run.photographUntil(window, photoPath(QStringLiteral("EditorStartPage")), showsMoreThanItsBackground, 30000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(TestSupport::SmokeRun::countColours(picture, 16), 8) << "the start page is not blank";
    EXPECT_TRUE(runLogOf(run).contains(QStringLiteral("Editor: creating flavour.")));
    closeAndCheck(run, window);
}

TEST(WindowRun, SecondStartHandsOverToTheRunningInstanceAndEnds)
{
    TestSupport::SmokeRun first(window_run_limit_ms);
    ASSERT_TRUE(first.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor"}));
    const QString window = first.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << first.getOutput().toStdString();

    // Folders of its own, but the running instance's channel.
    TestSupport::SmokeRun second(window_run_limit_ms);
    second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), first.getRuntimeFolder());
    ASSERT_TRUE(second.start(QStringLiteral(EDITORAPP_PROGRAM), {}));
    const TestSupport::SmokeRunExit exit = second.waitForExit();
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 0) << second.getOutput().toStdString();
    const QString log = runLogOf(second);
    // The messages of main's lines, without the time, level and thread before and the source after them.
    const QRegularExpression mainLine(QStringLiteral("(main: .*) \\([^()]*:\\d+, [^()]*\\)$"));
    QStringList lines;
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = mainLine.match(line);
        if (match.hasMatch())
            lines.append(match.captured(1));
    }
    EXPECT_EQ(lines,
              (QStringList{"main: starting VANTOREL Editor v.2.2.0.115",
                           "main: crash handler was installed with exit mode: 2",
                           "main: deleting log files older then 2 day(s).",
                           "main: deleting crash dump files older then 7 day(s).", "main: exiting with code 0 (0x0)."}))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("FlavourLoader"))) << "no flavour loader in a second instance";
    EXPECT_TRUE(runLogOf(first).contains(QStringLiteral("just raise the main window")));

    closeAndCheck(first, window);
}

// A first instance stopped (as a busy one stands still) does not answer a second start: the second says so and
// ends, and the first, once it runs again, drops that request instead of acting on it behind the user's back.
QByteArray commandLineOf(qint64 pid);

TEST(WindowRun, ASecondStartThatGetsNoAnswerSaysSoAndTheFirstDropsItsRequest)
{
    TestSupport::SmokeRun first(window_run_limit_ms);
    ASSERT_TRUE(first.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor"}));
    const QString window = first.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << first.getOutput().toStdString();
    const pid_t firstProcess = static_cast<pid_t>(first.processId());
    ASSERT_EQ(::kill(firstProcess, SIGSTOP), 0);
    const ContinueAtEnd resume{firstProcess};

    TestSupport::SmokeRun second(60000);
    second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), first.getRuntimeFolder());
    ASSERT_TRUE(second.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Viewer", "-u", "ann", "-p", "s3cret-second"}));
    const QString message = second.waitForWindow(QStringLiteral("^VANTOREL Editor cannot start$"));
    ASSERT_FALSE(message.isEmpty()) << second.getOutput().toStdString() << runLogOf(second).toStdString();
    // A start that only hands its arguments on never learns which are secret: none stays on its command line.
    const QByteArray secondCommandLine = commandLineOf(second.processId());
    ASSERT_FALSE(secondCommandLine.isEmpty());
    EXPECT_FALSE(secondCommandLine.contains("s3cret-second"));
    const QImage picture = second.photographUntil(message, photoPath(QStringLiteral("NoAnswerFromTheRunningInstance")),
                                                  showsMoreThanItsBackground, 30000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(TestSupport::SmokeRun::countColours(picture, 16), 8) << "a message, not an empty box";
    ASSERT_TRUE(answerWithReturn(second, message));
    const TestSupport::SmokeRunExit exit = second.waitForExit();
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 254);
    EXPECT_TRUE(second.getOutput().contains(QStringLiteral("The running VANTOREL Editor did not answer")))
        << second.getOutput().toStdString();

    ASSERT_EQ(::kill(firstProcess, SIGCONT), 0);
    EXPECT_TRUE(waitForLogLine(
        first, QStringLiteral("dropped the arguments of another instance: it stopped waiting for the answer."), 30000))
        << logTail(first);
    EXPECT_FALSE(runLogOf(first).contains(QStringLiteral("received the arguments of another instance")));
    closeAndCheck(first, window);
    EXPECT_FALSE(runLogOf(first).contains(QStringLiteral("Viewer: creating flavour."))) << "no reload happened";
}

// A planning whose file name is not valid UTF-8 opens: the name reaches the file as its bytes are.
TEST(WindowRun, APlanningWhoseFileNameIsNotValidUtf8Opens)
{
    // This process hands the name to the program as the bytes it is made of, as a shell would.
    Core::FileNameCodec::installForLocale();
    TestSupport::SmokeRun run(window_run_limit_ms);
    const QString copy = run.getWorkFolder() + QLatin1Char('/') + QFile::decodeName("bad-\xff\xfe.vantorel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SAMPLE_PLANNING_SMALL), copy));
    ASSERT_TRUE(
        QFileInfo::exists(QFile::decodeName(QFile::encodeName(run.getWorkFolder()) + "/bad-\xff\xfe.vantorel")));
    const QByteArray digest = TestSupport::SmokeRun::digestOf(copy);

    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-d", copy}));
    // The open ends either way; a name that lost its bytes fails at once.
    for (int waited = 0; waited < 60000 && !runLogOf(run).contains(QStringLiteral("opening document from file s")) &&
                         !runLogOf(run).contains(QStringLiteral("opening document from file f"));
         waited += 200)
        QThread::msleep(200);
    ASSERT_TRUE(runLogOf(run).contains(QStringLiteral("DocumentController: opening document from file succeeded.")))
        << logTail(run);
    const QString window = run.waitForWindow(QStringLiteral("^bad-.* - VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString();
    const QImage picture = photographWhenDrawn(run, window, QStringLiteral("PlanningNamedWithoutUtf8"), 30000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(showsThePlanning(picture)) << "the views show the jaw and the scan";
    closeAndCheck(run, window);
    EXPECT_EQ(TestSupport::SmokeRun::digestOf(copy), digest) << "the project file is unchanged";
}

// Each flavour that opens files opens a copy of the small sample: the views show the jaw and the scan, and the
// copy stays as it was.
TEST(WindowRun, EveryFlavourOpensThePlanning)
{
    struct Case
    {
        const char* flavour;
        const char* titlePrefix;
        bool demoMessage;
    };
    const Case cases[] = {
        {"SampleEditor", "DEMO ", true},
        {"SampleViewer", "DEMO ", true},
        {"ArchiveBrowser", "Archived Planning ", false},
        {"Editor", "", false},
        {"Viewer", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavour);
        TestSupport::SmokeRun run(window_run_limit_ms);
        const QString copy = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
        const QByteArray digest = TestSupport::SmokeRun::digestOf(copy);
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", c.flavour, "-d", copy}));
        const QString window = run.waitForWindow(
            QStringLiteral("^%1SamplePlanningSmall - VANTOREL Editor$").arg(QString::fromLatin1(c.titlePrefix)));
        ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString() << runLogOf(run).toStdString();
        if (c.demoMessage) {
            // DM-1 is the modal message box named after the program; Return answers it.
            const QString message = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
            ASSERT_FALSE(message.isEmpty());
            ASSERT_TRUE(answerWithReturn(run, message)) << logTail(run);
        }
        ASSERT_TRUE(
            waitForLogLine(run, QStringLiteral("DocumentController: opening document from file succeeded."), 60000));
        const QImage picture =
            photographWhenDrawn(run, window, QStringLiteral("Planning%1").arg(QString::fromLatin1(c.flavour)), 30000);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(showsThePlanning(picture)) << "the views show the jaw and the scan";
        closeAndCheck(run, window);
        EXPECT_EQ(TestSupport::SmokeRun::digestOf(copy), digest) << "the project file is unchanged";
    }
}

// The close question of a changed planning (WM-1) with Return, or keypad Enter, held on it, on an X server of the
// test's own that repeats a held key fast (after 250 ms, every 30 ms): through three seconds of repeats the program
// neither answers it, nor saves, nor ends; at the key's release it saves the planning and ends.
TEST(WindowRun, ReturnOrEnterHeldOnTheCloseQuestionSavesAndEndsOnlyAtTheRelease)
{
    const TestSupport::PrivateXServer server(
        {QStringLiteral("-ardelay"), QStringLiteral("250"), QStringLiteral("-arinterval"), QStringLiteral("30")});
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    for (const char* key : {"Return", "KP_Enter"}) {
        SCOPED_TRACE(key);
        TestSupport::SmokeRun run(window_run_limit_ms);
        run.setDisplay(server.getDisplayName());
        const QString copy = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
        const QByteArray digest = TestSupport::SmokeRun::digestOf(copy);
        const QString window = startEditorOn(run, copy);
        ASSERT_FALSE(window.isEmpty());
        // The sample's one measurement, at the foot of the side panel in the window's first size.
        const QRect measurementRow(965, 690, 160, 20);
        const QImage before = photographWithRow(run, window, measurementRow, QStringLiteral("BeforeAKeyHeld"));
        ASSERT_TRUE(showsThePlanning(before));
        ASSERT_TRUE(rowShown(before, measurementRow)) << "no measurement shows" << logTail(run);

        // The change: the measurement's delete button.
        ASSERT_TRUE(run.click(window, QPoint(1137, 700)));
        const QImage after = run.photographUntil(
            window, photoPath(QStringLiteral("AfterTheChange")),
            [&measurementRow](const QImage& picture) { return !rowShown(picture, measurementRow); }, 10000);
        ASSERT_FALSE(rowShown(after, measurementRow)) << "the measurement stays" << logTail(run);
        ASSERT_TRUE(run.pressKeys(window, QStringLiteral("ctrl+q")));
        const QString question = run.waitForNewWindow({window}, 30000);
        ASSERT_FALSE(question.isEmpty()) << "no close question: the planning is unchanged" << logTail(run);
        ASSERT_TRUE(waitForLogLine(run, QStringLiteral("executing dialog template: WM-1"), 10000)) << logTail(run);
        EXPECT_FALSE(run.photograph(question, photoPath(QStringLiteral("CloseQuestionWithAKeyHeld"))).isNull());
        {
            TestSupport::HeldKey held(run, QLatin1String(key));
            ASSERT_TRUE(held.isDown());
            for (int waited = 0; waited < 3000; waited += 100) {
                QThread::msleep(100);
                // No windows at all: one (a tool tip) went away during the search, which is asked again.
                QStringList shown = run.visibleWindows();
                for (int again = 0; again < 5 && shown.isEmpty(); ++again)
                    shown = run.visibleWindows();
                ASSERT_TRUE(shown.contains(question)) << "answered after " << waited << " ms held";
            }
            EXPECT_EQ(TestSupport::SmokeRun::digestOf(copy), digest) << "saved with the key down";
            ASSERT_TRUE(held.letGo());
        }
        const TestSupport::SmokeRunExit exit = run.waitForExit();
        EXPECT_FALSE(exit.killed) << logTail(run);
        EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();
        EXPECT_NE(TestSupport::SmokeRun::digestOf(copy), digest) << "the changed planning is saved";
        EXPECT_TRUE(runLogOf(run).contains(QStringLiteral("main: exiting with code 0 (0x0).")));
    }
}

// An X tool run on the display with the input given; its output, or a null string where it failed.
QString runXTool(const QString& display, const QString& tool, const QStringList& arguments,
                 const QByteArray& input = QByteArray())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForStarted(10000))
        return QString();
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    // Not null where the tool said nothing.
    return QString::fromUtf8(process.readAllStandardOutput()).append(QLatin1String(""));
}

// What another program reads from a selection of the display ("primary", "clipboard"), as text.
QString selectionOf(const QString& display, const char* selection)
{
    return runXTool(display, QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(selection)});
}

// The window's place and size on the screen.
QRect geometryOf(const QString& display, const QString& window)
{
    const QString shell = runXTool(display, QStringLiteral("xdotool"),
                                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect geometry;
    for (const QString& line : shell.split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value.toInt());
    }
    return geometry;
}

// Clicks three times at the point of the window, as a person selects a paragraph with the mouse (XTEST).
bool tripleClick(const QString& display, const QString& window, const QPoint& point)
{
    return !runXTool(display, QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
                      QString::number(point.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                      QStringLiteral("3"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")})
                .isNull();
}

// A file name far longer than a line of a message box, without a break opportunity.
QString longFileName()
{
    return QStringLiteral("n").repeated(9) + QLatin1Char('_') + QStringLiteral("n").repeated(180) +
           QStringLiteral(".vantorel");
}

// As long, with white space of its own: a leading and a trailing space, runs of two and three spaces, a no-break space
// and a tab.
QString longFileNameWithWhiteSpace()
{
    return QLatin1Char(' ') + QStringLiteral("n").repeated(9) + QStringLiteral("  ") +
           QStringLiteral("n").repeated(90) + QStringLiteral("   ") + QStringLiteral("n").repeated(90) +
           QStringLiteral("\u00a0Kopie\t2.vantorel ");
}

} // namespace

// A planning with a name far longer than a line that does not exist, opened from the command line: the message box
// that says so shows the whole name, wrapped inside the box and the screen, on a small screen and a large one. The
// cause selected with the mouse (the X primary selection) and copied with Ctrl+C (the clipboard) is the text as it
// is, the name without a character added or changed, its white space included; and what another program copies while
// the box shows stays as it put it.
TEST(WindowRun, ALongNameInAMessageBoxShowsWholeAndIsSelectedAndCopiedAsItIs)
{
    const struct
    {
        const char* name;
        const char* screen;
        QSize size;
        QString fileName;
    } screens[] = {{"Small", "800x600x24", {800, 600}, longFileName()},
                   {"Large", "1920x1080x24", {1920, 1080}, longFileName()},
                   {"LargeWithWhiteSpace", "1920x1080x24", {1920, 1080}, longFileNameWithWhiteSpace()}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        const TestSupport::PrivateXServer server(
            {QStringLiteral("-screen"), QStringLiteral("0"), QLatin1String(screen.screen)});
        ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
        const QString display = server.getDisplayName();
        TestSupport::SmokeRun run(window_run_limit_ms);
        run.setDisplay(display);
        const QString missing = QDir(run.getWorkFolder()).filePath(screen.fileName);
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-d", missing}));
        ASSERT_TRUE(waitForLogLine(run, QStringLiteral("executing dialog template: OM-10"), 60000)) << logTail(run);
        QString box;
        QRect boxGeometry;
        for (int waited = 0; waited < 30000 && box.isEmpty(); waited += 200) {
            for (const QString& window : run.visibleWindows()) {
                const QRect geometry = geometryOf(display, window);
                // The box is the smaller of the program's windows.
                if (geometry.width() > 0 && geometry.width() < 700 && geometry.height() < 500) {
                    box = window;
                    boxGeometry = geometry;
                }
            }
            if (box.isEmpty())
                QThread::msleep(200);
        }
        ASSERT_FALSE(box.isEmpty()) << "no message box" << logTail(run);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen.size).contains(boxGeometry)) << "the box is on the screen";
        // The text below the box's first line, right of its picture: the cause, many lines of it.
        const auto causeRows = [](const QImage& shown) { return inkRows(shown, 100, shown.width() - 10); };
        const QImage picture = run.photographUntil(
            box, photoPath(QStringLiteral("LongNameBox") + screen.name),
            [&causeRows](const QImage& shown) { return causeRows(shown).size() > 30u; }, 30000);
        ASSERT_FALSE(picture.isNull());

        // Another program copies while the box shows: its text stays as it is, U+200B included.
        const QString theirs = QStringLiteral("another program's \u200Btext");
        ASSERT_FALSE(runXTool(display, QStringLiteral("xclip"),
                              {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                              theirs.toUtf8())
                         .isNull());
        QThread::msleep(1000);
        EXPECT_EQ(theirs.toStdString(), selectionOf(display, "clipboard").toStdString());

        const std::vector<int> rows = causeRows(picture);
        ASSERT_GT(rows.size(), 30u);
        const int causeRow = rows[rows.size() / 2];
        ASSERT_TRUE(tripleClick(display, box, QPoint(110, causeRow)));
        const QString cause = QStringLiteral("The file %1 does not exist.").arg(missing);
        QString selected;
        for (int waited = 0; waited < 5000 && selected != cause; waited += 200) {
            selected = selectionOf(display, "primary");
            QThread::msleep(200);
        }
        EXPECT_EQ(cause.toStdString(), selected.toStdString()) << "the mouse's selection";
        ASSERT_TRUE(run.pressKeys(box, QStringLiteral("ctrl+c")));
        QString copied;
        for (int waited = 0; waited < 5000 && copied != cause; waited += 200) {
            copied = selectionOf(display, "clipboard");
            QThread::msleep(200);
        }
        EXPECT_EQ(cause.toStdString(), copied.toStdString()) << "the copy";
        EXPECT_FALSE(copied.contains(QChar(0x200B)));
    }
}

namespace {

// The notice's colour over the page.
bool isNoticeColour(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0xf6) < 14 && std::abs(qGreen(pixel) - 0xe5) < 14 &&
           std::abs(qBlue(pixel) - 0xdf) < 14;
}

// The first and last rows of the notice's band: those whose both ends show its colour; -1 where none does.
std::pair<int, int> noticeBandOf(const QImage& picture)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        if (isNoticeColour(picture.pixel(2, y)) && isNoticeColour(picture.pixel(picture.width() - 3, y))) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return std::make_pair(top, bottom);
}

// A planning whose whole path is as long as given, with its own journal beside it, as a colleague finds them in a
// shared folder (the sticky bit keeps others' files): the planning the colleague's, the journal root's, which the
// colleague's program may not remove. Returns the planning's path; empty, with a failure added, where it cannot.
QString plantJournalThatStays(TestSupport::SmokeRun& run, int length)
{
    // Folder and name each within a file name's 255 bytes, the whole with its journal's within SQLite's 512.
    const QString folder =
        QDir(run.getWorkFolder()).filePath(length > 300 ? QStringLiteral("f").repeated(240) : QStringLiteral("shared"));
    const int nameLength = length - static_cast<int>(folder.size()) - 1;
    if (nameLength < 10 || nameLength > 255 || !QDir().mkpath(folder)) {
        ADD_FAILURE() << "no planning of " << length << " characters in " << folder.toStdString();
        return QString();
    }
    const QString planning =
        QDir(folder).filePath(QStringLiteral("n").repeated(nameLength - 9) + QStringLiteral(".vantorel"));
    const QString journal = planning + QStringLiteral("-journal");
    const QString sample = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
    const TestSupport::InterruptedWrite own = TestSupport::interruptWrite(sample.toStdString());
    QFile::remove(sample);
    for (const auto& file : {std::make_pair(planning, &own.database), std::make_pair(journal, &own.journal)}) {
        QFile out(file.first);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second->data(), qint64(file.second->size())) < 0) {
            ADD_FAILURE() << "cannot write " << file.first.toStdString();
            return QString();
        }
    }
    TestSupport::setModeOf(planning.toStdString(), 0644);
    TestSupport::setModeOf(journal.toStdString(), 0644);
    if (!TestSupport::giveToAnotherUser(planning.toStdString())) {
        ADD_FAILURE() << "cannot give the planning to a colleague";
        return QString();
    }
    TestSupport::setModeOf(run.getWorkFolder().toStdString(), 01777);
    TestSupport::setModeOf(folder.toStdString(), 01777);
    return planning;
}

// The left column of the notice's scroll bar, -1 where none shows: the first column between its text and its hide
// button that is light grey down most of the band's rows, where the text has the notice's colour behind it.
int noticeScrollBarLeft(const QImage& picture, const std::pair<int, int>& band)
{
    const int rows = band.second - band.first + 1;
    for (int x = picture.width() - 60; x < picture.width() - 24; ++x) {
        int grey = 0;
        for (int y = band.first; y <= band.second; ++y) {
            const QRgb pixel = picture.pixel(x, y);
            grey += std::abs(qRed(pixel) - qBlue(pixel)) < 4 && qGray(pixel) > 150 && qGray(pixel) < 250 ? 1 : 0;
        }
        if (rows > 0 && grey * 4 >= rows * 3)
            return x;
    }
    return -1;
}

// Whether the colleague may read the file: not where the temporary folder's parents are closed to other users.
bool colleagueReads(const QString& path)
{
    const TestSupport::ActingAsAnotherUser colleague;
    return QFileInfo(path).isReadable();
}

// Turns the wheel over the point of the window a notch at a time through the X server (button 5 down, 4 up) until
// the area of the window stands still where it shows what the test asserts of it (arrived), and returns the area as
// it shows then: null when a tool failed. Each picture is written to the PNG path. An area unchanged two seconds after
// a notch stands still; on a busy machine a paint can come later, so the turning goes on while the area has not
// arrived.
QImage turnWheelUntilStill(TestSupport::SmokeRun& run, const QString& window, const QRect& area, const QPoint& over,
                           const QImage& from, int button, const QString& pngPath,
                           const std::function<bool(const QImage& shown)>& arrived)
{
    QImage shown = from;
    for (int turn = 0; turn < 60; ++turn) {
        if (!run.click(window, over, button))
            return QImage();
        const QImage before = shown;
        shown = run.photographUntil(
                       window, pngPath, [&](const QImage& now) { return now.copy(area) != before; }, 2000)
                    .copy(area);
        if (shown == before && arrived(shown))
            break;
    }
    return shown;
}

} // namespace

// A colleague opens a planning with a long name whose own journal, root's, lies beside it in a shared folder that
// keeps others from removing it: the program recovers the planning and says at the foot of the document page that the
// journal stays. The notice takes a band of its own below the views, across the window, its text wrapped over many
// lines, and its × gives the room back. Its path near the longest the program opens, named four times, makes a text
// taller than a third of the smallest window's page: the band keeps to that third and the wheel over it scrolls the
// text to its end and back; in the large window it shows whole and the wheel moves nothing.
TEST(WindowRun, TheNoticeOfAJournalThatStaysTakesABandOfItsOwnBelowTheViews)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as a colleague";
    const TestSupport::PrivateXServer server(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    const QString display = server.getDisplayName();
    TestSupport::SmokeRun run(window_run_limit_ms);
    run.setDisplay(display);
    run.runAs(TestSupport::anotherUserId(), TestSupport::anotherGroupId());
    const QString planning = plantJournalThatStays(run, 490);
    ASSERT_EQ(planning.size(), 490);
    const QString journal = planning + QStringLiteral("-journal");
    if (!colleagueReads(planning))
        GTEST_SKIP() << "the temporary folder's parents are closed to other users";
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-d", planning}));
    const QString window = run.waitForWindow(QStringLiteral("VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString() << logTail(run);
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("the planning opened with a notice"), 60000)) << logTail(run);
    EXPECT_TRUE(QFileInfo::exists(journal)) << "the journal stays, root's";

    const struct
    {
        const char* name;
        QSize size;
        bool scrolls;
    } sizes[] = {{"Small", {1200, 600}, true}, {"Large", {1800, 1000}, false}};
    std::pair<int, int> band;
    QImage picture;
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        ASSERT_FALSE(runXTool(display, QStringLiteral("xdotool"),
                              {QStringLiteral("windowsize"), window, QString::number(size.size.width()),
                               QString::number(size.size.height())})
                         .isNull())
            << run.getOutput().toStdString() << logTail(run);
        // The program lays the page out and paints it anew some time after the window took its size; the band takes
        // its new limit from the page's new height in a later round, so a paint between them shows it too tall.
        const auto noticeLaidOut = [&](const QImage& shown) {
            const std::pair<int, int> rows = noticeBandOf(shown);
            const int height = rows.second - rows.first + 1;
            return shown.size() == size.size && rows.first > shown.height() / 2 && rows.second >= shown.height() - 3 &&
                   height <= shown.height() / 3 &&
                   inkRows(shown.copy(0, rows.first, shown.width() - 40, height), 0, shown.width() - 40).size() >= 40u;
        };
        picture =
            run.photographUntil(window, photoPath(QStringLiteral("JournalNotice") + size.name), noticeLaidOut, 30000);
        band = noticeBandOf(picture);
        ASSERT_EQ(size.size, picture.size());
        ASSERT_GE(band.first, 0) << "no notice shows";
        EXPECT_GE(band.second, picture.height() - 3) << "the notice takes the foot of the window, above its frame";
        EXPECT_GT(band.first, picture.height() / 2) << "below the views";
        // Its text runs over several lines, each inside the window.
        const QRect text(0, band.first, picture.width() - 40, band.second - band.first + 1);
        EXPECT_GE(inkRows(picture.copy(text), 0, text.width()).size(), 40u);
        EXPECT_LE(text.height(), picture.height() / 3) << "within a third of the page, which is less than the window";

        // The wheel over the text, a notch at a time through the X server, until the text stands still: down to its
        // end and up to its start.
        const auto textOf = [&text](const QImage& shown) { return shown.copy(text); };
        const QImage first = textOf(picture);
        const auto turnUntilStill = [&](const QImage& from, int button, const QString& name,
                                        const std::function<bool(const QImage& shown)>& arrived) {
            return turnWheelUntilStill(run, window, text, text.center(), from, button,
                                       photoPath(QStringLiteral("JournalNotice") + size.name + name), arrived);
        };
        if (!size.scrolls) {
            const QImage turned = turnUntilStill(first, 5, QStringLiteral("End"), [](const QImage&) { return true; });
            ASSERT_FALSE(turned.isNull());
            EXPECT_TRUE(turned == first) << "a text that fits does not move";
            continue;
        }
        const QImage atEnd =
            turnUntilStill(first, 5, QStringLiteral("End"), [&first](const QImage& shown) { return shown != first; });
        ASSERT_FALSE(atEnd.isNull());
        EXPECT_FALSE(atEnd == first) << "the text scrolls within the band";
        EXPECT_TRUE(turnUntilStill(atEnd, 4, QStringLiteral("Start"),
                                   [&first](const QImage& shown) { return shown == first; }) == first)
            << "back at the first line";
    }

    // Its ×, at the band's right end: the views take the room again.
    ASSERT_TRUE(run.click(window, QPoint(picture.width() - 14, (band.first + band.second) / 2)));
    picture = run.photographUntil(
        window, photoPath(QStringLiteral("JournalNoticeHidden")),
        [](const QImage& shown) { return noticeBandOf(shown).first < 0; }, 30000);
    EXPECT_LT(noticeBandOf(picture).first, 0) << "the notice is gone";
}

// A colleague opens a planning whose journal stays beside it, in the window's opening size (1200 x 719): from its first
// layout the notice shows every line, or shows its scroll bar and the wheel brings in the rest. The paths' lengths
// give texts, in English and in German, whose last line a bar's width would wrap; the longest gives a text taller
// than the third of the page that the band may take.
TEST(WindowRun, FromItsFirstLayoutTheNoticeShowsEveryLineOrItsScrollBar)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as a colleague";
    const TestSupport::PrivateXServer server(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    const QSize openingSize(1200, 719);
    const struct
    {
        const char* language;
        const char* catalogue;
        int length;
        bool scrolls;
    } cases[] = {{"English", "", 60, false},         {"English", "", 106, false},
                 {"English", "", 141, false},        {"English", "", 200, false},
                 {"English", "", 490, true},         {"German", "de-de.qm", 60, false},
                 {"German", "de-de.qm", 95, false},  {"German", "de-de.qm", 122, false},
                 {"German", "de-de.qm", 200, false}, {"German", "de-de.qm", 490, true}};
    for (const auto& c : cases) {
        const QString name = QStringLiteral("FirstNotice%1%2").arg(QLatin1String(c.language)).arg(c.length);
        SCOPED_TRACE(name.toStdString());
        TestSupport::SmokeRun run(window_run_limit_ms);
        run.setDisplay(server.getDisplayName());
        run.runAs(TestSupport::anotherUserId(), TestSupport::anotherGroupId());
        const QString planning = plantJournalThatStays(run, c.length);
        ASSERT_EQ(planning.size(), c.length);
        if (!colleagueReads(planning))
            GTEST_SKIP() << "the temporary folder's parents are closed to other users";
        if (*c.catalogue) {
            const QString settings = run.getConfigFolder() + QStringLiteral("/Vantorel/VANTOREL Editor.ini");
            QSettings(settings, QSettings::IniFormat)
                .setValue(QStringLiteral("Core/Translation"), QLatin1String(c.catalogue));
            // The colleague's own, as the program wants its folders.
            for (const QString& path : {QFileInfo(settings).absolutePath(), settings})
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), TestSupport::anotherUserId(),
                                  TestSupport::anotherGroupId()),
                          0);
        }
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-d", planning}));
        const QString window = run.waitForWindow(QStringLiteral("VANTOREL Editor$"));
        ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString() << logTail(run);
        ASSERT_TRUE(waitForLogLine(run, QStringLiteral("the planning opened with a notice"), 60000)) << logTail(run);

        const QImage picture = run.photographUntil(
            window, photoPath(name),
            [&](const QImage& shown) {
                const std::pair<int, int> band = noticeBandOf(shown);
                return shown.size() == openingSize && band.first > shown.height() / 2 &&
                       band.second >= shown.height() - 3 &&
                       inkRows(shown.copy(0, band.first, shown.width() - 40, band.second - band.first + 1), 0,
                               shown.width() - 40)
                               .size() >= 20u &&
                       (noticeScrollBarLeft(shown, band) >= 0) == c.scrolls;
            },
            30000);
        ASSERT_EQ(picture.size(), openingSize);
        const std::pair<int, int> band = noticeBandOf(picture);
        ASSERT_GE(band.first, 0) << "no notice shows";
        const int barLeft = noticeScrollBarLeft(picture, band);
        EXPECT_EQ(barLeft >= 0, c.scrolls) << "the bar shows where the text is taller than the band";

        // The wheel over the text, down until it stands still.
        const QRect text(0, band.first, picture.width() - 40, band.second - band.first + 1);
        const QImage first = picture.copy(text);
        const QImage atEnd =
            turnWheelUntilStill(run, window, text, text.center(), first, 5, photoPath(name + QStringLiteral("End")),
                                [&](const QImage& shown) { return !c.scrolls || shown != first; });
        ASSERT_FALSE(atEnd.isNull());
        if (!c.scrolls) {
            EXPECT_TRUE(atEnd == picture.copy(text)) << "every line shows: the wheel brings in none";
            continue;
        }
        EXPECT_FALSE(atEnd == picture.copy(text)) << "the wheel brings in the rest, to the last sentence";
        // Beside the bar, not under it: no line runs into the column left of it.
        ASSERT_GT(barLeft, 0);
        for (const QImage& shown : {picture.copy(text), atEnd})
            EXPECT_TRUE(inkRows(shown, barLeft - 1, barLeft).empty()) << "a line runs under the bar";
    }
}

namespace {

// Without arguments the program opens the sample installed beside it in the sample editor.
TEST(WindowRun, OutOfTheBoxTheSampleOpensInTheSampleEditor)
{
    const QString installed =
        QFileInfo(QStringLiteral(EDITORAPP_PROGRAM)).absolutePath() + QStringLiteral("/SamplePlanning.vantorel");
    if (!QFileInfo::exists(installed))
        GTEST_SKIP() << "this tree holds no default sample (sanitizer, Release and CI trees leave it out)";
    const QDir folder = QFileInfo(installed).absoluteDir();
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray digest = TestSupport::SmokeRun::digestOf(installed);

    TestSupport::SmokeRun run(window_run_limit_ms);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {}));
    const QString window = run.waitForWindow(QStringLiteral("^DEMO SamplePlanning - VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString() << runLogOf(run).toStdString();
    const QString message = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(message.isEmpty());
    ASSERT_TRUE(answerWithReturn(run, message)) << logTail(run);
    const QImage picture = photographWhenDrawn(run, window, QStringLiteral("OutOfTheBox"), 30000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(showsThePlanning(picture)) << "the views show the jaw and the scan";
    closeAndCheck(run, window);
    EXPECT_EQ(TestSupport::SmokeRun::digestOf(installed), digest);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries) << "nothing new beside it";
}

// A read-only link reloads the running program into the Viewer.
TEST(WindowRun, ReadOnlyLinkReloadsIntoTheViewer)
{
    TestSupport::SmokeRun run(window_run_limit_ms);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"--link", "myvantorel://orders/A1B2C3?isreadonly"}));
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("Viewer: creating flavour."), 60000)) << runLogOf(run).toStdString();
    const QString log = runLogOf(run);
    EXPECT_TRUE(log.contains(QStringLiteral("Editor: creating flavour.")));
    const QString window = run.waitForWindow(QStringLiteral("VANTOREL Editor"));
    ASSERT_FALSE(window.isEmpty());
    closeAndCheck(run, window);
}

// The loopback service on a thread of its own: the smoke run's waits hold the test's thread while the program
// talks to the service.
class ServiceThread
{
public:
    ServiceThread()
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        onThread([this] { m_service = std::make_unique<TestSupport::LoopbackService>(20000, 600000); });
    }
    ~ServiceThread()
    {
        onThread([this] { m_service.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    // Runs the function with the service on the service's thread and returns once it has run.
    void call(const std::function<void(TestSupport::LoopbackService&)>& function)
    {
        onThread([this, &function] { function(*m_service); });
    }

private:
    // Runs the function on the service's thread and waits for its promise: the invokator tells the thread sanitizer
    // of its queued hand-over, while the end of Qt's blocking connection would be invisible to it.
    void onThread(const std::function<void()>& function)
    {
        std::promise<void> done;
        Core::Invokator::invokeInThreadOf(&m_context, [&function, &done] {
            function();
            done.set_value();
        });
        done.get_future().wait();
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestSupport::LoopbackService> m_service;
};

// Writes the run's settings file as the settings service writes it, with every online service the loopback one, and
// returns its path. Runs on the service's thread.
QString pointTheProgramAtTheService(const TestSupport::SmokeRun& run, TestSupport::LoopbackService& loopback)
{
    const TestSupport::ServiceSettings settings(loopback);
    const QString file = run.getConfigFolder() + QStringLiteral("/Vantorel/VANTOREL Editor.ini");
    QDir().mkpath(QFileInfo(file).absolutePath());
    EXPECT_TRUE(QFile::copy(settings.getFilePath(), file));
    return file;
}

// The service's order 42, whose planning P-42 holds the given bytes.
void offerOrder42(TestSupport::LoopbackService& loopback, const QByteArray& planning)
{
    TestSupport::LoopbackService::Order order;
    order.planningId = QStringLiteral("P-42");
    loopback.setOrder(QStringLiteral("42"), order);
    loopback.setBlob(order.planningId, planning);
}

// Where a widget of the start page lies in a main window of that size, as the shell's form lays it out for a
// signed-in user (with a recent order when the mode says so).
QRect startPageWidgetArea(const QSize& windowSize, int mode,
                          const std::function<const QWidget*(ShellUi::MainWindow&)>& widgetOf)
{
    ShellUi::MainWindow window;
    // The form shows itself; its layout needs no screen.
    window.hide();
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setStartPageMode(mode);
    if (mode == ShellUi::MainWindow::CommonAndRecent)
        window.setStartPageRecentOrder(QStringLiteral("42"), false);
    window.resize(windowSize);
    window.show();
    // Each layout asks its parent's anew once it has settled: until the widget stays where it is.
    const QWidget* widget = widgetOf(window);
    QRect area;
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        const QRect now(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (now == area)
            break;
        area = now;
    }
    return area;
}

// The start page's recent-order button. It takes no keyboard focus: a person clicks it.
QRect recentOrderButtonArea(const QSize& windowSize)
{
    return startPageWidgetArea(windowSize, ShellUi::MainWindow::CommonAndRecent,
                               [](ShellUi::MainWindow& window) { return window.getOpenRecentButton(); });
}

// The recent order of the start page reloads the program into the Editor, which opens the order's planning. A user
// signs in and opens an order of the (loopback) service in the Viewer; a second start hands the running program a
// flavour without an order, whose start page then offers the order; a click on it.
TEST(WindowRun, RecentOrderReloadsIntoTheEditor)
{
    using namespace TestSupport::ServiceDefaults;
    QFile sample(QStringLiteral(SAMPLE_PLANNING_SMALL));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray planning = sample.readAll();
    TestSupport::SmokeRun run(240000);
    ServiceThread service;
    service.call([&](TestSupport::LoopbackService& loopback) {
        offerOrder42(loopback, planning);
        pointTheProgramAtTheService(run, loopback);
    });

    ASSERT_TRUE(
        run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Viewer", "-u", Username, "-p", Password, "-o", "42"}));
    const QString orderTitle = QStringLiteral("^Order 42 - Approval required - VANTOREL Editor$");
    const QString viewer = run.waitForWindow(orderTitle);
    ASSERT_FALSE(viewer.isEmpty()) << run.getOutput().toStdString() << logTail(run);
    // The progress page shows until the planning is ready; the document page comes after it.
    const QString documentPageShown = QStringLiteral("MainWindow: switching to document_page_widget");
    ASSERT_TRUE(waitForLogCount(run, documentPageShown, 1, 60000)) << logTail(run);
    const QImage inViewer = photographWhenDrawn(run, viewer, QStringLiteral("RecentOrderInTheViewer"), 30000);
    ASSERT_FALSE(inViewer.isNull());
    EXPECT_TRUE(showsThePlanning(inViewer)) << "the viewer shows the order's planning";
    const QRect button = recentOrderButtonArea(inViewer.size());

    // Another start of the program with a flavour only: the running one reloads and shows its start page.
    TestSupport::SmokeRun second(window_run_limit_ms);
    second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), run.getRuntimeFolder());
    ASSERT_TRUE(second.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Viewer"}));
    EXPECT_EQ(second.waitForExit().exitCode, 0) << second.getOutput().toStdString();
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("MainWindow: set start page mode to: 2"), 60000)) << logTail(run);
    const QString startPage = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(startPage.isEmpty()) << logTail(run);
    const QImage offer = run.photographUntil(
        startPage, photoPath(QStringLiteral("RecentOrderOnTheStartPage")),
        [&button](const QImage& picture) {
            return TestSupport::SmokeRun::countColours(picture.copy(button), 16) >= 16;
        },
        30000);
    ASSERT_FALSE(offer.isNull());
    ASSERT_GE(TestSupport::SmokeRun::countColours(offer.copy(button), 16), 16) << "the recent-order button shows";
    EXPECT_FALSE(runLogOf(run).contains(QStringLiteral("Editor: creating flavour."))) << "no editor before the click";

    // A person clicks again when nothing happened; a click during the reload is dropped.
    bool clicked = false;
    for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
        ASSERT_TRUE(run.click(startPage, button.center()));
        clicked = waitForLogLine(run, QStringLiteral("MainController: opening recent order."), 10000);
    }
    ASSERT_TRUE(clicked) << logTail(run);
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("FlavourLoader: flavour Editor loaded."), 60000)) << logTail(run);
    EXPECT_TRUE(runLogOf(run).contains(QStringLiteral("Editor: creating flavour.")));
    const QString editor = run.waitForWindow(orderTitle);
    ASSERT_FALSE(editor.isEmpty()) << logTail(run);
    ASSERT_TRUE(waitForLogCount(run, documentPageShown, 2, 60000)) << logTail(run);
    const QImage inEditor = photographWhenDrawn(run, editor, QStringLiteral("RecentOrderInTheEditor"), 30000);
    ASSERT_FALSE(inEditor.isNull());
    EXPECT_TRUE(showsThePlanning(inEditor)) << "the editor shows the order's planning";
    service.call([](TestSupport::LoopbackService& loopback) {
        EXPECT_EQ(loopback.getCount(QStringLiteral("/Api/Blob/P-42")), 1) << "the editor took the cached planning";
    });
    EXPECT_FALSE(runLogOf(run).contains(QString::fromUtf8(Password)));
    closeAndCheck(run, editor);
}

// The process's command line as every local user reads it (/proc/<pid>/cmdline): its bytes; empty once the
// process is gone.
QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes after the program path.
QByteArray argumentsOf(const QByteArray& commandLine)
{
    return commandLine.mid(commandLine.indexOf('\0') + 1);
}

// The running processes of the built program with this runtime folder, but for one.
QList<qint64> programProcesses(const QString& runtimeFolder, qint64 except)
{
    const QString program = QFileInfo(QStringLiteral(EDITORAPP_PROGRAM)).canonicalFilePath();
    const QByteArray variable = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeFolder);
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == except)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != program)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(variable))
            found.append(pid);
    }
    return found;
}

// The process's open descriptors beyond the standard streams, as what each names ("pipe:[123]", a file's path).
QStringList descriptorsOf(const QString& pid)
{
    QStringList targets;
    const QDir folder(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char target[4096];
        const ssize_t size = ::readlink(QFile::encodeName(folder.filePath(entry)).constData(), target, sizeof target);
        if (entry.toInt() > 2 && size > 0)
            targets.append(QFile::decodeName(QByteArray(target, static_cast<int>(size))));
    }
    return targets;
}

// Ends a process this test started indirectly (a restarted program), if it still runs when the test leaves.
class KillAtEnd
{
public:
    ~KillAtEnd()
    {
        if (pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    qint64 pid = 0;
};

// Whether the service issued tokens (each to a correct password) at least count times.
bool waitForTokens(ServiceThread& service, int count, int timeMs)
{
    for (int waited = 0; waited < timeMs; waited += 200) {
        int issued = 0;
        service.call([&issued](TestSupport::LoopbackService& loopback) { issued = loopback.getIssuedTokens().size(); });
        if (issued >= count)
            return true;
        QThread::msleep(200);
    }
    return false;
}

// The password given on the command line is not in the command line that other users read, neither in the first
// process nor in the one that a restart (a change of language) starts, and both signed in with it.
TEST(WindowRun, ThePasswordLeavesTheCommandLineAndARestartSignsInWithoutPuttingItBack)
{
    using namespace TestSupport::ServiceDefaults;
    TestSupport::SmokeRun run(240000);
    ServiceThread service;
    service.call([&](TestSupport::LoopbackService& loopback) { pointTheProgramAtTheService(run, loopback); });
    const QString password = QString::fromUtf8(Password);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-u", Username, "-p", Password}));
    ASSERT_TRUE(waitForTokens(service, 1, 60000)) << "signed in with the password" << logTail(run);
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("FlavourLoader: flavour Editor loaded."), 60000)) << logTail(run);
    // The password's bytes are zeros now; a restarted program has an empty token in its place.
    const QByteArray signIn = QByteArray("-f\0Editor\0-u\0", 13) + Username + QByteArray("\0-p\0", 4);
    const QByteArray first = commandLineOf(run.processId());
    EXPECT_EQ(argumentsOf(first), QByteArray(signIn.size() + static_cast<int>(qstrlen(Password)) + 1, '\0'));
    EXPECT_FALSE(first.contains(Password));

    const QString window = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << logTail(run);
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("MainWindow: set start page mode to: 1"), 60000)) << logTail(run);
    const QImage startPage = run.photograph(window, photoPath(QStringLiteral("SignedInFromTheCommandLine")));
    ASSERT_FALSE(startPage.isNull());
    const QRect account =
        startPageWidgetArea(startPage.size(), ShellUi::MainWindow::Common,
                            [](ShellUi::MainWindow& form) -> const QWidget* { return form.getAccountWidget(); });
    // The account button's menu: its first entry is the language menu, whose second entry is another language; its
    // restart question is answered with the default button. Keys go to a menu once it shows.
    QStringList shown = run.visibleWindows() << window;
    ASSERT_TRUE(run.click(window, account.center()));
    const QString menu = run.waitForNewWindow(shown, 30000);
    ASSERT_FALSE(menu.isEmpty()) << "the account menu shows" << logTail(run);
    shown << run.visibleWindows() << menu;
    ASSERT_TRUE(run.pressKeys(QString(), QStringLiteral("Down")));
    ASSERT_TRUE(run.pressKeys(QString(), QStringLiteral("Right")));
    const QString languages = run.waitForNewWindow(shown, 30000);
    ASSERT_FALSE(languages.isEmpty()) << "the language menu shows" << logTail(run);
    shown << run.visibleWindows() << languages;
    ASSERT_TRUE(run.pressKeys(QString(), QStringLiteral("Down")));
    ASSERT_TRUE(run.pressKeys(QString(), QStringLiteral("Return")));
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("executing dialog template: TM-1"), 10000)) << logTail(run);
    const QString question = run.waitForNewWindow(shown, 30000);
    ASSERT_FALSE(question.isEmpty()) << "the restart question shows" << logTail(run);
    const QStringList before = descriptorsOf(QString::number(run.processId()));
    ASSERT_TRUE(run.pressKeys(question, QStringLiteral("Return")));
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("MainController: restarting the application."), 10000))
        << logTail(run);
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    EXPECT_FALSE(exit.killed);
    EXPECT_EQ(exit.exitCode, 0);
    EXPECT_TRUE(runLogOf(run).contains(
        QStringLiteral("MainController: Launching new application instance with arguments: -f Editor -u %1 -p ***")
            .arg(QString::fromUtf8(Username))));

    KillAtEnd restarted;
    for (int waited = 0; waited < 30000 && restarted.pid == 0; waited += 200) {
        const QList<qint64> processes = programProcesses(run.getRuntimeFolder(), run.processId());
        if (!processes.isEmpty())
            restarted.pid = processes.first();
        else
            QThread::msleep(200);
    }
    ASSERT_NE(restarted.pid, 0) << "the restart started the program again" << logTail(run);
    ASSERT_TRUE(waitForTokens(service, 2, 60000))
        << "the restarted program signed in with the password" << logTail(run);
    const QByteArray second = commandLineOf(restarted.pid);
    EXPECT_EQ(argumentsOf(second), QByteArray(signIn.size() + 1, '\0')) << "never on the command line";
    EXPECT_FALSE(second.contains(Password));
    // Nothing of the old process but what it was handed itself (the standard streams, and what the environment that
    // runs the tests leaves open to the processes it starts): neither what it held before the restart (its log) nor
    // the hand-over pipe, which it made only for the restart and which the restarted program read and closed. The
    // program opens no pipe of its own, so any pipe that the environment did not hand over counts.
    const QStringList handed = descriptorsOf(QStringLiteral("self"));
    QStringList inherited;
    for (const QString& target : descriptorsOf(QString::number(restarted.pid))) {
        const bool fromTheOld = before.contains(target) || target.startsWith(QStringLiteral("pipe:"));
        if (fromTheOld && !handed.contains(target) && !target.startsWith(QStringLiteral("anon_inode:")))
            inherited.append(target);
    }
    EXPECT_EQ(inherited, QStringList()) << "before: " << before.join(' ').toStdString() << "\nafter: "
                                        << descriptorsOf(QString::number(restarted.pid)).join(' ').toStdString();
    EXPECT_FALSE(runLogOf(run).contains(QStringLiteral("ProcessArguments:"))) << "the hand-over was taken";
    EXPECT_FALSE(runLogOf(run).contains(password));

    const QString again = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(again.isEmpty()) << logTail(run);
    ASSERT_TRUE(run.pressKeys(again, QStringLiteral("ctrl+q")));
    for (int waited = 0; waited < 30000 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(restarted.pid));
         waited += 200)
        QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(restarted.pid))) << "the restarted program ended";
}

// What a run writes into the user's folders tells of patients and their orders: under the usual umask every folder
// and file that the program makes there is the user's alone. A user signs in and opens an order, which the orders
// cache keeps; the log, the usage trace's queue and the implant library's cache are written as in any run.
TEST(WindowRun, EverythingARunWritesIsTheUsersAlone)
{
    using namespace TestSupport::ServiceDefaults;
    const TestSupport::ScopedUmask umask(022);
    QFile sample(QStringLiteral(SAMPLE_PLANNING_SMALL));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray planning = sample.readAll();
    TestSupport::SmokeRun run(240000);
    ServiceThread service;
    QString settingsFile;
    service.call([&](TestSupport::LoopbackService& loopback) {
        offerOrder42(loopback, planning);
        settingsFile = pointTheProgramAtTheService(run, loopback);
    });
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("UsageTrace/IsLoggingEnabled"), true);
    }

    ASSERT_TRUE(
        run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor", "-u", Username, "-p", Password, "-o", "42"}));
    const QString window = run.waitForWindow(QStringLiteral("^Order 42 - Approval required - VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString() << logTail(run);
    ASSERT_TRUE(waitForLogCount(run, QStringLiteral("MainWindow: switching to document_page_widget"), 1, 60000))
        << logTail(run);
    closeAndCheck(run, window);

    const QString program = QStringLiteral("/Vantorel/VANTOREL Editor");
    const QDir data(run.getDataFolder() + program);
    const QDir cache(run.getCacheFolder() + program);
    EXPECT_FALSE(QDir(data.filePath(QStringLiteral("Logs"))).entryList({QStringLiteral("*.log")}).isEmpty());
    const QStringList users =
        QDir(data.filePath(QStringLiteral("Orders"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(users.size(), 1);
    const QDir orders(data.filePath(QStringLiteral("Orders/") + users.front()));
    for (const char* name : {"42.dat", "42.dat.bak", "Orders.dat"})
        EXPECT_TRUE(orders.exists(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(cache.exists(QStringLiteral("UxLogs/UsageEvents.json")));
    EXPECT_TRUE(cache.exists(QStringLiteral("Implants")));
    for (const QString& folder : {run.getDataFolder(), run.getCacheFolder()}) {
        const std::filesystem::path own = QFile::encodeName(folder + QStringLiteral("/Vantorel")).toStdString();
        std::string modes;
        for (const std::string& line : TestSupport::listModes(own))
            modes += line + '\n';
        EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(own)) << modes;
    }
    EXPECT_EQ(0600, TestSupport::modeOf(QFile::encodeName(settingsFile).toStdString()));
}

// Renames the planning's implants as the function says: their documents are read from the head revision and stored
// again, by the project's own writer, as a new head revision.
void renameImplants(const QString& path, const std::function<std::string(const std::string&)>& rename)
{
    auto store = std::make_shared<vek::SQLite3FragmentStore>(
        QFile::encodeName(path).toStdString(), QFile::encodeName(QFileInfo(path).absolutePath() + "/").toStdString(),
        vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey()),
        vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    TestSupport::ProjectFileWriter writer(store);
    writer.index() = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store)).GetHead().GetIndex();
    const auto read = [&](const std::string& name, const std::string& root, auto& o_object) {
        vek::ZlibStreamWrapper::InputStream content =
            vek::ZlibStreamWrapper::Decompress(std::make_unique<vek::FragmentInputStream>(
                store->GetFragmentById(writer.index().GetFragmentIdByName(name)).GetInputStream()));
        vantorel::io::Deserializer reader(content, root, vantorel::GetProjectSchemaVersion());
        Process(reader, o_object); // found through the reader's namespace
    };
    vantorel::Case caseData;
    read(vantorel::Case::GetInternalName(), vantorel::Case::GetInternalName(), caseData);
    vantorel::Planning planning;
    read(caseData.PlanningId.GetValue(), vantorel::Planning::GetInternalName(), planning);
    for (const vantorel::ObjectReference& reference : planning.ObjectReferences) {
        if (reference.Type != vantorel::Implant::GetInternalName())
            continue;
        vantorel::Implant implant;
        read(reference.Id.GetValue(), vantorel::Implant::GetInternalName(), implant);
        implant.Displayable.Name = rename(implant.Displayable.Name);
        writer.addObject(implant);
    }
    writer.commit();
}

// Whether another program has the FIFO open for reading: a writer that does not wait opens it only then. The writer
// closes at once, so that such a reader reads to the end and goes on.
bool fifoHasAReader(const QString& fifo)
{
    const int descriptor = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

// The text of a picture of a tooltip: its dark pixels' bounding box inside the frame, with the frame's rows and columns
// left out. Null where it shows no text.
QImage tooltipText(const QImage& picture)
{
    const QRect inside = picture.rect().adjusted(3, 3, -3, -3);
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.isEmpty() ? QImage() : picture.copy(ink).convertToFormat(QImage::Format_RGB32);
}

// The text drawn as a plain tooltip draws it, by a label of this process with the tooltip's font and colours: the test
// display is an Xvfb of the program's own screen size, so both draw the default font alike.
QImage plainTooltipText(const QString& text)
{
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setFont(QToolTip::font());
    label.setPalette(QToolTip::palette());
    label.setForegroundRole(QPalette::ToolTipText);
    label.setBackgroundRole(QPalette::ToolTipBase);
    label.setAutoFillBackground(true);
    // Room around the text, where the tooltip has its frame.
    label.setMargin(8);
    label.setText(text);
    label.resize(label.sizeHint());
    return tooltipText(label.grab().toImage());
}

// Whether a picture holds a pixel of the colour.
bool holdsColour(const QImage& picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < 24 && std::abs(qGreen(pixel) - qGreen(colour)) < 24 &&
                std::abs(qBlue(pixel) - qBlue(colour)) < 24)
                return true;
        }
    }
    return false;
}

// An implant whose name holds markup: a tag, an entity, runs of spaces, a picture of a colour of its own and a FIFO
// named as pictures. Hidden from the side panel, it names itself in the Undo button's tooltip; resting the pointer on
// the button shows that tooltip with the name as it is written, drawn as a plain tooltip draws the text, and the
// program neither draws the picture nor opens the FIFO to read it (which would hold it until a writer came).
TEST(WindowRun, TheUndoTooltipShowsAnImplantsNameAsWrittenAndLoadsNoPicture)
{
    const TestSupport::PrivateXServer server(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24")});
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    const QString display = server.getDisplayName();
    TestSupport::SmokeRun run(window_run_limit_ms);
    run.setDisplay(display);
    const QString copy = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
    ASSERT_FALSE(copy.isEmpty());
    // Named relative to the program's folder, the work folder, where it starts.
    const QRgb unique = qRgb(0x12, 0xf3, 0x4b);
    QImage colour(24, 24, QImage::Format_RGB32);
    colour.fill(unique);
    ASSERT_TRUE(colour.save(run.getWorkFolder() + QStringLiteral("/picture.png")));
    const QString fifo = run.getWorkFolder() + QStringLiteral("/fifo");
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(fifo).constData(), 0600));
    const QString name = QStringLiteral("Implant 46 <b>x</b>  &amp; <img src=\"picture.png\"><img src=\"fifo\">");
    renameImplants(copy, [&name](const std::string& old) { return old == "Implant 46" ? name.toStdString() : old; });

    const QString window = startEditorOn(run, copy);
    ASSERT_FALSE(window.isEmpty());
    // The first implant's row, at the top of the side panel in the window's first size.
    const QRect implantRow(995, 162, 150, 20);
    const QImage before = photographWithRow(run, window, implantRow, QStringLiteral("MarkupNameBeforeHiding"));
    ASSERT_TRUE(rowShown(before, implantRow)) << "no implant row shows" << logTail(run);

    // Its visibility button hides it, which the undo history records under its name.
    ASSERT_TRUE(run.click(window, QPoint(1161, 171)));
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("Command: Redo hide \"%1\"").arg(name), 10000)) << logTail(run);

    // The pointer rests on Undo; a tooltip of another button may show first.
    const QImage expected = plainTooltipText(QStringLiteral("Undo hide \"%1\"").arg(name));
    ASSERT_FALSE(expected.isNull());
    QImage tooltip;
    for (int attempt = 0; attempt < 3 && tooltipText(tooltip) != expected; ++attempt) {
        ASSERT_FALSE(runXTool(display, QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"),
                               QStringLiteral("400"), QStringLiteral("sleep"), QStringLiteral("0.3"),
                               QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("344"),
                               QStringLiteral("30")})
                         .isNull());
        const QString tip = run.waitForNewWindow({window}, 10000);
        if (tip.isEmpty())
            continue;
        tooltip = run.photographUntil(
            tip, photoPath(QStringLiteral("MarkupNameInTheUndoTooltip")),
            [&expected](const QImage& picture) { return tooltipText(picture) == expected; }, 5000);
    }
    // Asked first: a program waiting for a writer shows no tooltip, and goes on once asked.
    EXPECT_FALSE(fifoHasAReader(fifo)) << "the program opened the FIFO to read it as a picture";
    ASSERT_FALSE(tooltip.isNull()) << "no tooltip showed" << logTail(run);
    expected.save(photoPath(QStringLiteral("MarkupNameAsAPlainTooltipDrawsIt")));
    EXPECT_TRUE(tooltipText(tooltip) == expected) << "the name as written, as a plain tooltip draws it";
    EXPECT_FALSE(holdsColour(tooltip, unique)) << "the picture shows";

    // Undone, the planning is as it was, and the program ends without a question.
    ASSERT_TRUE(run.click(window, QPoint(344, 30)));
    ASSERT_TRUE(waitForLogLine(run, QStringLiteral("Command: Undo hide \"%1\"").arg(name), 10000)) << logTail(run);
    closeAndCheck(run, window);
}

} // namespace
