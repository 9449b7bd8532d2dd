/*
 * Sleeps after construction, which already starts the count, then checks that Start brings the
 * elapsed seconds below the earlier reading.
 */
#include <VekUtility/HighPrecisionTimer.h>

#include <gtest/gtest.h>

#include <thread>

TEST(HighPrecisionTimer, CountsFromTheLastStart)
{
    vek::HighPrecisionTimer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double const before = timer.GetElapsedSeconds();
    EXPECT_GE(before, 0.02);
    timer.Start();
    EXPECT_LT(timer.GetElapsedSeconds(), before);
    EXPECT_GE(timer.GetElapsedSeconds(), 0.0);
}
