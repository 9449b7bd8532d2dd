#pragma once

#include "UiCommonsExport.h"

#include <QEvent>
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <unordered_map>

class QKeyEvent;

namespace UiCommons {
namespace internal {

// Tells a deliberate key press from one that repeats a key held down, whatever Qt's auto-repeat flag says: X delivers
// a repeat as a release and a press with the same time stamp, and when the release is read before that press has
// arrived, Qt flags neither as a repeat. Watches every key event of the application (an application-wide event
// filter) and keeps, per key, whether it is down, up or perhaps still down, the time stamp of its last release and
// that of its last press that repeated it or may have. A press is a repeat when Qt flags it so, when its key was seen
// pressed and not released since (anywhere in the application), or when it bears the time stamp of its key's last
// release. The filter judges a release by what it has seen: it is a repeat's, and leaves the key down, when Qt flags
// it so, or when it bears the time stamp of a press that repeated its key or was made while it was perhaps still down
// (the pair's press read first; that press then was a repeat too), unless a release of its key bore that time stamp
// before it: the key was then let go in the millisecond of its last repeat. A time stamp of 0 is none (events the
// program makes itself).
//
// Under X the server has the last word on a release that Qt does not flag and that bears a time stamp, but it is asked
// only when a caller asks isRepeat about that release while it is delivered (a message box about the release of a key
// pressed on it), at most once per delivery: the release is a repeat's while the server holds its key down (its press
// is still to come, or the key was pressed again meanwhile: the next press then counts as a repeat, and the two
// strokes as one), and the key's position follows the answer. Where the server cannot answer, the filter's judgement
// stands, and a release read before its press cannot be told here: its press is still to come (see MessageDialog). A
// key released while another application has the keyboard goes unseen, and so does one released on a window that a
// modal window blocks by then (a menu's Return that opened a message box): the keys down count as perhaps still down
// once the application loses the keyboard or a modal window comes up, and their presses as deliberate. Their repeats
// are still told by flag, time stamp and server.
//
// One watcher serves the whole application, so that what one window saw of a key counts in the next one: a message
// box that comes up between the release and the press of a repeat still knows that press for a repeat. It watches
// from its first use on; the shell's main window makes it with its progress page. Threads: GUI thread.
class UICOMMONS_EXPORT HeldKeys : public QObject
{
public:
    // The application's watcher, made at the first call as a child of the application object.
    static HeldKeys& application();

    ~HeldKeys() override;

    // For a press or release being delivered: whether it repeats a key held down, judged as the event reached the
    // application; for a release, as the server answers (see above), which may take a round trip to it. Another event
    // is judged by what the filter has seen.
    bool isRepeat(const QKeyEvent& event);

    // Replaces the question to the server (isKeyDownOnServer), for tests; an empty function puts it back.
    void setServerQuestion(std::function<std::optional<bool>(quint32 keyCode)> question);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Position
    {
        Up,
        Down,
        // Down when its release could go unseen.
        PerhapsDown,
    };

    struct KeyState
    {
        Position position = Position::Up;
        unsigned long lastRelease = 0;
        // Not of every press: a stroke typed by a program may bear one time stamp for its press and its release.
        unsigned long lastHeldPress = 0;
    };

    // The key event on its way through the widgets: the filter sees it once per widget of its route and counts it at
    // the first. Compared only, never read: it may be gone.
    struct Delivery
    {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        unsigned long timestamp = 0;
        bool autoRepeat = false;
        bool repeat = false;
        // A release that the server may still be asked about.
        bool serverMayAnswer = false;
    };

    explicit HeldKeys(QObject* parent);

    bool isDelivering(const QKeyEvent& event) const;
    // By the events seen, without the server.
    bool judge(const QKeyEvent& event) const;
    std::optional<bool> askServer(const QKeyEvent& event) const;

    std::unordered_map<int, KeyState> m_keys;
    Delivery m_delivery;
    std::function<std::optional<bool>(quint32 keyCode)> m_serverQuestion;
};

} // namespace internal
} // namespace UiCommons
