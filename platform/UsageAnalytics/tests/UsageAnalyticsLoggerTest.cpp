/*
 * Tests the logger with real files in temporary folders, and the recorder with a logger that stays
 * in memory. The file tests mostly follow one path: init(), enable, log, flush, then a look at the
 * file, its mode or what another logger restores from it. The last test plants files, links and a
 * folder at the queue's name and captures Qt's messages, because the logger gives its reasons only
 * there. Cases that need root are passed over for other users, and the test then ends as skipped.
 */
#include "UsageAnalytics/UsageAnalyticsLogger.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString pathOf(const TestSupport::TempDir& dir, const char* name)
{
    return QString::fromStdString(dir.file(name).string());
}

// The warnings that Qt's message handler gets while it lives.
class WarningCapture
{
public:
    // The lines are shared by all captures, so they are cleared to keep an earlier capture's text
    // from satisfying contains(). The handler is process-wide: nested captures must end in reverse
    // order for the right one to be restored.
    WarningCapture() : m_previous(qInstallMessageHandler(&WarningCapture::handle)) { lines().clear(); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }

    bool contains(const QString& text) const
    {
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }
    QString all() const { return lines().join('\n'); }

private:
    // Static because a Qt message handler is a plain function that gets no object to store into.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    // Takes messages of every type, not only warnings, and does not pass them on to the previous
    // handler.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }

    QtMessageHandler m_previous;
};

} // namespace

TEST(UsageAnalyticsLogger, QueuesOnlyWhileEnabledAndKeepsTheQueueAcrossRuns)
{
    TestSupport::TempDir dir;
    const QString cache = pathOf(dir, "UxLogs");
    const UsageAnalyticsLogger::Tags tags{{QStringLiteral("tool"), QStringLiteral("ruler")}};
    {
        UsageAnalyticsLogger logger(QStringLiteral("account"), cache, nullptr);
        logger.init();
        // The logger is still disabled, so this adds nothing and the three events below are the
        // whole queue.
        logger.logFeature(QStringLiteral("ignored while off"));
        logger.enabled = true;
        logger.logStartSession(QStringLiteral("Product"), QStringLiteral("Env - v2.2"), QString());
        logger.logFeature(QStringLiteral("Measure"), &tags);
        logger.logError(QStringLiteral("OM-1"), QString(), QStringLiteral("Retry"), QStringLiteral("Failed"));
        ASSERT_EQ(logger.getQueue().size(), 3u);
        EXPECT_EQ(logger.getQueue()[1].tags, tags);
        // Index 1 is the Measure event, which must carry the id that the session start at index 0
        // created.
        EXPECT_FALSE(logger.getQueue()[1].session.isEmpty());
        EXPECT_EQ(logger.getQueue()[1].session, logger.getQueue()[0].session);
        ASSERT_TRUE(logger.flushQueue());
    }
    // Stands for the next run. The first logger is destroyed by now, so what this one holds can
    // only come from the file.
    UsageAnalyticsLogger next(QStringLiteral("account"), cache, nullptr);
    next.init();
    ASSERT_EQ(next.getQueue().size(), 3u);
    EXPECT_EQ(next.getQueue()[2].type, QStringLiteral("Error"));
    // Empty values keep their place. The null category comes back as an empty string, which
    // QString compares equal to a null one.
    EXPECT_EQ(next.getQueue()[2].values, (QStringList{"OM-1", "", "Retry", "Failed"}));
    EXPECT_EQ(next.getQueue()[1].tags, tags);
}

TEST(UsageAnalyticsLogger, DamagedQueueFileIsDroppedAndMemoryOnlyQueueIsNotStored)
{
    TestSupport::TempDir dir;
    QFile damaged(pathOf(dir, "UsageEvents.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Lies at the queue's own name, so init() reads it and it is the parse that fails.
    damaged.write("{not json");
    damaged.close();

    UsageAnalyticsLogger logger(QStringLiteral("account"), QString::fromStdString(dir.path().string()), nullptr);
    logger.init();
    EXPECT_TRUE(logger.getQueue().empty());

    UsageAnalyticsLogger inMemory(QStringLiteral("account"), QString(), nullptr);
    inMemory.init();
    inMemory.enabled = true;
    inMemory.logScreen(QStringLiteral("Start"));
    EXPECT_EQ(inMemory.getQueue().size(), 1u);
    // There is nowhere to store the queue, so the flush reports false instead of a success that
    // kept nothing.
    EXPECT_FALSE(inMemory.flushQueue());
}

// The queue tells what the user did: under the usual umask the folders the flush makes and the queue file are the
// user's alone, also a queue file that an earlier run left wider.
TEST(UsageAnalyticsLogger, TheQueueIsTheUsersAlone)
{
    TestSupport::TempDir dir;
    // With this umask a plain write gives 0644 files and 0755 folders, so private modes can only
    // come from the code under test.
    const TestSupport::ScopedUmask umask(022);
    std::filesystem::create_directories(dir.file("earlier"));
    std::ofstream(dir.file("earlier/UsageEvents.json")) << "[]";
    TestSupport::setModeOf(dir.file("earlier/UsageEvents.json"), 0644);
    // The first folder does not exist, so the flush has to make two levels; the second has a queue
    // file at 0644 that must end up at 0600.
    for (const char* folder : {"cache/UxLogs", "earlier"}) {
        SCOPED_TRACE(folder);
        UsageAnalyticsLogger logger(QStringLiteral("account"), pathOf(dir, folder), nullptr);
        logger.init();
        logger.enabled = true;
        logger.logScreen(QStringLiteral("Start"));
        ASSERT_TRUE(logger.flushQueue());
        EXPECT_EQ(0600, TestSupport::modeOf(dir.file(folder) / "UsageEvents.json"));
    }
    // Only cache is checked, because the test itself made the other folder under the open umask.
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(dir.file("cache")));
}

// A full disk left an empty queue file in place of the stored one, and the flush reported success.
TEST(UsageAnalyticsLogger, AFullDiskFailsTheFlushAndKeepsTheStoredQueue)
{
    TestSupport::TempDir dir;
    const QString cache = QString::fromStdString(dir.path().string());
    UsageAnalyticsLogger logger(QStringLiteral("account"), cache, nullptr);
    logger.init();
    logger.enabled = true;
    logger.logScreen(QStringLiteral("Start"));
    ASSERT_TRUE(logger.flushQueue());
    QFile stored(pathOf(dir, "UsageEvents.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray before = stored.readAll();
    stored.close();

    // Makes the new content differ from the stored one, so a replacement would show in the
    // comparison below.
    logger.logScreen(QStringLiteral("Planning"));
    {
        // One stored event alone takes more than 8 bytes of JSON, so the new file cannot be
        // completed. The block lifts the limit again before the checks.
        TestSupport::FileSizeLimit full(8);
        EXPECT_FALSE(logger.flushQueue());
    }
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, stored.readAll());
    // Hidden files are listed too, so a temporary file left by the failed write would be found.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList{"UsageEvents.json"});
}

TEST(UsageAnalyticsRecorder, RecordsEveryCallWhetherEnabledOrNot)
{
    // Made before the logger, so that the logger's construction is the first call recorded.
    UsageAnalyticsRecorder recorder;
    UsageAnalyticsLogger logger(QStringLiteral("account"), QString(), nullptr);
    logger.logStartTask(QStringLiteral("Approve"));
    logger.enabled = true;
    const UsageAnalyticsLogger::Tags tags{{QStringLiteral("k"), QStringLiteral("v")}};
    logger.logEndTask(QStringLiteral("Approve"), &tags);

    const std::vector<UsageAnalyticsCall> calls = recorder.calls();
    // Construction, start and end of the task. Setting enabled is no call, and the logger still
    // lives, so there is no "destroy" yet.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].function, QStringLiteral("construct"));
    EXPECT_EQ(calls[1].function, QStringLiteral("logStartTask"));
    EXPECT_FALSE(calls[1].enabled);
    EXPECT_FALSE(calls[1].hasTags);
    EXPECT_EQ(calls[2].arguments, QStringList{QStringLiteral("Approve")});
    EXPECT_TRUE(calls[2].enabled);
    EXPECT_EQ(calls[2].tags, tags);
    EXPECT_EQ(calls[2].logger, &logger);
}

// A queue file that another user planted (or a link of theirs to a file of the user's, or the user's link to their
// file) is neither taken up nor written through: it goes, with a warning that names it, and the flush writes a file
// of the user's own. A link of the user's own to a file of the user's is the user's choice and is followed.
TEST(UsageAnalyticsLogger, AnotherUsersQueueFileOrLinkIsNeitherTakenUpNorWrittenThrough)
{
    // A well-formed event of a type this test does not log, so it would be restored if the file
    // were read and could be told from the test's own event.
    const char* const planted =
        R"([{"type":"Feature","values":["planted"],"tags":{},"time":"2026-01-01T00:00:00.000Z","session":""}])";
    // The warning's end begins with the quote that closes the path, because the check below puts
    // the path in front of it.
    const struct
    {
        const char* name;
        TestSupport::FilePlant plant;
        const char* removed; // the warning's end; empty when nothing is removed
    } cases[] = {
        {"the user's link to the user's file", TestSupport::FilePlant::OwnLinkToOwnFile, ""},
        {"another user's link to the user's file", TestSupport::FilePlant::AnotherUsersLinkToOwnFile,
         "', a symbolic link of another user's, was removed."},
        {"the user's link to another user's file", TestSupport::FilePlant::OwnLinkToAnotherUsersFile,
         "', a symbolic link that leads to no file of this user's, was removed."},
        {"another user's file", TestSupport::FilePlant::AnotherUsersFile, "', a file of another user's, was removed."},
        {"another user's folder", TestSupport::FilePlant::AnotherUsersFolder, ""},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        if (!rootOnly.mayRun(c.name, TestSupport::plantNeedsRoot(c.plant)))
            continue;
        SCOPED_TRACE(c.name);
        // A new folder for each case, so what one case removes or writes cannot affect the next.
        TestSupport::TempDir dir;
        const std::filesystem::path cache = dir.file("UxLogs");
        const std::filesystem::path file = cache / "UsageEvents.json";
        const std::filesystem::path target = dir.file("elsewhere/events.json");
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target) << planted;
        // Wider than 0600, so a flush through the user's own link shows as a change of mode.
        TestSupport::setModeOf(target, 0644);
        ASSERT_TRUE(TestSupport::plantAt(file, c.plant, target, planted));
        // Taken before the logger exists, so the later comparison covers both init() and the
        // flush.
        const TestSupport::EntryState targetBefore = TestSupport::stateOf(target);

        // In place before init(), which can already warn about a removed entry.
        WarningCapture warnings;
        UsageAnalyticsLogger logger(QStringLiteral("account"), QString::fromStdString(cache.string()), nullptr);
        logger.init();
        logger.enabled = true;
        logger.logScreen(QStringLiteral("Start"));
        // Kept rather than asserted, because the folder case expects false.
        const bool flushed = logger.flushQueue();

        if (c.plant == TestSupport::FilePlant::OwnLinkToOwnFile) {
            // The planted event and the Screen event: in this case the planted content is the
            // user's own.
            EXPECT_EQ(2u, logger.getQueue().size()) << "the user's own queue is taken up";
            EXPECT_TRUE(flushed);
            // The flush replaces the file that the link leads to, not the link, and that file then
            // has mode 0600.
            EXPECT_TRUE(std::filesystem::is_symlink(file));
            EXPECT_EQ(0600, TestSupport::modeOf(target));
            continue;
        }
        // Asserted, because the next check reads element 0.
        ASSERT_EQ(1u, logger.getQueue().size()) << "nothing planted is taken up";
        EXPECT_EQ(QStringLiteral("Screen"), logger.getQueue()[0].type);
        EXPECT_EQ(targetBefore, TestSupport::stateOf(target)) << "what a link leads to is left as it was";
        if (c.plant == TestSupport::FilePlant::AnotherUsersFolder) {
            // The folder is not removed, so the flush fails, and the warning ends with the
            // system's text for that error.
            EXPECT_FALSE(flushed);
            EXPECT_TRUE(std::filesystem::is_empty(file)) << "nothing written into the folder";
            EXPECT_TRUE(warnings.contains(QStringLiteral("cannot write the queue file %1: Is a directory")
                                              .arg(QString::fromStdString(file.string()))))
                << warnings.all().toStdString();
            continue;
        }
        EXPECT_TRUE(flushed);
        EXPECT_TRUE(warnings.contains(QStringLiteral("UsageAnalyticsLogger: the queue file is not used: '") +
                                      QString::fromStdString(file.string()) + c.removed))
            << warnings.all().toStdString();
        struct stat status
        {
        };
        // lstat() does not follow links, so a planted link that was still there would fail the
        // regular-file check.
        ASSERT_EQ(0, ::lstat(file.c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(::geteuid(), status.st_uid);
        // The mask also keeps the set-user-ID, set-group-ID and sticky bits, so 0600 means that
        // none of them is set.
        EXPECT_EQ(0600u, status.st_mode & 07777);
    }
    // Comes after the loop, so the cases that may run are checked first and the others are named
    // in the skip message.
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}
