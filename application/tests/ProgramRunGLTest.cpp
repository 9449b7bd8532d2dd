// Runs of the built program with folders of its own: exit codes, the log lines of start-up and the clean-up of
// old log files.
#include "testsupport/FileModes.h"
#include "testsupport/SmokeRun.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const int run_limit_ms = 60000;

QString logFolderOf(const TestSupport::SmokeRun& run)
{
    return run.getDataFolder() + QStringLiteral("/Vantorel/VANTOREL Editor/Logs");
}

QStringList logFilesOf(const TestSupport::SmokeRun& run)
{
    return QDir(logFolderOf(run)).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

// The program's log lines (every file of its log folder), without the time stamps.
QString logOf(const TestSupport::SmokeRun& run)
{
    QString text;
    for (const QString& name : logFilesOf(run)) {
        QFile file(QDir(logFolderOf(run)).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QString settingsFileOf(const TestSupport::SmokeRun& run)
{
    return run.getConfigFolder() + QStringLiteral("/Vantorel/VANTOREL Editor.ini");
}

// A log file whose last change lies the given number of days back.
void writeOldLog(const QString& folder, const QString& name, int days)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime);
}

const QStringList start_lines = {
    "INFO  [", "main: starting VANTOREL Editor v.2.2.0.115", "main: crash handler was installed with exit mode: 2",
    "main: deleting log files older then 2 day(s).", "main: deleting crash dump files older then 7 day(s)."};

TEST(ProgramRun, ExitCodesAndLogLinesOfStartUp)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        std::function<void(TestSupport::SmokeRun&)> prepare;
        int status;
        QStringList lines;
        QStringList absentLines;
        // Texts the program writes on its standard output or error.
        QStringList output = {};
        bool needsRoot = false;
    };
    const QStringList unknownFlavour = {"Cannot load the flavour: \"Unknown\" is not known. Known flavours: ",
                                        "ArchiveBrowser",
                                        "Configurator",
                                        "Editor",
                                        "SampleEditor",
                                        "SampleViewer",
                                        "Viewer"};
    const Case cases[] = {
        {"an unknown flavour, with a password given",
         {"-f", "Unknown", "-u", "someone", "-p", "pass-word-42"},
         {},
         1,
         start_lines + QStringList{"main: starting main loop.", "main: exiting with code 1 (0x1)."},
         {"DEBUG", "pass-word-42"},
         unknownFlavour},
        {"the configurator",
         {"-f", "Configurator"},
         {},
         0,
         start_lines + QStringList{"main: starting main loop.", "Configurator: creating flavour.",
                                   "main: exiting with code 0 (0x0)."},
         {}},
        {"no runtime folder, and the fixed instance folder of the temporary folder made first by another user",
         {"-f", "Unknown"},
         [](TestSupport::SmokeRun& run) {
             run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QString());
             const QByteArray squatted =
                 QFile::encodeName(run.getTemporaryFolder() + QStringLiteral("/vek-instances-%1").arg(getuid()));
             ASSERT_EQ(mkdir(squatted.constData(), 0700), 0);
             ASSERT_TRUE(TestSupport::giveToAnotherUser(squatted.toStdString()));
         },
         1,
         start_lines + QStringList{"main: starting main loop.", "main: exiting with code 1 (0x1)."},
         {"main: exiting with code -2"},
         unknownFlavour,
         true},
        {"a data folder where logging cannot start",
         {"-f", "Unknown"},
         [](TestSupport::SmokeRun& run) {
             QFile blocker(run.getDataFolder() + QStringLiteral("/Vantorel"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         255,
         {},
         {}},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        if (c.prepare)
            c.prepare(run);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), c.arguments));
        const TestSupport::SmokeRunExit exit = run.waitForExit();
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.status, QProcess::NormalExit);
        EXPECT_EQ(exit.exitCode, c.status) << run.getOutput().toStdString();
        const QString output = run.getOutput();
        for (const QString& text : c.output)
            EXPECT_TRUE(output.contains(text)) << text.toStdString() << "\n" << output.toStdString();
        const QString log = logOf(run);
        for (const QString& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        for (const QString& line : c.absentLines)
            EXPECT_FALSE(log.contains(line)) << line.toStdString();
        if (c.lines.isEmpty()) {
            EXPECT_EQ(logFilesOf(run), QStringList()) << log.toStdString();
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// Without any folder for the instance channel the program cannot start; it says why, on the terminal and in a
// message on the screen, before it ends.
TEST(ProgramRun, AStartWithoutAnyFolderForTheInstanceChannelSaysWhyBeforeItEnds)
{
    TestSupport::SmokeRun run(run_limit_ms);
    const QString open = run.getWorkFolder() + QStringLiteral("/open");
    QDir().mkpath(open);
    QFile::setPermissions(open, QFile::Permissions(0x7777));
    run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), open);
    // A file as the temporary folder, and in the path of the cache folder.
    QFile blocker(run.getWorkFolder() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run.setEnvironment(QStringLiteral("TMPDIR"), blocker.fileName());
    run.setEnvironment(QStringLiteral("XDG_CACHE_HOME"), blocker.fileName() + QStringLiteral("/cache"));

    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor"}));
    const QString message = run.waitForWindow(QStringLiteral("^VANTOREL Editor cannot start$"));
    ASSERT_FALSE(message.isEmpty()) << run.getOutput().toStdString();
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL"));
    const QImage picture =
        run.photograph(message, QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/NoInstanceChannel.png"));
    ASSERT_FALSE(picture.isNull());
    // The text, and the red sign of an error beside it.
    int dark = 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            dark += qGray(colour.rgb()) < 100 ? 1 : 0;
            red += colour.red() > 150 && colour.green() < 90 && colour.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 500);
    EXPECT_GT(red, 100);

    ASSERT_TRUE(run.pressKeys(message, QStringLiteral("Return")));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
    EXPECT_EQ(exit.exitCode, 254);
    EXPECT_TRUE(run.getOutput().contains(
        QStringLiteral("VANTOREL Editor cannot start: it found no folder of your own for the channel")))
        << run.getOutput().toStdString();
    const QString log = logOf(run);
    for (const QString& line : start_lines + QStringList{"main: exiting with code -2 (0xfffffffe)."})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("main: starting main loop.")));
}

TEST(ProgramRun, ConfiguratorSwitchesUsageLoggingOnAndEnds)
{
    TestSupport::SmokeRun run(run_limit_ms);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"--flavour", "Configurator"}));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();
    const QSettings settings(settingsFileOf(run), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("UsageTrace/IsLoggingEnabled")).toBool());
    EXPECT_EQ(run.getLeftovers(), QStringList());
}

TEST(ProgramRun, OldLogFilesGoAfterTheConfiguredLife)
{
    struct Case
    {
        const char* name;
        int configuredLife; // 0: none configured
        QStringList kept;
    };
    const Case cases[] = {
        {"default life of 2 days", 0, {"new.log"}},
        {"configured life of 5 days", 5, {"middle.log", "new.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        const QString logs = logFolderOf(run);
        writeOldLog(logs, QStringLiteral("old.log"), 9);
        writeOldLog(logs, QStringLiteral("middle.log"), 3);
        writeOldLog(logs, QStringLiteral("new.log"), 1);
        if (c.configuredLife > 0) {
            QSettings settings(settingsFileOf(run), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Logger/LogLifeDays"), c.configuredLife);
        }
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Unknown"}));
        ASSERT_TRUE(run.waitForExit().exited);
        QStringList remaining = logFilesOf(run);
        ASSERT_EQ(remaining.size(), c.kept.size() + 1) << remaining.join(' ').toStdString();
        for (const QString& name : c.kept)
            EXPECT_TRUE(remaining.removeOne(name)) << name.toStdString();
        EXPECT_TRUE(remaining.first().endsWith(QStringLiteral(".log"))) << "the run's own log";
        const QString days = QString::number(c.configuredLife > 0 ? c.configuredLife : 2);
        EXPECT_TRUE(logOf(run).contains("main: deleting log files older then " + days + " day(s)."));
    }
}

} // namespace
