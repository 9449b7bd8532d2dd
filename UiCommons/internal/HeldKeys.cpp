#include "UiCommons/internal/HeldKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace UiCommons {
namespace internal {

HeldKeys& HeldKeys::application()
{
    // Deleted with the application object's children; an application object made later gets a watcher of its own.
    static QPointer<HeldKeys> watcher;
    if (!watcher)
        watcher = new HeldKeys(QCoreApplication::instance());
    return *watcher;
}

HeldKeys::HeldKeys(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeys::~HeldKeys() = default;

bool HeldKeys::isRepeat(const QKeyEvent& press) const
{
    return isDelivering(press) ? m_delivery.repeat : judge(press);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt drops the key events of a window that a modal one blocks, before any filter sees them: the release of a key
    // that opened a message box at its press never comes.
    if (type == QEvent::WindowBlocked ||
        (type == QEvent::ApplicationStateChange &&
         static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)) {
        for (auto& key : m_keys)
            key.second.down = false;
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !isDelivering(*static_cast<QKeyEvent*>(event))) {
        const auto& keyEvent = *static_cast<const QKeyEvent*>(event);
        m_delivery = {event, type, keyEvent.key(), keyEvent.timestamp(), keyEvent.isAutoRepeat(), false};
        KeyState& state = m_keys[keyEvent.key()];
        if (type == QEvent::KeyPress) {
            m_delivery.repeat = judge(keyEvent);
            state.down = true;
        } else {
            // A release that Qt knows for a repeat's leaves the key down.
            state.down = keyEvent.isAutoRepeat();
            state.lastRelease = keyEvent.timestamp();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool HeldKeys::isDelivering(const QKeyEvent& event) const
{
    return &event == m_delivery.event && event.type() == m_delivery.type && event.key() == m_delivery.key &&
           event.timestamp() == m_delivery.timestamp && event.isAutoRepeat() == m_delivery.autoRepeat;
}

bool HeldKeys::judge(const QKeyEvent& press) const
{
    if (press.isAutoRepeat())
        return true;
    const auto found = m_keys.find(press.key());
    if (found == m_keys.end())
        return false;
    const KeyState& state = found->second;
    return state.down || (press.timestamp() != 0 && press.timestamp() == state.lastRelease);
}

} // namespace internal
} // namespace UiCommons
