/*
 * Checks the initializer that Core::getInitializer hands out per tag type: pairs of an init and an
 * uninit function are added, run by initialize and undone by uninitialize. The pairs write to a
 * string list, so a test reads the order of calls from the log. The flag given to initialize
 * decides whether the remaining inits still run after one has failed.
 */
#include "Core/Initializer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// These types are never defined, as they only select an instance. Each test that registers pairs
// has a tag of its own, because the instance outlives the test and would carry its pairs into the
// next.
struct OrderTag;
struct UsersTag;
struct FailureStopTag;
struct FailureContinueTag;
struct LateTag;

// The pairs keep a reference to the log, so it must live until the last uninitialize. The default
// i_failing of 0 matches no pair, since i runs from 1 to 3.
template <class Tag> Core::Initializer& withThreePairs(QStringList& io_log, int i_failing = 0)
{
    Core::Initializer& initializer = Core::getInitializer<Tag>();
    for (int i = 1; i <= 3; ++i)
        initializer.add(
            [&io_log, i, i_failing] {
                io_log << QStringLiteral("init %1").arg(i);
                return i != i_failing;
            },
            [&io_log, i] { io_log << QStringLiteral("uninit %1").arg(i); });
    return initializer;
}

} // namespace

TEST(Initializer, RunsInitsInOrderAndUninitsInReverse)
{
    QStringList log;
    Core::Initializer& initializer = withThreePairs<OrderTag>(log);
    EXPECT_TRUE(log.isEmpty()) << "declaring registers nothing";

    EXPECT_TRUE(initializer.initialize(true));
    EXPECT_TRUE(initializer.isInitialized());
    initializer.uninitialize();
    EXPECT_FALSE(initializer.isInitialized());
    EXPECT_EQ(log, (QStringList{"init 1", "init 2", "init 3", "uninit 3", "uninit 2", "uninit 1"}));
}

TEST(Initializer, OneInstancePerClass)
{
    EXPECT_EQ(&Core::getInitializer<OrderTag>(), &Core::getInitializer<OrderTag>());
    EXPECT_NE(&Core::getInitializer<OrderTag>(), &Core::getInitializer<UsersTag>());
}

TEST(Initializer, SecondUserNeitherRerunsNorUndoesTheFirst)
{
    QStringList log;
    Core::Initializer& initializer = withThreePairs<UsersTag>(log);
    initializer.initialize(true);
    initializer.initialize(true);
    EXPECT_EQ(log, (QStringList{"init 1", "init 2", "init 3"}));

    // Two initialize calls need two uninitialize calls: the first leaves the log at 3 entries, the
    // second adds the three uninits.
    initializer.uninitialize();
    EXPECT_EQ(log.size(), 3) << "the first user still relies on the registrations";
    initializer.uninitialize();
    EXPECT_EQ(log.size(), 6);
    initializer.uninitialize();
    EXPECT_EQ(log.size(), 6) << "an unmatched uninitialize does nothing";
}

TEST(Initializer, FailedInitIsNotUndoneAndMayStopTheRest)
{
    QStringList stopLog;
    Core::Initializer& stopping = withThreePairs<FailureStopTag>(stopLog, 2);
    // Init 2 returns false, so init 3 never runs and only pair 1 is left to undo.
    EXPECT_FALSE(stopping.initialize(false));
    stopping.uninitialize();
    EXPECT_EQ(stopLog, (QStringList{"init 1", "init 2", "uninit 1"}));

    QStringList continueLog;
    Core::Initializer& continuing = withThreePairs<FailureContinueTag>(continueLog, 2);
    // With true, init 3 runs despite the failure of init 2, and the undoing skips just pair 2.
    EXPECT_FALSE(continuing.initialize(true));
    continuing.uninitialize();
    EXPECT_EQ(continueLog, (QStringList{"init 1", "init 2", "init 3", "uninit 3", "uninit 1"}));
}

TEST(Initializer, PairAddedWhileInitializedRunsAtOnce)
{
    QStringList log;
    Core::Initializer& initializer = Core::getInitializer<LateTag>();
    initializer.initialize(true);
    initializer.add(
        [&log] {
            log << "late init";
            return true;
        },
        [&log] { log << "late uninit"; });
    EXPECT_EQ(log, QStringList{"late init"});
    initializer.uninitialize();
    EXPECT_EQ(log, (QStringList{"late init", "late uninit"}));
}
