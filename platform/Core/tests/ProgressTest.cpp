/*
 * Checks how a progress object turns counted work into a status for its listener, and when it
 * signals a change. Except in the test with threads, signal spies are attached before the calls
 * under test, since a spy records only what is emitted after its construction. The recorded
 * signals are compared by number and value, so a superfluous signal fails a test just as a missing
 * one does. Each test builds its own object and shares no state with the others.
 */
#include "Core/Progress.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

TEST(Progress, StatusIsTheValueScaledToTheListenerRange)
{
    Core::Progress progress(true);
    QSignalSpy statuses(&progress, &Core::Progress::statusChanged);
    progress.setTotal(1000);
    progress.setListenerRange(200);
    progress.setValue(500);
    EXPECT_EQ(progress.getStatus(), 100);
    progress.advance(250);
    EXPECT_EQ(progress.getStatus(), 150);
    // 751 of 1000 scales to 150.2 in a range of 200; the status stays at 150, so this step must
    // add no signal.
    progress.step();
    EXPECT_EQ(progress.getValue(), 751);
    EXPECT_EQ(progress.getStatus(), 150);
    progress.setValue(5000);
    EXPECT_EQ(progress.getStatus(), 200) << "never beyond the range";

    QList<int> reported;
    for (const QList<QVariant>& signal : statuses)
        reported << signal.at(0).toInt();
    EXPECT_EQ(reported, (QList<int>{100, 150, 200})) << "one signal per change of the status";
}

TEST(Progress, NegativeValueIsBusyUntilWorkIsCounted)
{
    Core::Progress progress(false);
    QSignalSpy statuses(&progress, &Core::Progress::statusChanged);
    progress.setListenerRange(1);
    progress.setValue(-1);
    EXPECT_EQ(progress.getStatus(), -1);
    progress.setListenerRange(100);
    // Counting from busy starts at zero: one step after -1 gives 1, not 0. With no total set, that
    // 1 shows as status 1 of 100.
    progress.step();
    EXPECT_EQ(progress.getValue(), 1);
    EXPECT_EQ(progress.getStatus(), 1);
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses.at(0).at(0).toInt(), -1);
    EXPECT_EQ(statuses.at(1).at(0).toInt(), 1);
}

TEST(Progress, CancelFlagDescriptionAndErrorCode)
{
    Core::Progress progress(false);
    QSignalSpy canceled(&progress, &Core::Progress::canceledFlagChanged);
    QSignalSpy described(&progress, &Core::Progress::descriptionChanged);
    EXPECT_FALSE(progress.isCancelable());
    progress.setCanceled(true);
    // Repeating the same flag must not signal again, so the three calls leave two signals.
    progress.setCanceled(true);
    EXPECT_TRUE(progress.isCanceled()) << "cancelling works whatever isCancelable says";
    progress.setCanceled(false);
    ASSERT_EQ(canceled.size(), 2);
    EXPECT_TRUE(canceled.at(0).at(0).toBool());
    EXPECT_FALSE(canceled.at(1).at(0).toBool());

    progress.setDescription("Retrieving information about the planning...");
    EXPECT_EQ(progress.getDescription(), "Retrieving information about the planning...");
    EXPECT_EQ(described.size(), 1);
    progress.setErrorCode(1);
    EXPECT_EQ(progress.getErrorCode(), 1);
}

TEST(Progress, WorkersAdvanceConcurrently)
{
    auto progress = std::make_shared<Core::Progress>(true);
    std::shared_ptr<Core::IProgress> shared = progress;
    shared->setTotal(8000);
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([shared] {
            for (int step = 0; step < 1000; ++step)
                shared->step();
        });
    for (std::thread& worker : workers)
        worker.join();
    // Eight workers of 1000 steps each; a single lost update would leave the value below 8000.
    EXPECT_EQ(shared->getValue(), 8000);
    EXPECT_EQ(shared->getStatus(), 100);
}

TEST(Progress, StatusStepThinsTheReportsButKeepsBusyAndTheEnd)
{
    Core::Progress progress(false);
    EXPECT_EQ(progress.getStatusStep(), 1);
    progress.setStatusStep(0);
    EXPECT_EQ(progress.getStatusStep(), 1) << "never below one";
    progress.setStatusStep(10);
    QSignalSpy statuses(&progress, &Core::Progress::statusChanged);
    // The distance counts from the last reported status, not from multiples of ten: after 3, the
    // values 9 and 10 are too near and 15 is reported; 20 is too near to 15. 100 is only one past
    // 99 but is reported as the end.
    for (int value : {-1, 3, 9, 10, 15, 20, 99, 100})
        progress.setValue(value);
    QList<int> reported;
    for (const QList<QVariant>& signal : statuses)
        reported << signal.at(0).toInt();
    EXPECT_EQ(reported, (QList<int>{-1, 3, 15, 99, 100})) << "busy, leaving busy, steps of ten or more, the end";
    EXPECT_EQ(progress.getStatus(), 100);
}
