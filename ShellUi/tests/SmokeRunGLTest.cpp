/*
 * Runs whole programs through TestSupport::SmokeRun and checks what they show, how they end and
 * which files they leave. Input files are added before the start, and leftovers are read after the
 * exit. The first test drives the program's window, while the others check SmokeRun itself with
 * sleep and sh.
 */
#include "testsupport/SmokeRun.h"

#include <gtest/gtest.h>

namespace {

TEST(SmokeRun, FirstWindowShowsAndCtrlQEndsTheProgramLeavingNothingBehind)
{
    TestSupport::SmokeRun run(60000);
    const QString sample = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
    ASSERT_FALSE(sample.isEmpty());
    // Taken before the start, so that a change made by the program shows at the end.
    const QByteArray sampleDigest = TestSupport::SmokeRun::digestOf(sample);
    ASSERT_TRUE(run.start(QStringLiteral(SHELLUI_TEST_PROGRAM), {sample}));

    const QString window = run.waitForWindow(QStringLiteral("^VANTOREL Editor$"));
    ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString();
    // A window can exist before it has painted, so pictures are taken until one is wide enough and
    // has more than one colour.
    const QImage picture = run.photographUntil(
        window, QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL/FirstWindow.png"),
        [](const QImage& shown) { return shown.width() >= 1200 && TestSupport::SmokeRun::countColours(shown, 16) > 1; },
        30000);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 1200);
    EXPECT_GT(TestSupport::SmokeRun::countColours(picture, 16), 1) << "the window is not blank";

    ASSERT_TRUE(run.pressKeys(window, QStringLiteral("ctrl+q")));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    EXPECT_FALSE(exit.killed) << run.getOutput().toStdString();
    EXPECT_EQ(exit.status, QProcess::NormalExit);
    EXPECT_EQ(exit.exitCode, 0);
    EXPECT_EQ(TestSupport::SmokeRun::digestOf(sample), sampleDigest) << "the project file is unchanged";
    EXPECT_EQ(run.getLeftovers(), QStringList());
}

TEST(SmokeRun, AProgramStillRunningAtTheLimitIsKilled)
{
    // The limit of 1500 milliseconds ends long before sleep does.
    TestSupport::SmokeRun run(1500);
    ASSERT_TRUE(run.start(QStringLiteral("sleep"), {QStringLiteral("60")}));
    EXPECT_TRUE(run.waitForWindow(QStringLiteral("^no such window$")).isEmpty());
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    EXPECT_TRUE(exit.killed);
    EXPECT_FALSE(exit.exited);
}

TEST(SmokeRun, LeftoversAreNewEntriesOfTheWorkAndTemporaryFoldersAndAnyInTheRuntimeFolder)
{
    TestSupport::SmokeRun run(10000);
    run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
    ASSERT_TRUE(run.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("touch stray.tmp \"$TMPDIR/t\" \"$XDG_RUNTIME_DIR/channel\"")}));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 0);
    // The sample was there before the start and is not listed. The bare name stray.tmp ends up in
    // the work folder, so the program was started there.
    EXPECT_EQ(run.getLeftovers(), (QStringList{run.getWorkFolder() + QStringLiteral("/stray.tmp"),
                                               run.getTemporaryFolder() + QStringLiteral("/t"),
                                               run.getRuntimeFolder() + QStringLiteral("/channel")}));
}

} // namespace
