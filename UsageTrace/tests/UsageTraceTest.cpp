/*
 * Checks the usage trace from its session start to its end: events and tags, the recording switch,
 * the published and the inert instance, the dialog callback, and the modes and ownership of the
 * queue on disk. A UsageAnalyticsRecorder captures what reaches the analytics logger, so its place
 * matters: made before the trace it sees the session start as well, made after it just the later
 * calls. The Environment comes before the trace, because the trace takes the recording setting and
 * the cache directory at construction.
 */
#include "UsageTrace/UsageTrace.h"
#include "UsageTrace/Settings.h"
#include "UsageTrace/UxLogMessageCallback.h"

#include "UsageTraceEnvironment.h"

#include "UiCommons/MessageDialog.h"

#include "Core/ObjectsPool.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using UsageTraceTest::Environment;

namespace {

// The account id that is read while the test's fresh settings file holds none.
const QString DefaultAccountId = QStringLiteral("c2d0e6a3-9f47-48b2-bd3c-7e90f1a2c4d8");

// The recorded calls without the logger's life-cycle ones.
std::vector<UsageAnalyticsCall> eventCalls(const UsageAnalyticsRecorder& recorder)
{
    // Keeps the functions whose names begin with "log". That drops construct, init, flushQueue and
    // destroy, but logStartSession and logEndSession stay and count as events.
    std::vector<UsageAnalyticsCall> events;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        if (call.function.startsWith(QStringLiteral("log")))
            events.push_back(call);
    }
    return events;
}

// Publishes a usage trace in the objects pool for the test's life, as the module does.
class PublishedTrace
{
public:
    PublishedTrace() : m_trace(new UsageTrace::UsageTrace(QStringLiteral("test"), nullptr))
    {
        Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(m_trace, m_trace),
                                             QStringLiteral("UsageTrace::UsageTrace"), true);
    }
    // Erasing the entry destroys the trace, as in the module's stop, so no delete follows here.
    ~PublishedTrace() { Core::ObjectsPool::getInstance().erase(m_trace); }

    UsageTrace::UsageTrace* get() const { return m_trace; }

private:
    UsageTrace::UsageTrace* m_trace;
};

} // namespace

TEST(UsageTrace, SessionSpansTheTracesLifeAndStartsSwitchedOffByDefault)
{
    Environment environment;
    // The recorder outlives the trace, and the inner block ends the trace before the comparison;
    // otherwise logEndSession and destroy would be missing from the list.
    UsageAnalyticsRecorder recorder;
    {
        UsageTrace::UsageTrace trace(QStringLiteral("staging"), nullptr);
    }
    EXPECT_EQ(recorder.functions(),
              (QStringList{"construct", "init", "logStartSession", "flushQueue", "logEndSession", "destroy"}));
    // The indices below follow the list just checked: 0 is construct, 2 is logStartSession, 4 is
    // logEndSession.
    const std::vector<UsageAnalyticsCall> calls = recorder.calls();
    EXPECT_EQ(calls[0].arguments, (QStringList{DefaultAccountId, environment.queueDirectory()}));
    EXPECT_EQ(calls[2].arguments, (QStringList{"VANTOREL Editor", "Staging - v2.2", ""}));
    EXPECT_FALSE(calls[2].hasTags);
    EXPECT_FALSE(calls[2].enabled) << "session start is handed over even while switched off";
    EXPECT_FALSE(calls[4].hasTags);
    // Nothing switched recording on in this test, so the queue's folder is made even while
    // recording is off.
    EXPECT_TRUE(QDir(environment.queueDirectory()).exists());
}

TEST(UsageTrace, SettingSwitchesRecordingOnAtConstructionAndSetEnabledForTheRun)
{
    Environment environment;
    // Written before the trace is made: the trace takes the setting over at construction.
    UsageTrace::Settings::setLoggingEnabled(true);
    UsageAnalyticsRecorder recorder;
    UsageTrace::UsageTrace trace(QStringLiteral("production"), nullptr);
    trace.logFeature(QStringLiteral("On"));
    trace.setEnabled(false);
    trace.logFeature(QStringLiteral("Off"));
    EXPECT_TRUE(UsageTrace::Settings::isLoggingEnabled()) << "setEnabled writes no setting";

    const std::vector<UsageAnalyticsCall> events = eventCalls(recorder);
    // Three events, not two: the session start comes first, then "On" and "Off". The trace does
    // not filter "Off" itself; it hands the event over and the logger's switch, seen here as the
    // enabled flag, is off by then.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].arguments[1], QStringLiteral("Production - v2.2"));
    EXPECT_TRUE(events[0].enabled);
    EXPECT_TRUE(events[1].enabled);
    EXPECT_FALSE(events[2].enabled);
}

TEST(UsageTrace, EventsReachTheAnalyticsLoggerInOrderWithTheirArguments)
{
    Environment environment;
    UsageTrace::UsageTrace trace(QStringLiteral("test"), nullptr);
    // Made after the trace, so the session start is not recorded and the first feature is event 0.
    UsageAnalyticsRecorder recorder;

    // One key is a character string and the other a QString; both become the QString "tool" before
    // they enter the map, so the second value replaces "first".
    trace.logFeature(QStringLiteral("Measure"), std::make_pair("tool", QStringLiteral("first")),
                     std::make_pair(QStringLiteral("tool"), "zweit\u00e4"));
    trace.startTask(QStringLiteral("A"));
    EXPECT_EQ(trace.getCurrentTask(), QStringLiteral("A"));
    // Ends "B" while "A" is current: endTask does not compare the names before it clears the
    // current task.
    trace.endTask(QStringLiteral("B"), std::make_pair(std::string("reason"), std::string("done")));
    EXPECT_TRUE(trace.getCurrentTask().isEmpty()) << "ending any task clears the current one";
    trace.logScreen(QStringLiteral("Approval"));
    EXPECT_EQ(trace.getCurrentScreen(), QStringLiteral("Approval"));
    trace.logError(QStringLiteral("OM-1"), QStringLiteral("Download failed"), QStringLiteral("Retry"));

    const std::vector<UsageAnalyticsCall> events = eventCalls(recorder);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].function, QStringLiteral("logFeature"));
    EXPECT_EQ(events[0].tags, (QMap<QString, QString>{{"tool", QString::fromUtf8("zweit\u00e4")}}))
        << "a later pair with the same key wins";
    EXPECT_EQ(events[1].function, QStringLiteral("logStartTask"));
    // An event without pairs still hands over a pointer to an empty map, unlike the session start,
    // which has no tags at all.
    EXPECT_TRUE(events[1].hasTags);
    EXPECT_TRUE(events[1].tags.isEmpty());
    EXPECT_EQ(events[2].function, QStringLiteral("logEndTask"));
    EXPECT_EQ(events[2].arguments, QStringList{QStringLiteral("B")});
    EXPECT_EQ(events[2].tags.value(QStringLiteral("reason")), QStringLiteral("done"));
    EXPECT_EQ(events[3].function, QStringLiteral("logScreen"));
    EXPECT_EQ(events[4].function, QStringLiteral("logError"));
    // The order changes on the way: ("OM-1", "Download failed", "Retry") arrives as id, empty
    // string, button, text.
    EXPECT_EQ(events[4].arguments, (QStringList{"OM-1", "", "Retry", "Download failed"}));
}

// Without a pool entry getInstance answers with the inert instance. It has no logger, so the event
// templates return before they record or change state, which is why the current screen is still
// empty after logScreen.
TEST(UsageTrace, WithoutAPublishedTraceNothingIsRecorded)
{
    Environment environment;
    UsageAnalyticsRecorder recorder;
    UsageTrace::UsageTrace* inert = UsageTrace::UsageTrace::getInstance();
    ASSERT_NE(inert, nullptr) << "callers use the instance without a null test";
    inert->logFeature(QStringLiteral("Ignored"));
    inert->startTask(QStringLiteral("Ignored"));
    inert->logScreen(QStringLiteral("Ignored"));
    inert->endTask(QStringLiteral("Ignored"));
    inert->logError(QStringLiteral("OM-1"), QString(), QString());
    inert->setEnabled(true);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_TRUE(inert->getCurrentScreen().isEmpty());

    // The callback looks the instance up itself, so it must also cope with the inert one: it still
    // answers true and nothing is recorded.
    UiCommons::MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Critical);
    dialog.setId(QStringLiteral("OM-1"));
    EXPECT_TRUE(UsageTrace::uxLogMessageCallback(dialog));
    EXPECT_TRUE(recorder.calls().empty());

    // The inert instance must not stick as the answer: once a trace is in the pool, the next
    // lookup has to find it.
    PublishedTrace published;
    EXPECT_EQ(UsageTrace::UsageTrace::getInstance(), published.get());
}

TEST(UxLogMessageCallback, RecordsIdClickedCaptionAndText)
{
    Environment environment;
    PublishedTrace published;
    // Made after the published trace, which keeps the session start out of the two events counted
    // below.
    UsageAnalyticsRecorder recorder;

    UiCommons::MessageDialog dialog(QStringLiteral("Download"), QStringLiteral("The download failed."),
                                    QMessageBox::Critical);
    dialog.setId(QStringLiteral("OM-1"));
    QPushButton* retry = dialog.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
    // No button has been clicked yet, so the caption is recorded as an empty string and the event
    // is still made.
    EXPECT_TRUE(UsageTrace::uxLogMessageCallback(dialog)) << "closed without a button";
    // Clicking the button sets clickedButton() without running the dialog's event loop, as the
    // next assertion confirms.
    retry->click();
    ASSERT_EQ(dialog.clickedButton(), retry);
    EXPECT_TRUE(UsageTrace::uxLogMessageCallback(dialog));

    const std::vector<UsageAnalyticsCall> events = eventCalls(recorder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].arguments, (QStringList{"OM-1", "", "", "The download failed."}));
    EXPECT_EQ(events[1].arguments, (QStringList{"OM-1", "", "Retry", "The download failed."}));
    EXPECT_FALSE(events[1].hasTags && !events[1].tags.isEmpty());
}

TEST(UxLogMessageCallback, DialogWithoutIdIsLoggedNotRecorded)
{
    Environment environment;
    PublishedTrace published;
    // Made after the trace was published; otherwise its session start would already fill the list
    // that has to be empty.
    UsageAnalyticsRecorder recorder;
    TestSupport::LogCapture4cplus capture;
    UiCommons::MessageDialog dialog(QStringLiteral("Text"), QMessageBox::Warning);
    EXPECT_TRUE(UsageTrace::uxLogMessageCallback(dialog));
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_TRUE(capture.contains("UxMessageCallback: trying to log MessageDialog with empty id."));
}

TEST(UsageTrace, UncreatableCacheDirectoryIsLoggedAndLeftEmpty)
{
    Environment environment;
    // A file where the cache directory should be: no directory can be made under it, not even by root.
    QFile blocker(environment.path("blocker"));
    // Opening for writing creates the file, which is all that is needed to block the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the cache path that the Environment has set, and must do so before the trace is
    // made.
    Core::PathProvider::setCacheDirectoryPath(environment.path("blocker"));

    TestSupport::LogCapture4cplus capture;
    UsageAnalyticsRecorder recorder;
    UsageTrace::UsageTrace trace(QStringLiteral("test"), nullptr);
    const std::vector<UsageAnalyticsCall> calls = recorder.calls();
    ASSERT_FALSE(calls.empty());
    // The failure does not stop the trace: the logger is still constructed, with an empty queue
    // directory in place of a path that does not exist.
    EXPECT_EQ(calls[0].arguments, (QStringList{DefaultAccountId, QString()}));
    // Which folder and why.
    EXPECT_TRUE(capture.contains("UsageTrace: cannot create directory - " +
                                 (environment.path("blocker") + QStringLiteral("/UxLogs")).toStdString() + ": '" +
                                 environment.path("blocker").toStdString() + "' is not a folder."));
}

// The queue tells what the user did: under the usual umask the cache folders and the queue file are the user's
// alone, and folders and files that an earlier run left wider are narrowed when the trace starts.
TEST(UsageTrace, TheQueueAndItsFoldersAreTheUsersAlone)
{
    // With this umask a plainly created folder gets 0777 & ~022 = 0755 and a file 0666 & ~022 =
    // 0644, so the narrower modes expected below cannot come from the umask.
    const TestSupport::ScopedUmask umask(022);
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "an earlier run's folder" : "a fresh folder");
        Environment environment;
        const std::filesystem::path cache = environment.path("cache").toStdString();
        if (earlierRun) {
            std::filesystem::create_directories(cache / "UxLogs");
            std::ofstream(cache / "UxLogs" / "UsageEvents.json") << "[]";
            std::ofstream(cache / "UxLogs" / "other.json") << "[]";
            // The modes are set explicitly, so the earlier run's folders and files are surely
            // readable by others before the trace starts.
            TestSupport::setModeOf(cache, 0755);
            TestSupport::setModeOf(cache / "UxLogs", 0755);
            TestSupport::setModeOf(cache / "UxLogs" / "UsageEvents.json", 0644);
            TestSupport::setModeOf(cache / "UxLogs" / "other.json", 0644);
        }
        UsageTrace::Settings::setLoggingEnabled(true);
        UsageTrace::UsageTrace trace(QStringLiteral("test"), nullptr);
        // Checked while the trace is still alive, because the narrowing belongs to its start and
        // not to its end.
        EXPECT_EQ(0600, TestSupport::modeOf(cache / "UxLogs" / "UsageEvents.json"));
        // Looks at the whole cache folder, so other.json, which the earlier run left at 0644, must
        // be narrowed as well as the queue file.
        EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(cache));
    }
}

// Where an earlier run left the queue's folder open to everybody, another user may have planted a link, a file or a
// folder at the queue file's name: the trace starts without it, names it in the log, never writes through it, and
// keeps its queue in a file of the user's own.
TEST(UsageTrace, WhatAnotherUserPlantedAtTheQueuesNameIsRemovedAndNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link, a file or a folder to another user";
    const struct
    {
        const char* name;
        // Creates the entry at the queue's path; the link case alone uses the target.
        std::function<void(const std::filesystem::path& queue, const std::filesystem::path& target)> plant;
        // The words with which the expected log line describes the removed entry.
        const char* removed;
    } cases[] = {
        {"a link to a file of the user's",
         [](const std::filesystem::path& queue, const std::filesystem::path& target) {
             std::filesystem::create_symlink(target, queue);
         },
         "a symbolic link of another user's"},
        {"a file",
         [](const std::filesystem::path& queue, const std::filesystem::path&) { std::ofstream(queue) << "[]"; },
         "a file of another user's"},
        {"a folder",
         [](const std::filesystem::path& queue, const std::filesystem::path&) {
             std::filesystem::create_directories(queue);
         },
         "a folder of another user's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment;
        const std::filesystem::path folder = environment.path("cache/UxLogs").toStdString();
        const std::filesystem::path queue = folder / "UsageEvents.json";
        const std::filesystem::path target = environment.path("users-own-file").toStdString();
        std::filesystem::create_directories(folder);
        // Open to everybody, the state in which another user can create an entry in the folder.
        TestSupport::setModeOf(folder, 0777);
        std::ofstream(target) << "precious";
        // A fixed mode, so the later comparison with 0644 does not depend on the umask of the test
        // run.
        TestSupport::setModeOf(target, 0644);
        struct stat before
        {
        };
        ASSERT_EQ(0, ::stat(target.c_str(), &before));
        c.plant(queue, target);
        // The planted entry first belongs to the user running the test, so it changes hands here,
        // before the trace sees it.
        ASSERT_TRUE(TestSupport::giveToAnotherUser(queue));

        TestSupport::LogCapture4cplus capture;
        UsageTrace::Settings::setLoggingEnabled(true);
        {
            // The trace lives and ends inside the block, so a write through the link at the
            // session's start or end would show in the checks that follow.
            UsageTrace::UsageTrace trace(QStringLiteral("test"), nullptr);
        }
        EXPECT_TRUE(capture.contains("PathProvider: in the program's folder '" + queue.string() + "', " + c.removed +
                                     ", was removed."));
        struct stat after
        {
        };
        ASSERT_EQ(0, ::stat(target.c_str(), &after));
        // The same inode shows that the target was not replaced by a new file; its mode and its
        // text "precious" must be unchanged too.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(0644u, after.st_mode & 07777);
        std::ifstream kept(target);
        EXPECT_EQ("precious", std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));
        // Uses lstat so that a link left at the queue's name is seen as a link and fails the
        // regular-file check, instead of being followed to the target.
        ASSERT_EQ(0, ::lstat(queue.c_str(), &after));
        EXPECT_TRUE(S_ISREG(after.st_mode));
        // The queue must be a new file: owned by the effective user, and with mode 0600 although
        // the folder was open to everybody.
        EXPECT_EQ(::geteuid(), after.st_uid);
        EXPECT_EQ(0600u, after.st_mode & 07777);
    }
}

// A fresh settings file gives the defaults, recording off and the default account id; the switch
// is then written both ways and read back.
TEST(UsageTraceSettings, LoggingSwitchAndAccountId)
{
    Environment environment;
    EXPECT_FALSE(UsageTrace::Settings::isLoggingEnabled());
    EXPECT_EQ(UsageTrace::Settings::getAccountId(), DefaultAccountId);
    UsageTrace::Settings::setLoggingEnabled(true);
    EXPECT_TRUE(UsageTrace::Settings::isLoggingEnabled());
    UsageTrace::Settings::setLoggingEnabled(false);
    EXPECT_FALSE(UsageTrace::Settings::isLoggingEnabled());
    // Asks with true as the default: a missing value would read as true, so false can only come
    // from the stored entry.
    EXPECT_FALSE(Core::Settings::getInstance()
                     .getValue(QStringLiteral("UsageTrace"), QStringLiteral("IsLoggingEnabled"), true)
                     .toBool())
        << "false is stored, not only the default read";
}
