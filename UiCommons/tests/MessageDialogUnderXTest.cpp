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
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>

namespace {

const int probe_limit_ms = 120000;
const int wait_ms = 60000;
// Presses of the held key that reach the box before it lets go: more than two seconds of repeats, where a box that
// took a repeat's release for the key's answered after 0.3 to 0.7 s.
const int repeats_held = 80;

const QStringList fast_repeat{QStringLiteral("-ardelay"), QStringLiteral("250"), QStringLiteral("-arinterval"),
                              QStringLiteral("30")};
// A repeat every 2 ms: a key let go lands in the millisecond of its last repeat about as often as not, its release
// bearing that repeat's time stamp.
const QStringList fastest_repeat{QStringLiteral("-ardelay"), QStringLiteral("40"), QStringLiteral("-arinterval"),
                                 QStringLiteral("2")};
const int holds = 60;
// How long the test holds each key down, besides the time the tool takes: several repeats at the least.
const int shortest_hold_ms = 20;
const int longest_hold_ms = 250;
// A box still up this long after its key's release has lost the stroke: the probe may be far behind the repeats.
const int answer_wait_ms = 10000;
// Missed releases after which the test gives up.
const int lost_limit = 3;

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
                                      const QStringList& arguments)
{
    run.setDisplay(server.getDisplayName());
    if (!run.start(QStringLiteral(UICOMMONS_KEY_PROBE), arguments))
        return ::testing::AssertionFailure() << "the probe did not start";
    const QString active =
        arguments.value(0) == QLatin1String("window") ? QStringLiteral("active window") : QStringLiteral("active box");
    if (!run.waitForOutput([&active](const QString& output) { return linesOf(output).contains(active); }, wait_ms))
        return ::testing::AssertionFailure() << "never active: " << run.getOutput().toStdString();
    return ::testing::AssertionSuccess();
}

// What the probe wrote of each box it showed: from the line that says it is active to the next such line.
QStringList linesOfEachBox(const QString& output)
{
    QStringList boxes;
    for (const QString& line : linesOf(output)) {
        if (line == QLatin1String("active box"))
            boxes.append(QString());
        else if (!boxes.isEmpty())
            boxes.last() += line + QLatin1Char('\n');
    }
    return boxes;
}

bool isEventOf(const QString& line, const Key& key)
{
    return line.startsWith(QStringLiteral("press %1 ").arg(QLatin1String(key.logged))) ||
           line.startsWith(QStringLiteral("release %1 ").arg(QLatin1String(key.logged)));
}

// The box answered once, with the key's button, after every event of the key that reached it.
::testing::AssertionResult answeredOnceAtTheRelease(const QString& lines, const Key& key)
{
    const QStringList all = linesOf(lines);
    QStringList answers;
    int lastAnswer = -1;
    int lastKeyEvent = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].startsWith(QLatin1String("answer "))) {
            answers << all[i].mid(7);
            lastAnswer = i;
        } else if (isEventOf(all[i], key)) {
            lastKeyEvent = i;
        }
    }
    if (answers != QStringList{QLatin1String(key.answer)})
        return ::testing::AssertionFailure() << "answers: " << answers.join(QLatin1String(", ")).toStdString();
    if (lastAnswer < lastKeyEvent)
        return ::testing::AssertionFailure() << "answered before the key's last event: "
                                             << all.mid(lastAnswer, 4).join(QLatin1String(" | ")).toStdString();
    return ::testing::AssertionSuccess();
}

// Whether two releases of the key bear one time stamp: a repeat's and the real one, the key let go in the millisecond
// of that repeat.
bool releasedWithARepeat(const QString& lines, const Key& key)
{
    QStringList releases;
    for (const QString& line : linesOf(lines)) {
        if (isEventOf(line, key) && line.startsWith(QLatin1String("release "))) {
            const QString timestamp = line.section(QLatin1Char(' '), -1);
            if (releases.contains(timestamp))
                return true;
            releases << timestamp;
        }
    }
    return false;
}

// The last lines of a long output, for a failure's message.
std::string tailOf(const QString& output)
{
    const QStringList lines = linesOf(output);
    return lines.mid(std::max(0, lines.size() - 12)).join(QLatin1Char('\n')).toStdString();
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
            ASSERT_TRUE(startProbe(run, server, {QStringLiteral("box")}));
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
        ASSERT_TRUE(startProbe(run, server, {QStringLiteral("window")}));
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

// Many holds on a server that repeats a key every 2 ms, the four answering keys in turn, each let go at a moment of
// its own, so that the key's real release often bears the time stamp of its last repeat. Each answers its box exactly
// once, at the release: never while the key is down, and never not at all. The probe shows a new box after each
// answer.
TEST(MessageDialogUnderX, EveryHoldOfAFastRepeatingKeyAnswersOnceAtItsRelease)
{
    const TestSupport::PrivateXServer server(fastest_repeat);
    ASSERT_FALSE(server.getDisplayName().isEmpty()) << "Xvfb did not start";
    TestSupport::SmokeRun run(probe_limit_ms);
    ASSERT_TRUE(startProbe(run, server, {QStringLiteral("boxes"), QString::number(holds)}));
    // A fixed sequence of hold times; where in a repeat's millisecond the release lands is the server's chance.
    std::mt19937 random(holds);
    std::uniform_int_distribution<int> holdMs(shortest_hold_ms, longest_hold_ms);
    int lost = 0;
    for (int hold = 0; hold < holds; ++hold) {
        const Key& key = keys[hold % 4];
        SCOPED_TRACE(std::string(key.what) + ", hold " + std::to_string(hold));
        ASSERT_TRUE(run.waitForOutput(
            [hold](const QString& output) { return output.count(QStringLiteral("active box\n")) > hold; }, wait_ms))
            << tailOf(run.getOutput());
        {
            TestSupport::HeldKey down(run, QLatin1String(key.typed));
            ASSERT_TRUE(down.isDown());
            QThread::msleep(static_cast<unsigned long>(holdMs(random)));
            const QString output = run.getOutput();
            ASSERT_EQ(output.count(QStringLiteral("answer ")), hold) << "answered while the key was down:\n"
                                                                     << tailOf(output);
            ASSERT_TRUE(down.letGo());
        }
        if (!run.waitForOutput([hold](const QString& output) { return output.count(QStringLiteral("answer ")) > hold; },
                               answer_wait_ms)) {
            ++lost;
            ADD_FAILURE() << "the box missed the key's release:\n" << tailOf(run.getOutput());
            ASSERT_LT(lost, lost_limit) << "missed " << lost << " releases of " << hold + 1 << " holds";
            // A stroke answers it, so that the next hold has a box of its own.
            ASSERT_TRUE(run.pressKeys(QString(), QLatin1String(key.typed)));
            ASSERT_TRUE(run.waitForOutput(
                [hold](const QString& output) { return output.count(QStringLiteral("answer ")) > hold; }, wait_ms))
                << tailOf(run.getOutput());
        }
    }
    EXPECT_TRUE(endsWell(run)) << tailOf(run.getOutput());
    EXPECT_EQ(lost, 0) << "of " << holds << " holds";

    const QStringList boxes = linesOfEachBox(run.getOutput());
    ASSERT_EQ(boxes.size(), holds);
    int withARepeat = 0;
    for (int hold = 0; hold < holds; ++hold) {
        const Key& key = keys[hold % 4];
        SCOPED_TRACE(std::string(key.what) + ", hold " + std::to_string(hold));
        EXPECT_TRUE(answeredOnceAtTheRelease(boxes[hold], key));
        withARepeat += releasedWithARepeat(boxes[hold], key) ? 1 : 0;
    }
    EXPECT_GT(withARepeat, 0) << "no key was let go in the millisecond of a repeat: the case went untried";
    std::cout << withARepeat << " of " << holds << " keys let go in the millisecond of their last repeat, " << lost
              << " releases missed" << std::endl;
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
        ASSERT_TRUE(startProbe(run, server, {QStringLiteral("name")}));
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
        const QImage selected = run.photographUntil(
            window, folder + QStringLiteral("/NameSelected%1.png").arg(c.picture),
            [&](const QImage& picture) { return pixelsOfColours(picture, text, highlights, QRect()) > 500; }, wait_ms);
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
            ASSERT_TRUE(startProbe(*other, server, {QStringLiteral("window")}));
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
        const QImage after = run.photographUntil(
            window, folder + QStringLiteral("/NameAfter%1.png").arg(c.picture),
            [&](const QImage& picture) {
                const int shown = pixelsOfColours(picture, text, highlights, covered);
                return c.clears ? shown == 0 : shown > 300;
            },
            wait_ms);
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
