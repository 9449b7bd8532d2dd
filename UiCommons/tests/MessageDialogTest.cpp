#include "UiCommons/MessageDialog.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UiCommons/WrappingLabel.h"
#include "UiCommons/internal/HeldKeys.h"
#include "testsupport/KeyRepeats.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/PictureWait.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using UiCommons::MessageDialog;

namespace {

using TestSupport::KeyEventAt;
using TestSupport::RepeatFlags;
using TestSupport::RepeatOrder;

// A question as the application asks them: the default button, which has the focus, another one and an escape button.
struct QuestionBox
{
    QuestionBox()
        : dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Question),
          save(dialog.addButton(QStringLiteral("Save"), QMessageBox::YesRole)),
          discard(dialog.addButton(QStringLiteral("Don't save"), QMessageBox::NoRole))
    {
        dialog.setEscapeButton(dialog.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
        dialog.setDefaultButton(save);
    }

    // Shown and active, its default button focused.
    bool show()
    {
        dialog.show();
        return QTest::qWaitForWindowActive(&dialog);
    }
    // As X hands the key to the box: to its focused button.
    void send(Qt::Key key, const KeyEventAt& at) { TestSupport::sendKey(TestSupport::keyReceiver(dialog), key, at); }
    // The events one after the other, the event loop turning after each delivery (a repeat's two events come at once).
    void type(Qt::Key key, const std::vector<KeyEventAt>& events) { TestSupport::typeInto(dialog, key, events); }
    // The clicked button's text; empty while the box is unanswered.
    QString answer() const { return dialog.clickedButton() ? dialog.clickedButton()->text() : QString(); }

    MessageDialog dialog;
    QPushButton* save;
    QPushButton* discard;
};

struct KeyAt
{
    Qt::Key key;
    KeyEventAt at;
};

// Sends the event of that index, its time stamp moved on by the start; true when the event loop turned after it, false
// when the next event comes with it (a repeat's two events).
bool deliver(QuestionBox& box, const std::vector<KeyAt>& events, std::size_t index, unsigned long start)
{
    KeyEventAt event = events[index].at;
    event.timestamp += start;
    box.send(events[index].key, event);
    if (index + 1 < events.size() && events[index + 1].at.timestamp == events[index].at.timestamp)
        return false;
    QCoreApplication::processEvents();
    return true;
}

KeyAt press(Qt::Key key, unsigned long at)
{
    return {key, {QEvent::KeyPress, at, false}};
}

KeyAt release(Qt::Key key, unsigned long at)
{
    return {key, {QEvent::KeyRelease, at, false}};
}

std::vector<KeyAt> stroke(Qt::Key key)
{
    return {press(key, 0), release(key, 90)};
}

// The repeats of a key held since before the box came up, and its final release.
std::vector<KeyAt> heldFromBefore(Qt::Key key, RepeatFlags flags)
{
    std::vector<KeyAt> events;
    for (const KeyEventAt& at : TestSupport::heldKeyRepeats(660, 8, flags))
        events.push_back({key, at});
    return events;
}

std::vector<KeyAt> pressedAndHeld(Qt::Key key, RepeatFlags flags)
{
    std::vector<KeyAt> events = heldFromBefore(key, flags);
    events.insert(events.begin(), press(key, 0));
    return events;
}

// Answers the application's watcher of held keys in the X server's place, whether the key is down: the answers given,
// in the order asked, then none. Counts the questions.
class KeyServerStandIn
{
public:
    explicit KeyServerStandIn(std::vector<std::optional<bool>> answers = {}) : m_answers(std::move(answers))
    {
        UiCommons::internal::HeldKeys::application().setServerQuestion([this](quint32) {
            const std::size_t asked = m_questions++;
            return asked < m_answers.size() ? m_answers[asked] : std::nullopt;
        });
    }
    ~KeyServerStandIn() { UiCommons::internal::HeldKeys::application().setServerQuestion({}); }

    KeyServerStandIn(const KeyServerStandIn&) = delete;
    KeyServerStandIn& operator=(const KeyServerStandIn&) = delete;

    std::size_t questions() const { return m_questions; }

private:
    std::vector<std::optional<bool>> m_answers;
    std::size_t m_questions = 0;
};

} // namespace

TEST(MessageDialog, PrimaryButtonRanksDefaultFirstThenByScore)
{
    {
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Critical);
        QPushButton* cancel = dialog.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* retry = dialog.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
        EXPECT_EQ(dialog.getPrimaryButton(), retry) << "19009 against 19004";
        dialog.setDefaultButton(cancel);
        EXPECT_EQ(dialog.getPrimaryButton(), cancel) << "the default button wins";
    }
    {
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QString(), QMessageBox::Question,
                             QMessageBox::Cancel | QMessageBox::Ok, QMessageBox::NoButton);
        EXPECT_EQ(dialog.getPrimaryButton(), dialog.button(QMessageBox::Ok)) << "18009 against 7004";
    }
    {
        // A custom button outranks every standard one; equal scores keep the dialog's order.
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Warning);
        dialog.addButton(QMessageBox::Ok);
        QPushButton* first = dialog.addButton(QStringLiteral("First"), QMessageBox::ActionRole);
        dialog.addButton(QStringLiteral("Second"), QMessageBox::ActionRole);
        EXPECT_EQ(dialog.getPrimaryButton(), first);
    }
    MessageDialog empty;
    EXPECT_EQ(empty.getPrimaryButton(), nullptr);
}

TEST(MessageDialog, TextAndIconConstructorTakesDefaultTitleOrParentTitle)
{
    const struct
    {
        QMessageBox::Icon icon;
        const char* title;
    } cases[] = {
        {QMessageBox::Information, "Information"}, {QMessageBox::Warning, "Warning"}, {QMessageBox::Critical, "Error"},
        {QMessageBox::Question, "Question"},       {QMessageBox::NoIcon, "Message"},
    };
    for (const auto& c : cases) {
        MessageDialog dialog(QStringLiteral("Text"), c.icon);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_TRUE(dialog.buttons().isEmpty());
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Planning"));
    MessageDialog withParent(QStringLiteral("Text"), QMessageBox::Critical, &window);
    EXPECT_EQ(withParent.windowTitle(), QStringLiteral("Planning"));

    QWidget untitled;
    MessageDialog withUntitledParent(QStringLiteral("Text"), QMessageBox::Critical, &untitled);
    EXPECT_TRUE(withUntitledParent.windowTitle().isEmpty());

    MessageDialog single(QStringLiteral("Saved"), QStringLiteral("Text"), QMessageBox::Information, QMessageBox::Ok);
    ASSERT_EQ(single.buttons().size(), 1);
    EXPECT_EQ(single.defaultButton(), single.button(QMessageBox::Ok));
}

TEST(MessageDialog, ShowingStylesExactlyOnePrimaryButton)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Critical);
    QPushButton* cancel = dialog.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* retry = dialog.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);

    dialog.show();
    dialog.hide();
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(dialog.styleSheet().contains(QStringLiteral("#f4f4f4")));
    EXPECT_TRUE(retry->styleSheet().contains(QStringLiteral("#233f7a")));
    EXPECT_TRUE(cancel->styleSheet().isEmpty());
    EXPECT_GE(retry->minimumWidth(), retry->sizeHint().width());

    dialog.setDefaultButton(cancel);
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(cancel->styleSheet().contains(QStringLiteral("#233f7a")));
    EXPECT_TRUE(retry->styleSheet().isEmpty()) << "the former primary button loses the style";
}

TEST(MessageDialog, StyleSheetsSetByTheCallerStay)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Information);
    dialog.setStyleSheet(QStringLiteral("QMessageBox { background-color: #000000; }"));
    QPushButton* own = dialog.addButton(QStringLiteral("Own"), QMessageBox::AcceptRole);
    own->setStyleSheet(QStringLiteral("QPushButton { color: #123456; }"));
    dialog.show();
    dialog.hide();
    EXPECT_EQ(dialog.styleSheet(), QStringLiteral("QMessageBox { background-color: #000000; }"));
    EXPECT_EQ(own->styleSheet(), QStringLiteral("QPushButton { color: #123456; }"));
}

TEST(MessageDialog, ShowingAppliesTheKindsPicture)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Warning);
    dialog.show();
    dialog.hide();
    EXPECT_EQ(dialog.iconPixmap().size(), QSize(64, 64));
}

TEST(MessageDialog, RefusingBeforeExecShowsNothing)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Question);
    dialog.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    int afterCalls = 0;
    dialog.setCallbacks([](MessageDialog&) { return false; },
                        [&afterCalls](MessageDialog&) {
                            ++afterCalls;
                            return true;
                        });
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
    EXPECT_EQ(dialog.exec(), -1);
    EXPECT_EQ(driver.shownCount(), 0);
    EXPECT_EQ(afterCalls, 0);
}

TEST(MessageDialog, AfterExecSeesTheClickedButtonAndMayRefuse)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Question);
    QPushButton* yes = dialog.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QAbstractButton* seen = nullptr;
    bool answer = true;
    dialog.setCallbacks({}, [&seen, &answer](MessageDialog& shown) {
        seen = shown.clickedButton();
        return answer;
    });
    dialog.setId(QStringLiteral("UM-8"));
    EXPECT_EQ(dialog.getId(), QStringLiteral("UM-8"));

    {
        TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
        EXPECT_NE(dialog.exec(), -1);
        EXPECT_EQ(seen, yes);
    }
    answer = false;
    seen = nullptr;
    {
        TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
        EXPECT_EQ(dialog.exec(), -1);
        EXPECT_EQ(seen, yes) << "the dialog was shown before afterExec refused";
    }
}

// Only a stroke made while the box is shown answers it, at its release, with the button Qt gives the key: Return and
// keypad Enter the default button, or the focused one; Space the focused button; Escape the escape button. The
// events are those X delivers, with their time stamps, to the box's focused button, the event loop turning after each
// delivery but between events of one time stamp, which arrive together. A release alone, the repeats of a key held
// since before the box came up (flagged by Qt or not), a release after the focus moved (within the box or out of it)
// and the release of another key answer nothing; a press made on the box and held answers once, at its final release;
// a stroke whose release arrives together with another key's press answers with its own key.
TEST(MessageDialog, OnlyAStrokeMadeWhileTheBoxIsShownAnswersIt)
{
    struct Case
    {
        const char* what;
        std::vector<KeyAt> events;
        // The index of the event that answers; -1: none does.
        int answeredBy;
        const char* answer;
        bool focusOnAnotherButton = false;
        // The focus moves before the event of this index; -1: it stays.
        int focusMovesBefore = -1;
        // Where it moves: to the other of the two buttons, or to another window.
        bool focusLeavesTheBox = false;
    };
    const std::vector<KeyAt> held = pressedAndHeld(Qt::Key_Space, RepeatFlags::All);
    const Case cases[] = {
        {"a stroke of Return", stroke(Qt::Key_Return), 1, "Save"},
        {"a stroke of keypad Enter", stroke(Qt::Key_Enter), 1, "Save"},
        {"a stroke of Space", stroke(Qt::Key_Space), 1, "Save"},
        {"a stroke of Escape", stroke(Qt::Key_Escape), 1, "Cancel"},
        {"a stroke of Space on another button", stroke(Qt::Key_Space), 1, "Don't save", true},
        {"a stroke of Return on another button", stroke(Qt::Key_Return), 1, "Don't save", true},
        {"a stroke of Return typed by a program, its press and release bearing one time stamp",
         {press(Qt::Key_Return, 0), release(Qt::Key_Return, 0)},
         1,
         "Save"},
        {"Return pressed on the box and held, some repeats flagged", pressedAndHeld(Qt::Key_Return, RepeatFlags::Some),
         static_cast<int>(held.size()) - 1, "Save"},
        {"Space pressed on the box and held, every repeat flagged", held, static_cast<int>(held.size()) - 1, "Save"},
        {"the release of Return alone", {release(Qt::Key_Return, 0)}, -1, ""},
        {"Return held from before, every repeat flagged", heldFromBefore(Qt::Key_Return, RepeatFlags::All), -1, ""},
        {"keypad Enter held from before, no repeat flagged", heldFromBefore(Qt::Key_Enter, RepeatFlags::None), -1, ""},
        {"Space held from before, some repeats flagged", heldFromBefore(Qt::Key_Space, RepeatFlags::Some), -1, ""},
        {"Escape held from before, no repeat flagged", heldFromBefore(Qt::Key_Escape, RepeatFlags::None), -1, ""},
        {"Return released after the focus moved", stroke(Qt::Key_Return), -1, "", false, 1},
        {"Space released after the focus moved, on the button pressed", stroke(Qt::Key_Space), -1, "", true, 1},
        {"Escape released after another window took the focus", stroke(Qt::Key_Escape), -1, "", false, 1, true},
        {"Escape released while Return is down, then Return released",
         {press(Qt::Key_Return, 0), release(Qt::Key_Escape, 40), release(Qt::Key_Return, 90)},
         2,
         "Save"},
        {"Return released as Escape is pressed, both arriving together",
         {press(Qt::Key_Return, 0), release(Qt::Key_Return, 90), press(Qt::Key_Escape, 90),
          release(Qt::Key_Escape, 150)},
         1,
         "Save"},
    };
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start += 100000;
        QuestionBox box;
        QWidget other;
        ASSERT_TRUE(box.show());
        if (c.focusOnAnotherButton)
            box.discard->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focusOnAnotherButton ? box.discard : box.save);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            if (static_cast<int>(i) == c.focusMovesBefore && c.focusLeavesTheBox) {
                other.show();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            } else if (static_cast<int>(i) == c.focusMovesBefore) {
                (QApplication::focusWidget() == box.save ? box.discard : box.save)->setFocus();
            }
            if (!deliver(box, c.events, i, start))
                continue;
            const bool answered = c.answeredBy >= 0 && static_cast<int>(i) >= c.answeredBy;
            EXPECT_EQ(box.answer(), answered ? QString::fromUtf8(c.answer) : QString());
            EXPECT_EQ(box.dialog.isVisible(), !answered);
        }
    }
}

// A key pressed on the box and held answers it once, at its final release, with the key's button, whichever order the
// two events of each repeat arrive in (X sends the release first; Qt flags both as repeats only when it had read the
// press by then) and however Qt flags them. Until then the box stays up and takes the repeats, so that none goes on to
// the window behind it.
TEST(MessageDialog, AKeyHeldOnTheBoxAnswersItAtTheFinalRelease)
{
    const struct
    {
        const char* what;
        Qt::Key key;
        const char* answer;
    } keys[] = {{"Return", Qt::Key_Return, "Save"},
                {"keypad Enter", Qt::Key_Enter, "Save"},
                {"Space", Qt::Key_Space, "Save"},
                {"Escape", Qt::Key_Escape, "Cancel"}};
    const struct
    {
        const char* what;
        RepeatOrder order;
    } orders[] = {{"release first", RepeatOrder::ReleaseFirst}, {"press first", RepeatOrder::PressFirst}};
    const struct
    {
        const char* what;
        RepeatFlags flags;
    } flaggings[] = {{"every repeat flagged", RepeatFlags::All},
                     {"no repeat flagged", RepeatFlags::None},
                     {"some repeats flagged", RepeatFlags::Some}};
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    for (const auto& k : keys) {
        for (const auto& o : orders) {
            for (const auto& f : flaggings) {
                SCOPED_TRACE(std::string(k.what) + ", " + o.what + ", " + f.what);
                start += 100000;
                std::vector<KeyEventAt> events = TestSupport::heldKeyRepeats(start + 660, 8, f.flags, o.order);
                events.insert(events.begin(), {QEvent::KeyPress, start, false});
                QuestionBox box;
                ASSERT_TRUE(box.show());
                // The whole hold goes out even after a failure, so that the next case starts with the key up.
                int answeredBy = -1;
                for (std::size_t i = 0; i + 1 < events.size(); ++i) {
                    box.send(k.key, events[i]);
                    if (TestSupport::arrivesWithNext(events, i))
                        continue;
                    QCoreApplication::processEvents();
                    if (answeredBy < 0 && (!box.answer().isEmpty() || !box.dialog.isVisible()))
                        answeredBy = static_cast<int>(i);
                }
                EXPECT_EQ(answeredBy, -1) << "answered during the hold";
                box.type(k.key, {events.back()});
                EXPECT_EQ(box.answer(), QString::fromLatin1(k.answer));
                EXPECT_FALSE(box.dialog.isVisible());
            }
        }
    }
}

// Under X the server has the last word on a release of the key pressed on the box that Qt does not flag: it answers at
// the release when the server holds the key up, and not while it holds it down, whatever the release's time stamp;
// above all a key let go in the millisecond of its last repeat, its release bearing that repeat's time stamp. Where
// the server gives no answer, a second release at one time stamp still ends the stroke. The server is asked once for
// each such release, and for nothing else.
TEST(MessageDialog, TheServerDecidesWhetherAReleaseOfTheBoxsKeyEndsTheStroke)
{
    const auto flagged = [](KeyAt event) {
        event.at.flaggedRepeat = true;
        return event;
    };
    const std::optional<bool> up = false;
    const std::optional<bool> down = true;
    const std::optional<bool> noAnswer;
    const struct
    {
        const char* what;
        std::vector<KeyAt> events;
        // In the order asked; as many as the questions that the case makes.
        std::vector<std::optional<bool>> server;
        // The index of the event that answers; -1: none does.
        int answeredBy;
    } cases[] = {
        {"let go in the millisecond of its last repeat, the server holding it up",
         {press(Qt::Key_Return, 0), flagged(release(Qt::Key_Return, 660)), flagged(press(Qt::Key_Return, 660)),
          release(Qt::Key_Return, 660)},
         {up},
         3},
        {"a release at the time stamp of the last repeat while the server holds the key down, then one held up",
         {press(Qt::Key_Return, 0), flagged(release(Qt::Key_Return, 660)), flagged(press(Qt::Key_Return, 660)),
          release(Qt::Key_Return, 660), release(Qt::Key_Return, 700)},
         {down, up},
         4},
        {"let go in the millisecond of its last repeat, the server giving no answer",
         {press(Qt::Key_Return, 0), flagged(release(Qt::Key_Return, 660)), flagged(press(Qt::Key_Return, 660)),
          release(Qt::Key_Return, 660)},
         {noAnswer},
         3},
        {"let go in the millisecond of its last repeat, whose release came before its press unflagged",
         {press(Qt::Key_Return, 0), release(Qt::Key_Return, 660), press(Qt::Key_Return, 660),
          release(Qt::Key_Return, 660)},
         {down, up},
         3},
        {"a plain tap", {press(Qt::Key_Return, 0), release(Qt::Key_Return, 90)}, {up}, 1},
        {"a repeat's release read before its press, then the real release",
         {press(Qt::Key_Return, 0), release(Qt::Key_Return, 660), press(Qt::Key_Return, 660),
          release(Qt::Key_Return, 693)},
         {down, up},
         3},
        {"a repeat's release read before its press, the server giving no answer, then the real release",
         {press(Qt::Key_Return, 0), release(Qt::Key_Return, 660), press(Qt::Key_Return, 660),
          release(Qt::Key_Return, 693)},
         {noAnswer, noAnswer},
         3},
        {"the repeats and release of a key held from before the box",
         heldFromBefore(Qt::Key_Return, RepeatFlags::None),
         {},
         -1},
    };
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start += 100000;
        QuestionBox box;
        ASSERT_TRUE(box.show());
        const KeyServerStandIn server(c.server);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            if (!deliver(box, c.events, i, start))
                continue;
            const bool answered = c.answeredBy >= 0 && static_cast<int>(i) >= c.answeredBy;
            EXPECT_EQ(box.answer(), answered ? QStringLiteral("Save") : QString());
        }
        EXPECT_EQ(server.questions(), c.server.size());
    }
}

// Keys typed into an ordinary widget cost no round trip to the X server, however they repeat: only a box waiting on a
// release asks.
TEST(MessageDialog, KeysTypedIntoAnOrdinaryWidgetAskTheServerNothing)
{
    const KeyServerStandIn server;
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    const auto send = [&edit](QEvent::Type type, Qt::Key key, const QString& text, unsigned long at) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(at);
        QApplication::sendEvent(&edit, &event);
    };
    // A stroke, then a key held whose repeats Qt does not flag, let go in the millisecond of its last repeat.
    send(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"), 100000);
    send(QEvent::KeyRelease, Qt::Key_A, QStringLiteral("a"), 100090);
    send(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"), 100200);
    for (unsigned long at = 100860; at < 101000; at += 33) {
        send(QEvent::KeyRelease, Qt::Key_B, QStringLiteral("b"), at);
        send(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"), at);
    }
    send(QEvent::KeyRelease, Qt::Key_B, QStringLiteral("b"), 100992);
    EXPECT_EQ(edit.text(), QStringLiteral("abbbbbb"));
    EXPECT_EQ(server.questions(), 0u);
}

// A box deleted while it shows, with a key pressed on it still down (its window closed under it by the program), goes
// without harm: the focus that leaves its buttons as they go no longer reaches the box. The key's release and a box
// after it work as ever.
TEST(MessageDialog, ABoxDeletedWhileAKeyPressedOnItIsDownGoesWithoutHarm)
{
    QWidget window;
    unsigned long at = 100000;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        at += 100000;
        auto box = std::make_unique<QuestionBox>();
        ASSERT_TRUE(box->show());
        box->send(key, {QEvent::KeyPress, at, false});
        box.reset();
        TestSupport::sendKey(&window, key, {QEvent::KeyRelease, at + 90, false});
    }
    QuestionBox box;
    ASSERT_TRUE(box.show());
    box.type(Qt::Key_Return, {{QEvent::KeyPress, at + 1000, false}, {QEvent::KeyRelease, at + 1090, false}});
    EXPECT_EQ(box.answer(), QStringLiteral("Save"));
}

// A box that comes up right after another was answered by a key held down does not take the rest of the hold: the
// press of a repeat that arrives only after the first box answered at the repeat's release, and the repeats after it,
// are known for repeats in the second box too, however Qt flags them. A stroke made there then answers it.
TEST(MessageDialog, ABoxShownAfterAnotherWasAnsweredIgnoresTheKeyStillHeld)
{
    unsigned long start = 100000;
    for (const RepeatFlags flags : {RepeatFlags::None, RepeatFlags::Some}) {
        SCOPED_TRACE(flags == RepeatFlags::None ? "no repeat flagged" : "some repeats flagged");
        start += 100000;
        const std::vector<KeyEventAt> repeats = TestSupport::heldKeyRepeats(start + 660, 8, flags);
        QuestionBox first;
        ASSERT_TRUE(first.show());
        first.type(Qt::Key_Return, {{QEvent::KeyPress, start, false}, repeats.front()});
        ASSERT_EQ(first.answer(), QStringLiteral("Save")) << "a release whose press is late ends the stroke";

        QuestionBox second;
        ASSERT_TRUE(second.show());
        second.type(Qt::Key_Return, std::vector<KeyEventAt>(repeats.begin() + 1, repeats.end()));
        EXPECT_TRUE(second.answer().isEmpty());
        EXPECT_TRUE(second.dialog.isVisible());
        second.type(Qt::Key_Escape,
                    {{QEvent::KeyPress, start + 5000, false}, {QEvent::KeyRelease, start + 5090, false}});
        EXPECT_EQ(second.answer(), QStringLiteral("Cancel"));
    }
}

// A key whose press opened the box from a window (a menu's Return, a shortcut) is released on that window, which the
// modal box blocks by then: Qt drops the release before anyone sees it. The box's first stroke of the key still
// answers.
TEST(MessageDialog, AKeyThatOpenedTheBoxAndLostItsReleaseStillAnswersItsNextStroke)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Made first, so that the application's watcher of held keys sees the press.
    QuestionBox box;
    box.dialog.setWindowModality(Qt::ApplicationModal);
    TestSupport::sendKey(&window, Qt::Key_Return, {QEvent::KeyPress, 100000, false});
    ASSERT_TRUE(box.show());
    box.send(Qt::Key_Return, {QEvent::KeyPress, 100500, false});
    EXPECT_TRUE(box.answer().isEmpty()) << "answered at the release";
    box.type(Qt::Key_Return, {{QEvent::KeyRelease, 100590, false}});
    EXPECT_EQ(box.answer(), QStringLiteral("Save"));
}

// A key whose press opened the box from a window and that is held on answers nothing with its repeats, whichever of
// each repeat's events comes first and though Qt flags none: its release went unseen, so the key counts as perhaps
// still down. Its next stroke answers.
TEST(MessageDialog, AKeyThatOpenedTheBoxAndIsHeldOnAnswersNothingUntilItsNextStroke)
{
    unsigned long start = 100000;
    for (const RepeatOrder order : {RepeatOrder::ReleaseFirst, RepeatOrder::PressFirst}) {
        SCOPED_TRACE(order == RepeatOrder::ReleaseFirst ? "release first" : "press first");
        start += 100000;
        QWidget window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QuestionBox box;
        box.dialog.setWindowModality(Qt::ApplicationModal);
        TestSupport::sendKey(&window, Qt::Key_Return, {QEvent::KeyPress, start, false});
        ASSERT_TRUE(box.show());
        box.type(Qt::Key_Return, TestSupport::heldKeyRepeats(start + 660, 8, RepeatFlags::None, order));
        EXPECT_TRUE(box.answer().isEmpty());
        EXPECT_TRUE(box.dialog.isVisible());
        box.type(Qt::Key_Return, {{QEvent::KeyPress, start + 5000, false}, {QEvent::KeyRelease, start + 5090, false}});
        EXPECT_EQ(box.answer(), QStringLiteral("Save"));
    }
}

// A click into the box's text gives it the focus, as to a label: the keys that answer the box still do so from there,
// and copying answers nothing.
TEST(MessageDialog, AfterAClickIntoTheTextTheKeysStillAnswerTheBox)
{
    const struct
    {
        Qt::Key key;
        const char* answer;
    } cases[] = {{Qt::Key_Return, "Save"}, {Qt::Key_Escape, "Cancel"}};
    unsigned long start = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        start += 100000;
        QuestionBox box;
        ASSERT_TRUE(box.show());
        auto* text = box.dialog.findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(text && text->isVisible());
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_EQ(QApplication::focusWidget(), text);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(box.answer().isEmpty());
        box.type(c.key, {{QEvent::KeyPress, start, false}, {QEvent::KeyRelease, start + 90, false}});
        EXPECT_EQ(box.answer(), QString::fromLatin1(c.answer));
        EXPECT_FALSE(box.dialog.isVisible());
    }
}

namespace {

// The box's labels that show a text: its own and the one below it.
std::vector<const UiCommons::WrappingLabel*> labelsWithText(const MessageDialog& dialog)
{
    std::vector<const UiCommons::WrappingLabel*> labels;
    for (const char* objectName : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        const auto* label = dialog.findChild<UiCommons::WrappingLabel*>(QString::fromLatin1(objectName));
        if (label && label->isVisible())
            labels.push_back(label);
    }
    return labels;
}

// The lines of a label's text as its layout has them: each line's natural width, and the bottom of the lowest one in
// the label's text area.
struct LabelLines
{
    std::vector<qreal> widths;
    qreal bottom = 0;
};

LabelLines labelLinesOf(const UiCommons::WrappingLabel& label)
{
    LabelLines lines;
    const QTextDocument* document = label.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF at = document->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.widths.push_back(line.naturalTextWidth());
            lines.bottom = std::max(lines.bottom, at.y() + line.rect().bottom());
        }
    }
    return lines;
}

// What a picture of the box shows in a label's area: how many pixels of its last column hold a glyph's strokes (a
// glyph cut at the edge leaves them there; one that fits, at most a shade), the lowest row with text, and where in the
// box the label's last line ends.
struct LabelInkShown
{
    int cut = 0;
    int lowestInk = -1;
    int lastLineBottom = 0;
};

LabelInkShown labelInkOf(const QImage& picture, const UiCommons::WrappingLabel& label, const QWidget& dialog)
{
    LabelInkShown ink;
    const QRect area = QRect(label.mapTo(&dialog, QPoint(0, 0)), label.size()) & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        ink.cut += qGray(picture.pixel(area.right(), y)) < 0x80 ? 1 : 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 0xa0)
                ink.lowestInk = y;
        }
    }
    ink.lastLineBottom =
        label.viewport()->mapTo(&dialog, QPoint(0, 0)).y() + static_cast<int>(std::ceil(labelLinesOf(label).bottom));
    return ink;
}

// Nothing cut at the right edge, and the last line drawn: the lowest text in the label lies in it.
bool labelDrawnWhole(const LabelInkShown& ink, const UiCommons::WrappingLabel& label)
{
    return ink.cut == 0 && ink.lowestInk >= ink.lastLineBottom - label.fontMetrics().lineSpacing() &&
           ink.lowestInk < ink.lastLineBottom;
}

} // namespace

// A name without a break opportunity that is longer than a line of the box (words joined by underscores, a hyphen
// before digits: a legal file name of 131 characters) breaks anywhere, in the text or in the cause below it, plain or
// rich, in any language: the box keeps to its width and each label shows every line of its text whole, while the words
// around the name still wrap between words. The texts stay the caller's all along. Each box is written to the test
// output as a picture.
TEST(MessageDialog, ALongNameBreaksAnywhereAndTheWholeTextShows)
{
    const QString name = QStringLiteral(
        "Patient_1970-01-01_Oberkiefer_Implantatplanung_Regio_14_bis_24_mit_Sinuslift_und_Knochenaufbau_Fassung_B12_"
        "nach_Rueckfrage.vantorel");
    ASSERT_EQ(name.size(), 131);
    const struct
    {
        const char* picture;
        QString text;
        // Below the text, as the shell gives a cause: rich text made from plain text.
        QString cause;
    } cases[] = {
        {"English", QStringLiteral("The planning %1 cannot be opened now. Close it in the other program.").arg(name),
         QString()},
        {"EnglishCause", QStringLiteral("VANTOREL Editor cannot open the planning now."),
         Qt::convertFromPlainText(
             QStringLiteral("The planning %1 is open in another program. Close it there, then try again.").arg(name),
             Qt::WhiteSpaceNormal)},
        {"GermanCause", QStringLiteral("VANTOREL Editor kann die Planung jetzt nicht öffnen."),
         Qt::convertFromPlainText(QStringLiteral("Die Planung %1 ist in einem anderen Programm geöffnet. "
                                                 "Schließen Sie sie dort und versuchen Sie es erneut.")
                                      .arg(name),
                                  Qt::WhiteSpaceNormal)},
    };
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        MessageDialog dialog(QStringLiteral("Title"), c.text, c.cause, QMessageBox::Warning, QMessageBox::Ok,
                             QMessageBox::Ok);
        dialog.show();
        // The labels take their heights for the box's width from the event loop.
        const QImage picture = TestSupport::grabWidgetUntil(dialog, [&dialog](const QImage& shot) {
            for (const UiCommons::WrappingLabel* label : labelsWithText(dialog)) {
                if (!labelDrawnWhole(labelInkOf(shot, *label, dialog), *label))
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/UiCommons-MessageDialog-LongName%1.png").arg(c.picture)));

        // The offscreen screen is 800 pixels wide: half of it for a line.
        EXPECT_EQ(dialog.width(), 400);
        EXPECT_EQ(dialog.text(), c.text);
        EXPECT_EQ(dialog.informativeText(), c.cause);
        for (const UiCommons::WrappingLabel* label : labelsWithText(dialog)) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_EQ(label->text(), label->objectName() == QLatin1String("qt_msgbox_label") ? c.text : c.cause);
            const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            EXPECT_TRUE(dialog.rect().contains(area));
            const QWidget* viewport = label->viewport();
            const QRect textArea(viewport->mapTo(&dialog, QPoint(0, 0)), viewport->size());
            EXPECT_TRUE(area.contains(textArea));

            // Every line lies within the label, the last one included.
            const LabelLines lines = labelLinesOf(*label);
            for (std::size_t i = 0; i < lines.widths.size(); ++i)
                EXPECT_LE(lines.widths[i], textArea.width()) << "line " << i << " is cut";
            if (label->text().contains(name)) {
                EXPECT_GE(lines.widths.size(), 3u) << "the name breaks over lines";
            }
            EXPECT_LE(lines.bottom, textArea.height());

            const LabelInkShown ink = labelInkOf(picture, *label, dialog);
            EXPECT_EQ(ink.cut, 0) << "text cut at the right edge";
            EXPECT_GE(ink.lowestInk, ink.lastLineBottom - label->fontMetrics().lineSpacing());
            EXPECT_LT(ink.lowestInk, ink.lastLineBottom);
        }
        dialog.hide();
        EXPECT_EQ(dialog.text(), c.text);
        EXPECT_EQ(dialog.informativeText(), c.cause);
    }
}

namespace {

// The columns of the picture, from the given one on, that hold a pixel darker than the text's midtone.
int inkedColumnsFrom(const QImage& picture, int firstColumn)
{
    int inked = 0;
    for (int x = std::max(firstColumn, 0); x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (qGray(picture.pixel(x, y)) < 0x80) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

// The label's text as its layout draws it, unclipped: wider than the label by the given room, on white.
QImage drawnUnclipped(const UiCommons::WrappingLabel& label, int room)
{
    QImage picture(label.viewport()->width() + room, label.viewport()->height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = label.palette();
    context.palette.setColor(QPalette::Text, Qt::black);
    label.document()->documentLayout()->draw(&painter, context);
    return picture;
}

} // namespace

// A name with tabs in it, in the cause below a box's text as the opening gives it for a file that is missing or no
// planning, in folders of several lengths: every line of the cause wraps within the label, its tabs as wide where it is
// drawn as where it was broken, so that no letter lies past the label's right edge (where the label would cut it off)
// and the line's last letters show. Selected and copied, the cause is the cause byte for byte. Each box is written to
// the test output as a picture.
TEST(MessageDialog, ANameWithTabsWrapsWithinTheBoxAndIsCopiedAsItIs)
{
    const QString name = QStringLiteral("Planung\tmit\tTab.vantorel");
    const QString sentences[] = {
        QStringLiteral("The file %1 does not exist."),
        QStringLiteral("The file %1 is not a planning file, or it was encrypted with another key."),
    };
    const QString folders = QStringLiteral("/home/anna/Praxis/Planungen/Oberkiefer/Regio_14_bis_24/Fassung_B/Kopien");
    const QString output = QStringLiteral(VEK_TEST_OUTPUT_DIR);
    QDir().mkpath(output);
    QClipboard* clipboard = QGuiApplication::clipboard();
    int number = 0;
    for (const QString& sentence : sentences) {
        for (const int length : {11, 18, 24, 30, 35, 43, 49, 55, 62, 72}) {
            const QString cause = sentence.arg(folders.left(length) + QLatin1Char('/') + name);
            SCOPED_TRACE(cause.toStdString());
            ++number;
            UiCommons::MessageDialogTemplate message;
            message.icon = QMessageBox::Warning;
            message.title = QStringLiteral("Title");
            message.text = QStringLiteral("VANTOREL Editor cannot open the planning now.");
            message.buttons[0] = {QStringLiteral("Ok"), QMessageBox::AcceptRole, true, true, {}};
            const UiCommons::MessageDialogTemplate withCause = message.withCause(cause);
            const std::unique_ptr<MessageDialog> dialog(withCause.createDialog());
            ASSERT_TRUE(withCause.beforeExec && withCause.beforeExec(*dialog));
            dialog->show();
            auto* label = dialog->findChild<UiCommons::WrappingLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            ASSERT_TRUE(label && label->isVisible());
            const QRect area(label->viewport()->mapTo(dialog.get(), QPoint(0, 0)), label->viewport()->size());
            const QImage picture = TestSupport::grabWidgetUntil(
                *dialog, [&](const QImage& shown) { return inkedColumnsFrom(shown.copy(area), 0) > 0; });
            EXPECT_TRUE(picture.save(output + QStringLiteral("/UiCommons-MessageDialog-Tabs%1.png").arg(number)));

            EXPECT_EQ(inkedColumnsFrom(drawnUnclipped(*label, 200), area.width()), 0)
                << "letters past the label's right edge";
            EXPECT_EQ(inkedColumnsFrom(picture.copy(area), area.width() - 1), 0) << "a letter cut at the right edge";
            EXPECT_LE(std::ceil(label->document()->size().height()), area.height()) << "a line below the label";

            clipboard->clear();
            QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text().toStdString(), cause.toStdString());
        }
    }
}

// A box's text selected over its paragraph break (two line breaks, as the templates write it) and copied keeps the
// break as two line feeds, and a cause's line break as one: the whole text, and a stretch from within one paragraph to
// within the next. A no-break space of the text stays one.
TEST(MessageDialog, ACopyAcrossAParagraphBreakKeepsItsLineFeeds)
{
    const struct
    {
        const char* what;
        QString text;
        QString cause;
        const char* objectName;
        // The whole text as copied, and a stretch between two of its characters.
        QString copied;
        QString from;
        QString to;
        QString stretch;
    } cases[] = {
        {"the box's text",
         QStringLiteral("VANTOREL Editor cannot open the planning. The planning contains invalid data.<br><br>Please "
                        "<a href='https://support.example'>contact&nbsp;our&nbsp;support&nbsp;team</a>."),
         QString(), "qt_msgbox_label",
         QStringLiteral("VANTOREL Editor cannot open the planning. The planning contains invalid data.\n\nPlease "
                        "contact\u00a0our\u00a0support\u00a0team."),
         QStringLiteral("data."), QStringLiteral("ase contact"), QStringLiteral("data.\n\nPle")},
        {"a cause of two lines", QStringLiteral("VANTOREL Editor cannot open the planning now."),
         QStringLiteral("The file Regio 14.vantorel does not exist.\nIt may have been moved."),
         "qt_msgbox_informativelabel",
         QStringLiteral("The file Regio 14.vantorel does not exist.\nIt may have been moved."),
         QStringLiteral("exist."), QStringLiteral(" have been"), QStringLiteral("exist.\nIt may")},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiCommons::MessageDialogTemplate message;
        message.icon = QMessageBox::Information;
        message.title = QStringLiteral("Title");
        message.text = c.text;
        message.buttons[0] = {QStringLiteral("Ok"), QMessageBox::AcceptRole, true, true, {}};
        const UiCommons::MessageDialogTemplate withCause = message.withCause(c.cause);
        const std::unique_ptr<MessageDialog> dialog(withCause.createDialog());
        ASSERT_TRUE(!withCause.beforeExec || withCause.beforeExec(*dialog));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto* label = dialog->findChild<UiCommons::WrappingLabel*>(QString::fromLatin1(c.objectName));
        ASSERT_TRUE(label && label->isVisible());

        // Dragged with the mouse from the first character of the stretch to the one after its last.
        const QString shown = label->document()->toRawText();
        const auto pointAt = [label](int position) {
            QTextCursor cursor(label->document());
            cursor.setPosition(position);
            return label->cursorRect(cursor).center();
        };
        const int from = shown.indexOf(c.from);
        const int to = shown.indexOf(c.to);
        ASSERT_GE(from, 0);
        ASSERT_GT(to, from);
        QWidget* viewport = label->viewport();
        const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, pointAt(from), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, pointAt(to), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pointAt(to), Qt::LeftButton, Qt::NoButton);
        clipboard->clear();
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text().toStdString(), c.stretch.toStdString()) << "a stretch";

        clipboard->clear();
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text().toStdString(), c.copied.toStdString()) << "the whole text";
        dialog->hide();
    }
}
