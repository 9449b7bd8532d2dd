// tools/run-benchmarks, which ./dev bench runs over the Release tree's benchmark programs, here over a folder of two
// of this tree's benchmark programs and of stand-ins that answer as a benchmark program would. The program runs in
// the build tree's root (testsupport/BuildRoot.cpp).
#include "testsupport/FileModes.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Prints its arguments.
const char* const kBenchmarkStandIn = "#!/bin/sh\necho \"$(basename \"$0\") ran with [$*]\"\n";
// Lists the benchmark "Fails" to any filter and fails when it runs.
const char* const kFailingBenchmarkStandIn = "#!/bin/sh\n"
                                             "case \"$*\" in\n"
                                             "*--benchmark_list_tests*) echo Fails ;;\n"
                                             "*) echo \"$(basename \"$0\") ran\"; exit 3 ;;\n"
                                             "esac\n";

// The defaults stand for a run that gave no result: the script did not start, crashed or ran out
// of time. Since -1 also passes a check for a nonzero exit code, the tests that expect a failure
// check the output as well.
struct BenchmarkRunOutcome
{
    int exitCode = -1;
    QString output;
};

// Each test fills its own folder with programs or scripts, and run() then passes that folder to
// the script as its first argument.
class BenchmarkRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStringLiteral(MATH_BENCHMARK_PROGRAM).isEmpty())
            GTEST_SKIP() << "the tree is configured without benchmark programs";
    }

    // One of the tree's programs, by a link: it still starts in the tree's root.
    void addProgram(const std::string& name, const char* program)
    {
        // A relative link target is resolved from the folder holding the link, not from the
        // working directory, so the path is made absolute first.
        std::filesystem::create_symlink(std::filesystem::absolute(program), m_folder.file(name));
    }

    void addStandIn(const std::string& name, const char* script)
    {
        // The unnamed stream closes at the end of this statement. The script is therefore fully
        // written, and no longer open for writing, before it is executed.
        std::ofstream(m_folder.file(name)) << script;
        TestSupport::setModeOf(m_folder.file(name), 0755);
    }

    // An empty filter list adds no argument at all, so the script gets the folder alone.
    BenchmarkRunOutcome run(const QStringList& filter)
    {
        QProcess runner;
        // The real programs measure each benchmark just long enough to print it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BENCHMARK_MIN_TIME"), QStringLiteral("0.001"));
        runner.setProcessEnvironment(environment);
        // Messages on the error channel land in the same text, so the checks that a message is
        // absent cover them too.
        runner.setProcessChannelMode(QProcess::MergedChannels);
        runner.start(QDir(QStringLiteral(VEK_SOURCE_ROOT)).absoluteFilePath(QStringLiteral("tools/run-benchmarks")),
                     QStringList{QString::fromStdString(m_folder.path().string())} + filter);
        BenchmarkRunOutcome outcome;
        // start() does not report a failed launch; it shows up here as false, as does passing the
        // two minutes. The exit code means something only after a normal exit, hence the second
        // condition.
        if (!runner.waitForFinished(120000) || runner.exitStatus() != QProcess::NormalExit)
            return outcome;
        outcome.exitCode = runner.exitCode();
        outcome.output = QString::fromUtf8(runner.readAll());
        return outcome;
    }

    TestSupport::TempDir m_folder{"vek-benchmark-run"};
};

TEST_F(BenchmarkRun, FilterRunsOnlyTheProgramsWithAMatchingBenchmark)
{
    addProgram("bench_VekMath3D", MATH_BENCHMARK_PROGRAM);
    addProgram("bench_VekMesh3D", MESH_BENCHMARK_PROGRAM);
    const BenchmarkRunOutcome outcome = run({QStringLiteral("^Compose<float>$")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("== bench_VekMath3D\n"))) << outcome.output.toStdString();
    // The leading line break and the trailing space pin this to a result row; an echo of the
    // filter, where $ follows the name, would not match.
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("\nCompose<float> "))) << outcome.output.toStdString();
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("bench_VekMesh3D"))) << outcome.output.toStdString();
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("Failed to match"))) << outcome.output.toStdString();
}

TEST_F(BenchmarkRun, FilterThatMatchesNothingSaysSoOnceAndFails)
{
    addProgram("bench_VekMath3D", MATH_BENCHMARK_PROGRAM);
    addProgram("bench_VekMesh3D", MESH_BENCHMARK_PROGRAM);
    const BenchmarkRunOutcome outcome = run({QStringLiteral("NoBenchmarkIsCalledThis")});
    EXPECT_NE(outcome.exitCode, 0) << outcome.output.toStdString();
    // Two programs lack a match, yet the message must appear once for the whole run, not once per
    // program.
    EXPECT_EQ(outcome.output.count(QStringLiteral("matches the filter 'NoBenchmarkIsCalledThis'")), 1)
        << outcome.output.toStdString();
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("=="))) << outcome.output.toStdString();
    EXPECT_FALSE(outcome.output.contains(QStringLiteral("Failed to match"))) << outcome.output.toStdString();
}

TEST_F(BenchmarkRun, WithoutFilterEveryProgramRunsWithoutArguments)
{
    addStandIn("bench_First", kBenchmarkStandIn);
    addStandIn("bench_Second", kBenchmarkStandIn);
    const BenchmarkRunOutcome outcome = run({});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    // With no arguments $* expands to nothing, leaving empty brackets; any option passed along
    // would show between them. The heading must come directly before its own program's output.
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("== bench_First\nbench_First ran with []\n")))
        << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("== bench_Second\nbench_Second ran with []\n")))
        << outcome.output.toStdString();
}

// The failing program comes first: the one after it still runs, and the run fails whatever the last one did.
TEST_F(BenchmarkRun, FailingProgramIsNamedAndFailsTheRunAfterTheOthersRan)
{
    addStandIn("bench_AFails", kFailingBenchmarkStandIn);
    addProgram("bench_VekMath3D", MATH_BENCHMARK_PROGRAM);
    for (const QStringList& filter : {QStringList{}, QStringList{QStringLiteral("^(Fails|Compose<float>)$")}}) {
        SCOPED_TRACE(filter.isEmpty() ? "without a filter" : "with a filter");
        const BenchmarkRunOutcome outcome = run(filter);
        EXPECT_NE(outcome.exitCode, 0) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("bench_AFails ran"))) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("failed: bench_AFails (exit 3)")))
            << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QStringLiteral("\nCompose<float> "))) << outcome.output.toStdString();
    }
}

} // namespace
