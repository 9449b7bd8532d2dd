/*
 * Runs the sample tool as a separate program and judges it from outside, by its exit code, its
 * printed text and the files it leaves in a fresh temporary folder. Most tests go through runTool,
 * which returns when the tool has ended; the signal test starts a QProcess itself, because it has
 * to act while the tool is still working. Content is compared by the head revision's id, with the
 * sample written by the build as the reference.
 */
#include "SampleFixture.h"

#include <QProcess>

#include <gmock/gmock.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <signal.h>

namespace SamplePlanningTest {
namespace {

// Reads the bytes unchanged, without newline translation. A file that can't be opened gives an
// empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

// Bare names of the entries directly in the folder. They are sorted because directory_iterator
// promises no order, and the tests compare whole lists.
std::vector<std::string> folderContent(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Also covers both spellings of the option, "--size small" and "--size=small", which must act
// alike.
TEST(SampleToolTest, SameArgumentsGiveTheSameProject)
{
    TestSupport::TempDir folder("sample-planning");
    const std::string first = folder.file("first.vantorel").string();
    const std::string second = folder.file("second.vantorel").string();
    std::string output;
    ASSERT_EQ(0, runTool({"--size", "small", first}, output)) << output;
    ASSERT_EQ(0, runTool({"--size=small", second}, output)) << output;

    const vek::ProjectRevision built = openLog(buildSamplePath()).GetHead();
    const vek::ProjectRevision firstHead = openLog(first).GetHead();
    const vek::ProjectRevision secondHead = openLog(second).GetHead();
    // Revision ids hash every fragment they name: equal ids mean equal content.
    EXPECT_EQ(built.GetId(), firstHead.GetId());
    EXPECT_EQ(firstHead.GetId(), secondHead.GetId());
    EXPECT_EQ(firstHead.GetIndex(), secondHead.GetIndex());
    EXPECT_THAT(output, ::testing::HasSubstr("head revision " + secondHead.GetId().ToString()));
    // The exact list shows that no working file stays behind either.
    EXPECT_EQ((std::vector<std::string>{"first.vantorel", "second.vantorel"}), folderContent(folder.path()));
}

struct BadCommandLine
{
    std::vector<std::string> arguments;
    // In the cases below, 2 stands for arguments the tool rejects, answered with the usage text,
    // and 1 for a well-formed command line whose target folder is missing.
    int exitCode;
    // Only a part of the printed text; the rest may vary.
    std::string message;
};

TEST(SampleToolTest, RefusesBadCommandLinesAndWritesNothing)
{
    TestSupport::TempDir folder("sample-planning");
    // A path here, not the printed text as in the other tests. It is valid in itself, so a case
    // that uses it fails for its other arguments alone.
    const std::string output = folder.file("x.vantorel").string();
    const std::vector<BadCommandLine> cases = {
        {{}, 2, "no output file given"},
        {{"--size"}, 2, "--size needs a value"},
        {{"--size", "huge", output}, 2, "unknown size 'huge' (small, default or large)"},
        {{"--size", "small", "--size=default", output}, 2, "--size given twice"},
        {{"--colour", output}, 2, "unknown option '--colour'"},
        {{output, folder.file("y.vantorel").string()}, 2, "more than one output file given"},
        {{folder.file("x.txt").string()}, 2, "the output file name must end in \".vantorel\""},
        {{folder.file("missing/x.vantorel").string()}, 1, "does not exist"},
    };
    for (const BadCommandLine& line : cases) {
        // Names the arguments in a failure. The checks in the loop don't stop the test, so one bad
        // case doesn't hide the next.
        SCOPED_TRACE(::testing::PrintToString(line.arguments));
        std::string printed;
        EXPECT_EQ(line.exitCode, runTool(line.arguments, printed));
        EXPECT_THAT(printed, ::testing::HasSubstr(line.message));
        if (line.exitCode == 2) {
            EXPECT_THAT(printed, ::testing::HasSubstr("usage: make-sample-planning"));
        }
    }
    // Checked once after all cases: neither an output file nor the folder "missing" may have been
    // created.
    EXPECT_TRUE(folderContent(folder.path()).empty());

    std::string printed;
    EXPECT_EQ(0, runTool({"--help"}, printed));
    EXPECT_THAT(printed, ::testing::HasSubstr("usage: make-sample-planning"));
}

TEST(SampleToolTest, KeepsAnExistingFileUnlessForced)
{
    TestSupport::TempDir folder("sample-planning");
    const std::filesystem::path target = folder.file("planning.vantorel");
    // The temporary stream closes the file at the end of this statement, before the tool runs.
    std::ofstream(target) << "not to be lost";

    std::string output;
    EXPECT_EQ(1, runTool({"--size", "small", target.string()}, output));
    EXPECT_THAT(output, ::testing::HasSubstr("exists already (replace it with --force)"));
    EXPECT_EQ("not to be lost", readFile(target));

    ASSERT_EQ(0, runTool({"--size", "small", "--force", target.string()}, output)) << output;
    // The forced run must give the same head as the build's sample, with no trace of the file it
    // replaced.
    EXPECT_EQ(openLog(buildSamplePath()).GetHead().GetId(), openLog(target.string()).GetHead().GetId());
    // Neither the slices' first revision nor the saver's copy stays behind.
    EXPECT_EQ(std::vector<std::string>{"planning.vantorel"}, folderContent(folder.path()));
}

TEST(SampleToolTest, ATerminationSignalLeavesNoTemporaryFileBehind)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A new folder for each signal, so leftovers of one pass can't affect the other.
        TestSupport::TempDir folder("sample-planning");
        QProcess tool;
        // Puts standard error into the same stream, so that readAll() returns the tool's messages
        // from both.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QString::fromLatin1(SAMPLE_PLANNING_TOOL),
                   {QStringLiteral("--size"), QStringLiteral("default"),
                    QString::fromStdString(folder.file("p.vantorel").string())});
        ASSERT_TRUE(tool.waitForStarted());
        // Signalled while the slices are being written into their temporary file.
        bool writing = false;
        // Waits at most about 12000 x 5 ms, or one minute, apart from the time for listing the
        // folder, and stops early if the tool ends.
        for (int attempt = 0; attempt < 12000 && !writing && tool.state() == QProcess::Running; ++attempt) {
            // ".slices" has 7 characters. The size test comes first because size() - 7 would wrap
            // around for a shorter name.
            for (const std::string& name : folderContent(folder.path()))
                writing = writing || (name.size() > 7 && name.compare(name.size() - 7, 7, ".slices") == 0);
            // Serves as a 5 ms pause and also lets QProcess notice that the tool has ended; no
            // event loop runs here to update state().
            if (!writing)
                tool.waitForFinished(5);
        }
        ASSERT_TRUE(writing) << "the slices file never appeared: " << tool.readAll().toStdString();
        ASSERT_EQ(0, ::kill(static_cast<pid_t>(tool.processId()), signal));
        ASSERT_TRUE(tool.waitForFinished(60000));
        // On Unix, CrashExit means that a signal ended the process. A tool that caught the signal
        // and then returned an exit code would report NormalExit and fail here.
        EXPECT_EQ(QProcess::CrashExit, tool.exitStatus()) << "the signal ends the program";
        EXPECT_THAT(tool.readAll().toStdString(), ::testing::HasSubstr("interrupted by signal"));
        // Neither the slices file nor a partly written project may remain.
        EXPECT_EQ(std::vector<std::string>{}, folderContent(folder.path()));
    }
}

} // namespace
} // namespace SamplePlanningTest
