/*
 * Starts and stops named periods on a profiler and checks both the durations it hands back and the
 * lines it logs. Periods nest like a stack: a stop ends the one started last and yields its time
 * and name. The log is read through a capture object, and whether that is made before or after the
 * profiler decides if the profiler's creation message is among the captured ones.
 */
#include "Utilities/TimeProfiler.h"

#include "testsupport/LogCapture4cplus.h"

#include <QElapsedTimer>
#include <QThread>

#include <log4cplus/loglevel.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Utilities::TimeProfiler;

// The lines of the period log, in order.
std::vector<std::string> periodLines(const TestSupport::LogCapture4cplus& capture)
{
    std::vector<std::string> lines;
    for (const std::string& message : capture.messages()) {
        // The profiler also logs its creation, disabling, level changes and end. Those messages
        // are left out here so that the tests can address period lines by index.
        if (message.find("begin: ") != std::string::npos || message.find("spent: ") != std::string::npos)
            lines.push_back(message);
    }
    return lines;
}

} // namespace

TEST(TimeProfiler, NestedPeriodsReportWholeDurationsWithMatchingIndentation)
{
    TestSupport::LogCapture4cplus capture;
    TimeProfiler profiler(TimeProfiler::SingleThreaded, log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(profiler.startPeriod(QStringLiteral("A")));
    QThread::msleep(30);
    // B's own span, measured from outside: a loaded machine may stretch any sleep, so no fixed upper bound holds.
    QElapsedTimer aroundB;
    aroundB.start();
    ASSERT_TRUE(profiler.startPeriod(QStringLiteral("B")));
    EXPECT_EQ(profiler.getPeriodCount(), 2);
    EXPECT_EQ(profiler.getPeriodName(), QStringLiteral("B"));
    QThread::msleep(20);
    int inner = 0;
    QString innerName;
    ASSERT_TRUE(profiler.stopPeriod(inner, innerName));
    // Read after the stop, as the timer was started before the start, so this span encloses B on
    // both sides and is a valid upper bound however slow the machine is.
    const qint64 outsideB = aroundB.elapsed();
    EXPECT_EQ(innerName, QStringLiteral("B"));
    QThread::msleep(10);
    int outer = 0;
    ASSERT_TRUE(profiler.stopPeriod(outer));

    EXPECT_GE(inner, 20);
    EXPECT_LE(inner, outsideB) << "B does not include the time before it began";
    // A spans all three sleeps, 30 + 20 + 10 = 60 ms; the 30 and 10 outside B make up the 40 in
    // the next check.
    EXPECT_GE(outer, 60);
    EXPECT_GE(outer, inner + 40);

    const std::vector<std::string> lines = periodLines(capture);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "TimeProfiler: ---- -- begin: A");
    EXPECT_EQ(lines[1], "TimeProfiler:         \tbegin: B");
    // The measured value is padded to four characters as the log does it, so 23 becomes two spaces
    // and 23. The tab before the text marks B as one level deep; A has none.
    const std::string innerText = QStringLiteral("%1").arg(inner, 4).toStdString();
    EXPECT_EQ(lines[2], "TimeProfiler: " + innerText + " ms \tspent: B");
    const std::string outerText = QStringLiteral("%1").arg(outer, 4).toStdString();
    EXPECT_EQ(lines[3], "TimeProfiler: " + outerText + " ms spent: A");
}

TEST(TimeProfiler, ShortDurationIsRightAlignedInFourCharacters)
{
    TestSupport::LogCapture4cplus capture;
    TimeProfiler profiler(TimeProfiler::MultiThreaded, log4cplus::INFO_LOG_LEVEL);
    profiler.startPeriod(QStringLiteral("quick"));
    // Neither a possible duration nor the -1 of a refused stop, so the check below proves that
    // stopPeriod wrote the value.
    int milliseconds = -2;
    profiler.stopPeriod(milliseconds);
    ASSERT_GE(milliseconds, 0);
    // Below 1000 the number has at most three digits, so the expected text holds at least one
    // padding space: 7 gives three spaces and 7.
    ASSERT_LT(milliseconds, 1000);
    EXPECT_TRUE(capture.contains("TimeProfiler: " + QStringLiteral("%1").arg(milliseconds, 4).toStdString() +
                                 " ms spent: quick"));
}

TEST(TimeProfiler, StopWithoutPeriodGivesMinusOneAndWritesNothing)
{
    // The profiler is made before the capture here, unlike in the other tests: its creation
    // message would otherwise be captured and the log would not be empty at the end.
    TimeProfiler profiler(TimeProfiler::SingleThreaded, log4cplus::INFO_LOG_LEVEL);
    TestSupport::LogCapture4cplus capture;
    int milliseconds = 0;
    QString name = QStringLiteral("stale");
    EXPECT_FALSE(profiler.stopPeriod(milliseconds, name));
    EXPECT_EQ(milliseconds, -1);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(capture.messages().empty());
}

TEST(TimeProfiler, DisablingRefusesNewPeriodsAndClosesOpenOnes)
{
    TestSupport::LogCapture4cplus capture;
    TimeProfiler profiler(TimeProfiler::SingleThreaded, log4cplus::INFO_LOG_LEVEL);
    EXPECT_TRUE(profiler.isEnabled());
    profiler.startPeriod(QStringLiteral("outer"));
    profiler.startPeriod(QStringLiteral("inner"));

    // Disabling ends the open periods from the innermost outwards, so the third line belongs to
    // inner and the fourth to outer. Only the line ends are compared below, because the durations
    // vary.
    profiler.setEnabled(false);
    EXPECT_FALSE(profiler.isEnabled());
    EXPECT_EQ(profiler.getPeriodCount(), 0);
    EXPECT_FALSE(profiler.startPeriod(QStringLiteral("refused")));
    EXPECT_EQ(profiler.getPeriodCount(), 0);

    const std::vector<std::string> lines = periodLines(capture);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("\tspent: inner"), std::string::npos);
    EXPECT_NE(lines[3].find(" ms spent: outer"), std::string::npos);
    EXPECT_TRUE(capture.contains("TimeProfiler: disabled."));
    EXPECT_TRUE(capture.contains("TimeProfiler: created."));
}

TEST(TimeProfiler, OffLevelMeasuresWithoutPeriodLines)
{
    TestSupport::LogCapture4cplus capture;
    {
        // The inner block ends the profiler while the capture still listens, so that its last
        // message can be checked afterwards.
        TimeProfiler profiler(TimeProfiler::SingleThreaded, log4cplus::OFF_LOG_LEVEL);
        EXPECT_FALSE(profiler.isLoggingOn());
        ASSERT_TRUE(profiler.startPeriod(QStringLiteral("silent")));
        QThread::msleep(5);
        int milliseconds = 0;
        ASSERT_TRUE(profiler.stopPeriod(milliseconds));
        EXPECT_GE(milliseconds, 5);

        // No period is started after this, so the period log stays empty although logging is now
        // on.
        profiler.setLogLevel(log4cplus::INFO_LOG_LEVEL);
        EXPECT_TRUE(profiler.isLoggingOn());
        EXPECT_EQ(profiler.getLogLevel(), log4cplus::INFO_LOG_LEVEL);
    }
    EXPECT_TRUE(periodLines(capture).empty());
    EXPECT_TRUE(capture.contains("TimeProfiler: set logging level to INFO"));
    EXPECT_TRUE(capture.contains("TimeProfiler: destroyed."));
}
