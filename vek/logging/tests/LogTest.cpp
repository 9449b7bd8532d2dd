/*
 * Checks the text that logs put on their streams, the locking of statements, the default log, the
 * dropping stream and the memory figures. Logs write into string streams or into a
 * DefaultLogCapture, which installs a log for its lifetime and afterwards puts back the one before
 * it. The default log is shared by the whole process, so tests that use it depend on what is
 * installed at that moment.
 */
#include "vek/logging/Log.h"
#include "vek/logging/DebugOutStream.h"
#include "vek/logging/DefaultLog.h"
#include "vek/logging/MemoryInformation.h"

#include "testsupport/DefaultLogCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using vek::Log;

// Counts flushes of the text written through it.
class FlushCountingBuffer : public std::stringbuf
{
public:
    int flushes = 0;

protected:
    // Flushing the stream ends up here. The text is left in place, so a test can check both the
    // flush count and what was written.
    int sync() override
    {
        ++flushes;
        return 0;
    }
};

// Counts how often it is formatted into a stream.
struct Formatted
{
    // A pointer, because values are streamed as const references and the count must still be able
    // to change.
    int* count;
};

std::ostream& operator<<(std::ostream& io_stream, const Formatted& i_value)
{
    ++*i_value.count;
    return io_stream << "formatted";
}

TEST(Log, LevelPrefixes)
{
    std::ostringstream stream;
    const Log log(stream);
    const std::pair<int, const char*> cases[] = {{0, "TRACE: "}, {1, "INFO: "},    {2, "WARNING: "}, {3, "ERROR: "},
                                                 {4, "FATAL: "}, {5, "UNKNOWN: "}, {-1, "UNKNOWN: "}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.second, log._LevelToString(static_cast<Log::ELevel>(testCase.first)));
    }
}

TEST(Log, WriteProducesOneFlushedLine)
{
    FlushCountingBuffer buffer;
    std::ostream stream(&buffer);
    const Log log(stream);
    log.Write("abc", Log::Warning);
    EXPECT_EQ("WARNING: abc\n", buffer.str());
    EXPECT_EQ(1, buffer.flushes);
}

TEST(Log, StatementWritesItsPartsAsOneLine)
{
    std::ostringstream stream;
    Log log(stream);
    log << Log::Error << "x = " << 4 << std::endl;
    // A value that is not a level selects the template overload, which starts the statement at
    // Info and then writes the value as its first part.
    log << "plain " << 2.5 << std::endl;
    EXPECT_EQ("ERROR: x = 4\nINFO: plain 2.5\n", stream.str());
}

TEST(Log, ConcurrentStatementsKeepTheirLinesWhole)
{
    TestSupport::DefaultLogCapture capture;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([thread] {
            for (int statement = 0; statement < 1000; ++statement) {
                // Alternates between streamed statements and Write, since both must take the same
                // mutex for lines to stay whole.
                if (statement % 2 == 0) {
                    vek::DefaultLog::Start(Log::Error)
                        << "thread " << thread << " statement " << statement << std::endl;
                } else {
                    vek::DefaultLog::Get()->Write(
                        "thread " + std::to_string(thread) + " statement " + std::to_string(statement), Log::Warning);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    const std::vector<std::string> lines = capture.GetLines();
    // 8 threads with 1000 statements each give 8000 lines. They are read only after the joins,
    // when no thread is writing any more.
    ASSERT_EQ(8000u, lines.size());
    std::set<std::string> distinct;
    for (const std::string& line : lines) {
        int thread = -1;
        int statement = -1;
        char level[16] = {};
        // The width 15 leaves room for the terminator in level[16]. A result of 3 means that the
        // level and both numbers were found.
        ASSERT_EQ(3, std::sscanf(line.c_str(), "%15[A-Z]: thread %d statement %d", level, &thread, &statement)) << line;
        EXPECT_EQ(std::string(statement % 2 == 0 ? "ERROR" : "WARNING"), level) << line;
        const std::string expectedTail = "thread " + std::to_string(thread) + " statement " + std::to_string(statement);
        // sscanf ignores whatever follows the last number, so the whole line is rebuilt and
        // compared to catch text mixed in at its end.
        EXPECT_EQ(std::string(level) + ": " + expectedTail, line);
        distinct.insert(line);
    }
    // Catches a line that appears twice in place of a lost one, which the plain count would miss.
    EXPECT_EQ(8000u, distinct.size());
}

TEST(Log, NothingIsFormattedWithoutAnInstalledLog)
{
    // Starts from a known state, whatever log was installed before.
    vek::DefaultLog::Set(nullptr);
    int count = 0;
    // The wrapper has no stream and skips its operands, so the counting operator is never called.
    vek::DefaultLog::Start(Log::Error) << Formatted{&count} << std::endl;
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, vek::DefaultLog::Get());

    {
        TestSupport::DefaultLogCapture capture;
        vek::DefaultLog::Start(Log::Error) << Formatted{&count} << std::endl;
        EXPECT_EQ(1, count);
        EXPECT_EQ("ERROR: formatted\n", capture.GetText());

        // Uninstalling while the capture is alive stops new text but keeps what was captured, so
        // the count and the text stay as they were.
        vek::DefaultLog::Set(nullptr);
        vek::DefaultLog::Start(Log::Error) << Formatted{&count} << std::endl;
        EXPECT_EQ(1, count);
        EXPECT_EQ("ERROR: formatted\n", capture.GetText());
    }
    EXPECT_EQ(nullptr, vek::DefaultLog::Get());
}

TEST(Log, CaptureRestoresThePreviousLog)
{
    TestSupport::DefaultLogCapture outer;
    {
        TestSupport::DefaultLogCapture inner;
        vek::DefaultLog::Start(Log::Info) << "inner" << std::endl;
        EXPECT_TRUE(inner.Contains("INFO: inner"));
    }
    vek::DefaultLog::Start(Log::Trace) << "outer" << std::endl;
    // The exact comparison also shows that the inner line did not reach the outer capture.
    EXPECT_EQ(std::vector<std::string>{"TRACE: outer"}, outer.GetLines());
}

TEST(Log, OnlyTheWrapperHoldingTheLockReleasesIt)
{
    std::ostringstream stream;
    Log log(stream);
    vek::LogStreamWrapper first = log << Log::Info;
    ASSERT_TRUE(first.OwnsLock());
    {
        vek::LogStreamWrapper second(std::move(first));
        EXPECT_TRUE(second.OwnsLock());
        // The moved-from wrapper is read on purpose: its lock is empty after the move, but its
        // stream pointer is kept.
        EXPECT_FALSE(first.OwnsLock());
        second << "moved" << std::endl;
    }
    // Unlocked exactly once: another statement can start, and the moved-from wrapper still writes.
    log << Log::Warning << "next" << std::endl;
    // Writes without holding the mutex, which is harmless here because a single thread uses the
    // log.
    first << "late";
    EXPECT_EQ("INFO: moved\nWARNING: next\nlate", stream.str());
}

TEST(Log, DebugOutStreamDropsItsTextAtFlush)
{
    vek::DebugOutStream stream;
    stream << "some text";
    // rdbuf() returns the base buffer type, so the cast is needed to read the collected text.
    auto* const buffer = static_cast<std::stringbuf*>(stream.rdbuf());
    EXPECT_EQ("some text", buffer->str());
    stream.flush();
    EXPECT_EQ("", buffer->str());
    // std::endl writes a line end and then flushes, so the line end is dropped along with the
    // text.
    stream << "more" << std::endl;
    EXPECT_EQ("", buffer->str());
}

TEST(Log, MemoryFiguresComeFromThePageCounts)
{
    TestSupport::TempDir dir;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const long pagesPer100MiB = 100L * 1024 * 1024 / pageSize;
    // With 4096-byte pages this writes 76800 and 25600, the total and the resident pages. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir.file("statm")) << 3 * pagesPer100MiB << ' ' << pagesPer100MiB << " 10 1 0 50 0\n";
    const vek::MemoryInformation information(dir.file("statm").string());
    // Exact comparison works because the page size divides 100 MiB evenly and the result is a
    // whole number.
    EXPECT_EQ(100.0f, information.GetMemoryUsage());
    EXPECT_EQ(300.0f, information.GetPeakMemoryUsage());

    vek::TaskInfo info;
    EXPECT_NE(0, vek::MemoryInformation(dir.file("missing").string()).GetCurrentTaskInfo(info));
    EXPECT_EQ(0u, info.resident_size);

    const std::shared_ptr<vek::IMemoryInformation> own = vek::CreateMemoryInformation();
    // Reads the real counts of the running test, so only their sign and their order can be
    // checked.
    EXPECT_GT(own->GetMemoryUsage(), 0.0f);
    EXPECT_GE(own->GetPeakMemoryUsage(), own->GetMemoryUsage());
}

} // namespace
