/*
 * Exercises the logger through what it leaves behind: most tests start it on a folder of their own
 * below a temporary one and read back the log file, the file modes or the failure text, while the
 * others attach a capture to log4cplus and look at the events themselves. The logger belongs to
 * the whole process, so its level, its current file and the Qt switch carry over from one test to
 * the next. A test therefore sets up what it depends on by calling start(), creating a capture or
 * setting the switch. Cases that need files of a second user run only as root and are otherwise
 * reported as skipped.
 */
#include "Logger/Logger.h"
#include "Logger/Log.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Returns the raw bytes, so expected texts are compared as UTF-8. A file that cannot be opened
// gives an empty string, not a failure of its own.
std::string readAll(const QString& i_path)
{
    std::ifstream in(QFile::encodeName(i_path).toStdString());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives an empty string for no log file and also for two or more, so a caller's check for an empty
// name also catches a start that made one file too many.
QString onlyLogFile(const QString& i_directory)
{
    const QStringList files = QDir(i_directory).entryList({QStringLiteral("*.log")}, QDir::Files);
    return files.size() == 1 ? QDir(i_directory).absoluteFilePath(files.front()) : QString();
}

// Creates or truncates the file, then sets its change time back: 3 means now minus three days. The
// file is opened first because setFileTime works on an open file. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void touch(const QString& i_path, int i_daysAgo)
{
    QFile file(i_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-i_daysAgo), QFileDevice::FileModificationTime));
}

} // namespace

TEST(Logger, StartWritesLinesWithPrefixSourceAndLevelIntoNewFolder)
{
    TestSupport::TempDir dir;
    const QString logs = QString::fromStdString(dir.file("data/Logs").string());
    ASSERT_TRUE(Logger::start(logs, QStringLiteral("INFO")));

    // One line mixes narrow text, a number, wide text and a QString, because the macro has to
    // bring all four into the same encoding in the file.
    LOGGER_INFO("LoggerTest", "hello " << 42 << L" wide " << QStringLiteral("Gr\u00f6\u00dfe"));
    LOGGER_DEBUG("LoggerTest", "below the level");

    const QString file = onlyLogFile(logs);
    ASSERT_FALSE(file.isEmpty());
    const std::string content = readAll(file);
    EXPECT_NE(content.find("INFO"), std::string::npos);
    // The bytes c3 b6 and c3 9f are the UTF-8 forms of the two non-ASCII letters. The literal is
    // split before the last "e" because e is a hex digit and would otherwise be read as part of
    // the \x9f escape.
    EXPECT_NE(content.find("LoggerTest: hello 42 wide Gr\xc3\xb6\xc3\x9f"
                           "e"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("LoggerTest.cpp"), std::string::npos) << content;
    EXPECT_EQ(content.find("below the level"), std::string::npos) << content;
}

TEST(Logger, StartFailsWhenTheFolderCannotBeMade)
{
    TestSupport::TempDir dir;
    std::ofstream(dir.file("plain-file")) << "x";
    // The parent of the wanted folder is a regular file, so creating the folder fails for every
    // user, root included.
    EXPECT_FALSE(Logger::start(QString::fromStdString(dir.file("plain-file/Logs").string()), QStringLiteral("INFO")));
}

// Logs name patients' files and orders: under the usual umask the folders that start makes and the log file are
// the user's alone, and a log folder that an earlier run left wider is narrowed with its files.
TEST(Logger, TheLogFolderAndItsFilesAreTheUsersAlone)
{
    TestSupport::TempDir dir;
    // With 022 a plain creation would give folders 0755 and files 0644, so the narrower modes
    // checked below can only come from the logger itself.
    const TestSupport::ScopedUmask umask(022);
    const std::filesystem::path fresh = dir.file("data/App/Logs");
    ASSERT_TRUE(Logger::start(QString::fromStdString(fresh.string()), QStringLiteral("INFO")));
    LOGGER_INFO("LoggerTest", "a line");
    const QString file = onlyLogFile(QString::fromStdString(fresh.string()));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(0600, TestSupport::modeOf(QFile::encodeName(file).toStdString()));
    // Checked from "data" down and not just in the log folder, so that the parent folders made on
    // the way count too.
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(dir.file("data")));

    const std::filesystem::path earlier = dir.file("earlier/Logs");
    std::filesystem::create_directories(earlier);
    std::ofstream(earlier / "20240101-000000-1.log") << "an earlier run";
    // The modes are set explicitly so that the folder and the old log really start out readable by
    // others, whatever the umask made of them.
    TestSupport::setModeOf(earlier, 0755);
    TestSupport::setModeOf(earlier / "20240101-000000-1.log", 0644);
    ASSERT_TRUE(Logger::start(QString::fromStdString(earlier.string()), QStringLiteral("INFO")));
    LOGGER_INFO("LoggerTest", "a line");
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(earlier));
    EXPECT_EQ(3u, TestSupport::listModes(earlier).size()) << "the folder, the earlier log and this run's";
}

// Another local user who could enter the log folder would link the coming log file names to a file of the program's
// user: the run writes a log of its own instead, leaves the link's target as it was, and the descriptor it writes
// through is closed on exec, so that a program it starts does not get it.
TEST(Logger, ALinkPlantedAtTheComingLogNameIsNotWrittenThroughAndTheLogIsClosedOnExec)
{
    TestSupport::TempDir dir;
    const std::filesystem::path logs = dir.file("Logs");
    std::filesystem::create_directories(logs);
    const std::filesystem::path target = dir.file("users-own-file");
    std::ofstream(target) << "precious";
    TestSupport::setModeOf(target, 0644);
    // A log's name holds the second of its start and the process id. Five links are laid, from now
    // to four seconds later (12:00:00 to 12:00:04, say), so that a start that falls into one of
    // the next seconds still meets a taken name.
    const QDateTime now = QDateTime::currentDateTime();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (int second = 0; second < 5; ++second)
        std::filesystem::create_symlink(
            target, logs / (now.addSecs(second).toString("yyyyMMdd-HHmmss") + '-' + pid + ".log").toStdString());

    QString failure;
    ASSERT_TRUE(Logger::start(QString::fromStdString(logs.string()), QStringLiteral("INFO"), &failure))
        << failure.toStdString();
    LOGGER_INFO("LoggerTest", "a line of this run");
    EXPECT_EQ("precious", readAll(QString::fromStdString(target.string())));
    // An unchanged mode shows that narrowing the folder's files did not reach through the links to
    // their target.
    EXPECT_EQ(0644, TestSupport::modeOf(target));

    const QStringList own =
        QDir(QString::fromStdString(logs.string())).entryList({QStringLiteral("*-2.log")}, QDir::Files);
    ASSERT_EQ(1, own.size()) << "the taken name's next one";
    const QString file = QString::fromStdString(logs.string()) + '/' + own.front();
    EXPECT_NE(readAll(file).find("a line of this run"), std::string::npos);
    bool found = false;
    // On Linux this folder holds one link per open descriptor of the process, leading to the open
    // file. Comparing the targets with the log's path finds the descriptor the logger writes
    // through.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor that cannot be read gives an empty path here instead of an exception; it
        // matches nothing and is passed over.
        if (std::filesystem::read_symlink(entry.path(), error).string() != QFile::encodeName(file).toStdString())
            continue;
        found = true;
        EXPECT_EQ(FD_CLOEXEC, ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC);
    }
    // Without this check the test would pass with the flag never looked at, had no descriptor
    // matched.
    EXPECT_TRUE(found) << "the log is written through a descriptor of its own";
}

TEST(Logger, StartSaysWhyALinkOrAFileIsRefusedInTheLogFoldersPlace)
{
    TestSupport::TempDir dir;
    std::ofstream(dir.file("plain-file")) << "x";
    std::filesystem::create_directories(dir.file("others"));
    std::filesystem::create_directory_symlink(dir.file("others"), dir.file("Logs"));
    // Each case pairs a path with the exact text start() must report. Only the link case needs
    // root, since the link has to be given to another user first.
    const struct
    {
        std::filesystem::path folder;
        std::string failure;
        bool needsRoot;
    } cases[] = {
        {dir.file("Logs"), "'" + dir.file("Logs").string() + "' is a symbolic link of another user", true},
        {dir.file("plain-file"), "'" + dir.file("plain-file").string() + "' is not a folder", false},
    };
    // Collects the cases that cannot run without root. The remaining ones are still checked, and
    // the skip is raised only at the end, after every expectation has been evaluated.
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& testCase : cases) {
        if (!rootOnly.mayRun(testCase.folder.string(), testCase.needsRoot))
            continue;
        if (testCase.needsRoot) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(testCase.folder));
        }
        QString failure;
        EXPECT_FALSE(Logger::start(QString::fromStdString(testCase.folder.string()), QStringLiteral("INFO"), &failure));
        EXPECT_EQ(testCase.failure, failure.toStdString());
    }
    // Nothing may have been created through the refused link in the folder it leads to.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("others")));
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A log folder that an old run left open to everybody may hold another user's link at a log's name, or their file:
// the start removes them, never touching what a link leads to, and says so in the new log.
TEST(Logger, WhatAnotherUserLeftInTheLogFolderIsRemovedAndLogged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    TestSupport::TempDir dir;
    const std::filesystem::path logs = dir.file("Logs");
    std::filesystem::create_directories(logs);
    const std::filesystem::path target = dir.file("users-own-file");
    std::ofstream(target) << "precious";
    TestSupport::setModeOf(target, 0644);
    std::filesystem::create_symlink(target, logs / "20260101-000000-1.log");
    std::ofstream(logs / "20260101-000000-2.log") << "theirs";
    for (const char* name : {"20260101-000000-1.log", "20260101-000000-2.log"})
        ASSERT_TRUE(TestSupport::giveToAnotherUser(logs / name));

    // In place before the start, because the removals are reported while start() runs.
    TestSupport::LogCapture4cplus capture;
    ASSERT_TRUE(Logger::start(QString::fromStdString(logs.string()), QStringLiteral("INFO")));
    EXPECT_TRUE(capture.contains("Logger: in the log folder '" + (logs / "20260101-000000-1.log").string() +
                                 "', a symbolic link of another user's, was removed."));
    EXPECT_TRUE(capture.contains("Logger: in the log folder '" + (logs / "20260101-000000-2.log").string() +
                                 "', a file of another user's, was removed."));
    // symlink_status looks at the link itself. A plain exists() follows it and would also report
    // false for a link that is still there but whose target is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(logs / "20260101-000000-1.log")));
    EXPECT_FALSE(std::filesystem::exists(logs / "20260101-000000-2.log"));
    EXPECT_EQ("precious", readAll(QString::fromStdString(target.string())));
    EXPECT_EQ(0644, TestSupport::modeOf(target));
}

TEST(Logger, DeleteOldLogsRemovesOnlyLogFilesOlderThanTheLife)
{
    TestSupport::TempDir dir;
    const QString logs = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(Logger::start(logs, QStringLiteral("INFO")));
    // Asked for before further .log files are added, since onlyLogFile gives a name only while
    // there is exactly one.
    const QString current = onlyLogFile(logs);
    ASSERT_FALSE(current.isEmpty());

    // With a life of two days, the first file is too old and goes, the second is young enough, and
    // the third is old enough but has another ending.
    touch(logs + "/three-days.log", 3);
    touch(logs + "/one-day.log", 1);
    touch(logs + "/three-days.txt", 3);
    QFile(current).setFileTime(QDateTime::currentDateTime().addDays(-10), QFileDevice::FileModificationTime);

    Logger::deleteOldLogs(2);

    EXPECT_FALSE(QFile::exists(logs + "/three-days.log"));
    EXPECT_TRUE(QFile::exists(logs + "/one-day.log"));
    EXPECT_TRUE(QFile::exists(logs + "/three-days.txt"));
    EXPECT_TRUE(QFile::exists(current)) << "the file being written is never deleted";
}

TEST(Logger, CapturedLineHasClassPrefixFileLineFunctionAndLevel)
{
    TestSupport::LogCapture4cplus capture;
    // The macro call must stay on the line directly below this one, as the expected number is this
    // line's plus one. Anything put between them breaks the check.
    const int line = __LINE__ + 1;
    LOGGER_WARN("Widget", "value " << 7);

    const auto found = capture.find("Widget: ");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Widget: value 7");
    // 30000 is log4cplus's value for WARN.
    EXPECT_EQ(found[0].level, 30000);
    EXPECT_EQ(found[0].line, line);
    EXPECT_NE(found[0].file.find("LoggerTest.cpp"), std::string::npos);
    // GoogleTest compiles the body of a test into a member function named TestBody, which is the
    // function the macro sees.
    EXPECT_NE(found[0].function.find("TestBody"), std::string::npos) << found[0].function;
}

TEST(Logger, EachMacroWritesItsLevel)
{
    TestSupport::LogCapture4cplus capture;
    LOGGER_DEBUG("Levels", "debug");
    LOGGER_INFO("Levels", "info");
    LOGGER_WARN("Levels", "warn");
    LOGGER_ERROR("Levels", "error");
    LOGGER_FATAL("Levels", "fatal");

    const auto lines = capture.find("Levels: ");
    ASSERT_EQ(lines.size(), 5u);
    // log4cplus's levels from DEBUG to FATAL, in the order of the calls above, so the lines must
    // also arrive in that order.
    const int expected[] = {10000, 20000, 30000, 40000, 50000};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].level, expected[i]) << lines[i].message;
}

TEST(Logger, QtMessagesAreCaughtOnlyWhileCatchingIsOn)
{
    TestSupport::LogCapture4cplus capture;
    // start() switches catching on for the whole process, so the test sets both states itself and
    // does not rely on what ran before.
    Logger::setQtDebugCatchingOn(true);
    qWarning("caught warning");
    Logger::setQtDebugCatchingOn(false);
    qWarning("uncaught warning");

    // "uncaught warning" contains this text as well, so finding exactly one line also proves that
    // the second message did not reach the logger.
    const auto caught = capture.find("caught warning");
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].message, "Qt: caught warning");
    EXPECT_EQ(caught[0].level, 30000);
    EXPECT_FALSE(Logger::isQtDebugCatchingOn());
}

TEST(LoggerDeathTest, FatalAbortLogsAndAborts)
{
    // This style runs the test program anew for the dying statement instead of only forking. The
    // child thus has no start() of an earlier test behind it, and its fatal line goes to standard
    // error, where EXPECT_DEATH looks for the text.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LOGGER_FATAL_ABORT("Guard", "broken invariant " << 7), "Guard: broken invariant 7");
}
