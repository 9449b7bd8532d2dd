// The message box answered from the keyboard through a real X server that repeats a held key fast (after 250 ms,
// every 30 ms), the keys typed through XTEST as a person types them. The box shows in a program of its own
// (UiCommonsKeyProbe) on an X server of the test's own, so that no window of another test takes the keys.
#include "testsupport/HeldKey.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/SmokeRun.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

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
        mode == QLatin1String("window") ? QStringLiteral("active window") : QStringLiteral("active box");
    if (!run.waitForOutput([&active](const QString& output) { return linesOf(output).contains(active); }, wait_ms))
        return ::testing::AssertionFailure() << "never active: " << run.getOutput().toStdString();
    return ::testing::AssertionSuccess();
}

// The last line of the output that starts with the word, without it; null while there is none.
QString lastSaid(const QString& output, const QString& word)
{
    const QStringList lines = linesOf(output);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith(word + QLatin1Char(' ')))
            return line->mid(word.size() + 1);
    }
    return QString();
}

QRect areaOf(const QString& place)
{
    const QStringList numbers = place.split(QLatin1Char(' '));
    return numbers.size() == 4 ? QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt())
                               : QRect();
}

// How many pixels of the area show one of the colours, leaving out the part covered (a menu's).
int pixelsOfColours(const QImage& picture, const QRect& area, const QList<QColor>& colours, const QRect& covered)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x) {
            if (covered.contains(x, y))
                continue;
            const QColor pixel = picture.pixelColor(x, y);
            for (const QColor& colour : colours) {
                if (std::abs(pixel.red() - colour.red()) <= 8 && std::abs(pixel.green() - colour.green()) <= 8 &&
                    std::abs(pixel.blue() - colour.blue()) <= 8) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// Photographs the window until two pictures in a row agree (or the run's time is up); the last one.
QImage photographSettled(TestSupport::SmokeRun& run, const QString& window, const QString& pngPath)
{
    QImage previous;
    QImage picture = run.photograph(window, pngPath);
    while (!picture.isNull() && picture != previous) {
        previous = picture;
        picture = run.photograph(window, pngPath);
    }
    return picture;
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

// A selection in the box's long name, made with the mouse, clears when another widget of the box takes the focus (Tab
// to a button), on the screen too; it stays, shown, while another program's window has the keyboard and while a menu of
// the text shows.
TEST(MessageDialogUnderX, ASelectionInTheNameClearsOnlyWhenAnotherWidgetTakesTheFocus)
{
    const TestSupport::PrivateXServer server(
        {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR "/UiCommons");
    QDir().mkpath(folder);
    enum class FocusGoes
    {
        ToAButton,
        ToAnotherProgram,
        ToAMenu
    };
    const struct
    {
        const char* what;
        const char* picture;
        FocusGoes focus;
        bool clears;
    } cases[] = {{"Tab to a button", "Tab", FocusGoes::ToAButton, true},
                 {"another program's window takes the keyboard", "OtherWindow", FocusGoes::ToAnotherProgram, false},
                 {"a menu of the text shows", "Menu", FocusGoes::ToAMenu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::SmokeRun run(probe_limit_ms);
        ASSERT_TRUE(startProbe(run, server, QStringLiteral("name")));
        const QString window = run.waitForWindow(QStringLiteral("^Name probe$"));
        ASSERT_FALSE(window.isEmpty());
        const QRect text = areaOf(lastSaid(run.getOutput(), QStringLiteral("text")));
        ASSERT_FALSE(text.isEmpty()) << run.getOutput().toStdString();
        QList<QColor> highlights;
        for (const QString& name : lastSaid(run.getOutput(), QStringLiteral("highlight")).split(QLatin1Char(' ')))
            highlights.append(QColor(name));
        ASSERT_EQ(highlights.size(), 2);

        // The whole text, from its first line's start to past its last line's end.
        ASSERT_TRUE(run.drag(window, text.topLeft() + QPoint(1, 8), text.bottomRight() - QPoint(1, 8)));
        ASSERT_TRUE(run.waitForOutput(
            [](const QString& output) { return lastSaid(output, QStringLiteral("selection")).toInt() > 100; }, wait_ms))
            << run.getOutput().toStdString();
        const QImage selected =
            photographSettled(run, window, folder + QStringLiteral("/NameSelected%1.png").arg(c.picture));
        ASSERT_GT(pixelsOfColours(selected, text, highlights, QRect()), 500) << "the selection shows";

        EXPECT_EQ(lastSaid(run.getOutput(), QStringLiteral("focus")), QStringLiteral("qt_msgbox_informativelabel"))
            << "the text has the focus after the mouse's selection";

        // Another program's window, shown until the last picture is taken.
        std::unique_ptr<TestSupport::SmokeRun> other;
        QRect covered;
        if (c.focus == FocusGoes::ToAButton) {
            ASSERT_TRUE(run.pressKeys(QString(), QStringLiteral("Tab")));
            ASSERT_TRUE(run.waitForOutput(
                [](const QString& output) {
                    const QString focus = lastSaid(output, QStringLiteral("focus"));
                    return focus == QLatin1String("Retry") || focus == QLatin1String("Cancel");
                },
                wait_ms))
                << run.getOutput().toStdString();
        } else if (c.focus == FocusGoes::ToAnotherProgram) {
            other = std::make_unique<TestSupport::SmokeRun>(probe_limit_ms);
            ASSERT_TRUE(startProbe(*other, server, QStringLiteral("window")));
            ASSERT_TRUE(run.waitForOutput(
                [](const QString& output) { return linesOf(output).contains(QStringLiteral("inactive box")); },
                wait_ms))
                << run.getOutput().toStdString();
        } else {
            ASSERT_TRUE(run.click(window, text.center(), 3));
            ASSERT_TRUE(run.waitForOutput(
                [](const QString& output) { return !lastSaid(output, QStringLiteral("menu")).isNull(); }, wait_ms))
                << run.getOutput().toStdString();
            covered = areaOf(lastSaid(run.getOutput(), QStringLiteral("menu")));
        }
        const QImage after = photographSettled(run, window, folder + QStringLiteral("/NameAfter%1.png").arg(c.picture));
        const int selectionLeft = lastSaid(run.getOutput(), QStringLiteral("selection")).toInt();
        const int shownLeft = pixelsOfColours(after, text, highlights, covered);
        if (c.clears) {
            EXPECT_EQ(selectionLeft, 0) << run.getOutput().toStdString();
            EXPECT_EQ(shownLeft, 0) << "the selection's colour still shows";
        } else {
            EXPECT_GT(selectionLeft, 100) << run.getOutput().toStdString();
            EXPECT_GT(shownLeft, 300) << "the selection's colour is gone";
        }
    }
}
