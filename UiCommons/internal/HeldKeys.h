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
// filter) and keeps, per key, whether it is down and the time stamp of its last release. A press is a repeat when Qt
// flags it so, when its key was seen pressed and not released since (anywhere in the application), or when it bears
// the time stamp of its key's last release; a time stamp of 0 is none (events the program makes itself). A key
// released while another application has the keyboard goes unseen, and so does one released on a window that a modal
// window blocks by then (a menu's Return that opened a message box): the keys count as up once the application loses
// the keyboard or a modal window comes up. Their repeats are still told by flag and time stamp.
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

    // For a press being delivered: whether it repeats a key held down, judged as the press reached the application.
    bool isRepeat(const QKeyEvent& press) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeyState
    {
        bool down = false;
        unsigned long lastRelease = 0;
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
    bool judge(const QKeyEvent& press) const;

    std::unordered_map<int, KeyState> m_keys;
    Delivery m_delivery;
};

} // namespace internal
} // namespace UiCommons
