#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace TestSupport {

// How Qt flags the repeats of a key held down on X. X delivers each repeat as a release and a press with one time
// stamp; Qt flags both as auto-repeated only when the press had arrived by the time it read the release.
enum class RepeatFlags
{
    All,
    None,
    // As measured with a held Return: about one repeat in three flagged as none.
    Some,
};

// The order in which the two events of a repeat reach the application: as X sends them, or the press first.
enum class RepeatOrder
{
    ReleaseFirst,
    PressFirst,
};

// One key event as the platform hands it to the application.
struct KeyEventAt
{
    QEvent::Type type;
    unsigned long timestamp;
    bool flaggedRepeat;
};

// The events of a key that X repeats `repeats` times from the time stamp `from` on, every 33 ms, then releases for
// good: the press that started the hold is not among them.
inline std::vector<KeyEventAt> heldKeyRepeats(unsigned long from, int repeats, RepeatFlags flags,
                                              RepeatOrder order = RepeatOrder::ReleaseFirst)
{
    std::vector<KeyEventAt> events;
    for (int i = 0; i < repeats; ++i) {
        const unsigned long at = from + 33ul * static_cast<unsigned long>(i);
        const bool flagged = flags == RepeatFlags::All || (flags == RepeatFlags::Some && i % 3 != 0);
        const KeyEventAt release{QEvent::KeyRelease, at, flagged};
        const KeyEventAt press{QEvent::KeyPress, at, flagged};
        events.push_back(order == RepeatOrder::ReleaseFirst ? release : press);
        events.push_back(order == RepeatOrder::ReleaseFirst ? press : release);
    }
    events.push_back({QEvent::KeyRelease, from + 33ul * static_cast<unsigned long>(repeats) + 20, false});
    return events;
}

// The widget that a key typed into the window reaches, as Qt routes it: the open menu, else the window's focus.
inline QWidget* keyReceiver(QWidget& window)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return window.focusWidget() ? window.focusWidget() : &window;
}

// Sends the key event to the receiver through the application, so that its event filters see it on its way.
inline void sendKey(QWidget* receiver, Qt::Key key, const KeyEventAt& at)
{
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (key == Qt::Key_Escape)
        text = QString(QChar(0x1b));
    // Enter is the keypad's, which Qt marks so.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent event(at.type, key, modifiers, text, at.flaggedRepeat);
    event.setTimestamp(at.timestamp);
    QApplication::sendEvent(receiver, &event);
}

// Whether the event at `index` reaches the application together with the next one: the two events of a repeat, which
// bear one time stamp, come without a turn of the event loop between them.
inline bool arrivesWithNext(const std::vector<KeyEventAt>& events, std::size_t index)
{
    return index + 1 < events.size() && events[index + 1].timestamp == events[index].timestamp;
}

// Sends the events one after the other to whatever receives the window's keys at that moment, turning the event loop
// once after each delivery.
inline void typeInto(QWidget& window, Qt::Key key, const std::vector<KeyEventAt>& events)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        sendKey(keyReceiver(window), key, events[i]);
        if (!arrivesWithNext(events, i))
            QCoreApplication::processEvents();
    }
}

} // namespace TestSupport
