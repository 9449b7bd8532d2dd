// The message box answered from the keyboard through a real X server that repeats a held key fast (after 250 ms,
// every 30 ms), the keys typed through XTEST as a person types them. The box shows in a program of its own
// (UiCommonsKeyProbe) on an X server of the test's own, so that no window of another test takes the keys.
#include "testsupport/HeldKey.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/SmokeRun.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const int probe_limit_ms = 120000;
const int wait_ms = 60000;
// Presses of the held key that reach the box before it lets go: more than two seconds of repeats, where a box that
// took a repeat's release for the key's answered after 0.3 to 0.7 s.
const int repeats_held = 80;

const QStringList fast_repeat{QStringLiteral("-ardelay"), QStringLiteral("250"), QStringLiteral("-arinterval"),
                              QStringLiteral("30")};

struct Key
{
    const char* what;
    // As xdotool names it, and as the probe writes it.
    const char* typed;
    const char* logged;
    // The button it answers the probe's box with.
    const char* answer;
};

const Key keys[] = {{"Return", "Return", "Return", "Save"},
                    {"keypad Enter", "KP_Enter", "Enter", "Save"},
                    {"Space", "space", "Space", "Save"},
                    {"Escape", "Escape", "Escape", "Cancel"}};

QStringList linesOf(const QString& output)
{
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The button of the probe's "answer" line, null while there is none.
QString answerIn(const QString& output)
{
    for (const QString& line : linesOf(output)) {
        if (line.startsWith(QLatin1String("answer ")))
            return line.mid(7);
    }
    return QString();
}

// The presses of the key written after the line `from`, or after the start for an empty one.
int pressesAfter(const QString& output, const QString& from, const char* key)
{
    const QStringList lines = linesOf(output);
    int count = 0;
    bool counting = from.isEmpty();
    for (const QString& line : lines) {
        if (line == from)
            counting = true;
        else if (counting && line.startsWith(QStringLiteral("press %1").arg(QLatin1String(key))))
            ++count;
    }
    return count;
}

// Starts the probe in the mode on the server, and waits until its first window has the keyboard.
::testing::AssertionResult startProbe(TestSupport::SmokeRun& run, const TestSupport::PrivateXServer& server,
                                      const QString& mode)
{
    run.setDisplay(server.getDisplayName());
    if (!run.start(QStringLiteral(UICOMMONS_KEY_PROBE), {mode}))
        return ::testing::AssertionFailure() << "the probe did not start";
    const QString active =
        mode == QLatin1String("box") ? QStringLiteral("active box") : QStringLiteral("active window");
    if (!run.waitForOutput([&active](const QString& output) { return linesOf(output).contains(active); }, wait_ms))
        return ::testing::AssertionFailure() << "never active: " << run.getOutput().toStdString();
    return ::testing::AssertionSuccess();
}

bool endsWell(TestSupport::SmokeRun& run)
{
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    return exit.exited && exit.status == QProcess::NormalExit && exit.exitCode == 0;
}

} // namespace

// A key pressed on the box answers it at its release with the key's button: a tap at once, and a key held for more
// than a second, through its repeats, only when it is let go. Until then the box stays up.
TEST(MessageDialogUnderX, AStrokeOnTheBoxAnswersItOnlyAtTheKeysRelease)
{
    const TestSupport::PrivateXServer server(fast_repeat);
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    for (const Key& key : keys) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(key.what) + (held ? ", held" : ", tapped"));
            TestSupport::SmokeRun run(probe_limit_ms);
            ASSERT_TRUE(startProbe(run, server, QStringLiteral("box")));
            if (held) {
                TestSupport::HeldKey down(run, QLatin1String(key.typed));
                ASSERT_TRUE(down.isDown());
                run.waitForOutput(
                    [&key](const QString& output) {
                        return !answerIn(output).isNull() ||
                               pressesAfter(output, QString(), key.logged) >= repeats_held;
                    },
                    wait_ms);
                const QString output = run.getOutput();
                EXPECT_TRUE(answerIn(output).isNull()) << "answered while the key was down:\n" << output.toStdString();
                EXPECT_GE(pressesAfter(output, QString(), key.logged), repeats_held) << output.toStdString();
                ASSERT_TRUE(down.letGo());
            } else {
                ASSERT_TRUE(run.pressKeys(QString(), QLatin1String(key.typed)));
            }
            ASSERT_TRUE(run.waitForOutput([](const QString& output) { return !answerIn(output).isNull(); }, wait_ms))
                << run.getOutput().toStdString();
            EXPECT_EQ(answerIn(run.getOutput()), QLatin1String(key.answer)) << run.getOutput().toStdString();
            EXPECT_TRUE(endsWell(run)) << run.getOutput().toStdString();
        }
    }
}

// A key whose press opened the box from a window and that is held on, repeating on the box, answers nothing, its
// release included: the next stroke, of another key, answers.
TEST(MessageDialogUnderX, AKeyHeldFromBeforeTheBoxAnswersNothing)
{
    const TestSupport::PrivateXServer server(fast_repeat);
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    for (const Key& key : keys) {
        SCOPED_TRACE(key.what);
        // A stroke of Escape for every key but Escape, whose button would be the same.
        const Key& next = QLatin1String(key.typed) == QLatin1String("Escape") ? keys[0] : keys[3];
        TestSupport::SmokeRun run(probe_limit_ms);
        ASSERT_TRUE(startProbe(run, server, QStringLiteral("window")));
        {
            TestSupport::HeldKey down(run, QLatin1String(key.typed));
            ASSERT_TRUE(down.isDown());
            run.waitForOutput(
                [&key](const QString& output) {
                    return !answerIn(output).isNull() ||
                           pressesAfter(output, QStringLiteral("active box"), key.logged) >= repeats_held;
                },
                wait_ms);
            const QString output = run.getOutput();
            EXPECT_TRUE(answerIn(output).isNull()) << "answered while the key was down:\n" << output.toStdString();
            EXPECT_GE(pressesAfter(output, QStringLiteral("active box"), key.logged), repeats_held)
                << output.toStdString();
        }
        ASSERT_TRUE(run.pressKeys(QString(), QLatin1String(next.typed)));
        ASSERT_TRUE(run.waitForOutput([](const QString& output) { return !answerIn(output).isNull(); }, wait_ms))
            << run.getOutput().toStdString();
        EXPECT_EQ(answerIn(run.getOutput()), QLatin1String(next.answer)) << run.getOutput().toStdString();
        EXPECT_TRUE(endsWell(run)) << run.getOutput().toStdString();
    }
}
