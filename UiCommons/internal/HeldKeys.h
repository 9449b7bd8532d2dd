#pragma once

#include "UiCommonsExport.h"

#include <QEvent>
#include <QObject>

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
// release. A release is a repeat's, and leaves the key down, when Qt flags it so, when it bears the time stamp of a
// press that repeated its key or was made while it was perhaps still down (the pair's press read first; that press
// then was a repeat too), or, under X, when the server holds its key down as the release is judged (its press is
// still to come, or the key was pressed again meanwhile: the next press then counts as a repeat, and the two strokes
// as one; see isKeyDownOnServer). Where the server cannot be asked, a release read before its press cannot be told
// here: its press is still to come (see MessageDialog). A time stamp of 0 is none (events the program makes itself,
// for which the server is not asked either). A key released while another application has the keyboard goes unseen,
// and so does one released on a window that a modal window blocks by then (a menu's Return that opened a message box):
// the keys down count as perhaps still down once the application loses the keyboard or a modal window comes up, and
// their presses as deliberate. Their repeats are still told by flag, time stamp and server.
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
    // application.
    bool isRepeat(const QKeyEvent& event) const;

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
    };

    explicit HeldKeys(QObject* parent);

    bool isDelivering(const QKeyEvent& event) const;
    bool judge(const QKeyEvent& event) const;

    std::unordered_map<int, KeyState> m_keys;
    Delivery m_delivery;
};

} // namespace internal
} // namespace UiCommons
