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
#include <string>
#include <vector>

namespace {

QString pathOf(const TestSupport::TempDir& dir, const char* name)
{
    return QString::fromStdString(dir.file(name).string());
}

} // namespace

TEST(UsageAnalyticsLogger, QueuesOnlyWhileEnabledAndKeepsTheQueueAcrossRuns)
{
    TestSupport::TempDir dir;
    const QString cache = pathOf(dir, "UxLogs");
    const UsageAnalyticsLogger::Tags tags{{QStringLiteral("tool"), QStringLiteral("ruler")}};
    {
        UsageAnalyticsLogger logger(QStringLiteral("account"), cache, nullptr);
        logger.init();
        logger.logFeature(QStringLiteral("ignored while off"));
        logger.enabled = true;
        logger.logStartSession(QStringLiteral("Product"), QStringLiteral("Env - v2.2"), QString());
        logger.logFeature(QStringLiteral("Measure"), &tags);
        logger.logError(QStringLiteral("OM-1"), QString(), QStringLiteral("Retry"), QStringLiteral("Failed"));
        ASSERT_EQ(logger.getQueue().size(), 3u);
        EXPECT_EQ(logger.getQueue()[1].tags, tags);
        EXPECT_FALSE(logger.getQueue()[1].session.isEmpty());
        EXPECT_EQ(logger.getQueue()[1].session, logger.getQueue()[0].session);
        ASSERT_TRUE(logger.flushQueue());
    }
    UsageAnalyticsLogger next(QStringLiteral("account"), cache, nullptr);
    next.init();
    ASSERT_EQ(next.getQueue().size(), 3u);
    EXPECT_EQ(next.getQueue()[2].type, QStringLiteral("Error"));
    EXPECT_EQ(next.getQueue()[2].values, (QStringList{"OM-1", "", "Retry", "Failed"}));
    EXPECT_EQ(next.getQueue()[1].tags, tags);
}

TEST(UsageAnalyticsLogger, DamagedQueueFileIsDroppedAndMemoryOnlyQueueIsNotStored)
{
    TestSupport::TempDir dir;
    QFile damaged(pathOf(dir, "UsageEvents.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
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
    EXPECT_FALSE(inMemory.flushQueue());
}

// The queue tells what the user did: under the usual umask the folders the flush makes and the queue file are the
// user's alone, also a queue file that an earlier run left wider.
TEST(UsageAnalyticsLogger, TheQueueIsTheUsersAlone)
{
    TestSupport::TempDir dir;
    const TestSupport::ScopedUmask umask(022);
    std::filesystem::create_directories(dir.file("earlier"));
    std::ofstream(dir.file("earlier/UsageEvents.json")) << "[]";
    TestSupport::setModeOf(dir.file("earlier/UsageEvents.json"), 0644);
    for (const char* folder : {"cache/UxLogs", "earlier"}) {
        SCOPED_TRACE(folder);
        UsageAnalyticsLogger logger(QStringLiteral("account"), pathOf(dir, folder), nullptr);
        logger.init();
        logger.enabled = true;
        logger.logScreen(QStringLiteral("Start"));
        ASSERT_TRUE(logger.flushQueue());
        EXPECT_EQ(0600, TestSupport::modeOf(dir.file(folder) / "UsageEvents.json"));
    }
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

    logger.logScreen(QStringLiteral("Planning"));
    {
        TestSupport::FileSizeLimit full(8);
        EXPECT_FALSE(logger.flushQueue());
    }
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, stored.readAll());
    EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList{"UsageEvents.json"});
}

TEST(UsageAnalyticsRecorder, RecordsEveryCallWhetherEnabledOrNot)
{
    UsageAnalyticsRecorder recorder;
    UsageAnalyticsLogger logger(QStringLiteral("account"), QString(), nullptr);
    logger.logStartTask(QStringLiteral("Approve"));
    logger.enabled = true;
    const UsageAnalyticsLogger::Tags tags{{QStringLiteral("k"), QStringLiteral("v")}};
    logger.logEndTask(QStringLiteral("Approve"), &tags);

    const std::vector<UsageAnalyticsCall> calls = recorder.calls();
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
