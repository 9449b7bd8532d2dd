#include "UiCommons/internal/HeldKeys.h"

#include "UiCommons/internal/ServerKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <utility>

namespace {

// A flagged release is a repeat's for certain; one without time stamp the program made itself.
bool serverCanTell(const QKeyEvent& event)
{
    return event.type() == QEvent::KeyRelease && !event.isAutoRepeat() && event.timestamp() != 0;
}

} // namespace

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

bool HeldKeys::isRepeat(const QKeyEvent& event)
{
    if (!isDelivering(event))
        return judge(event);
    if (m_delivery.serverMayAnswer) {
        m_delivery.serverMayAnswer = false;
        if (const std::optional<bool> down = askServer(event)) {
            m_delivery.repeat = *down;
            m_keys[event.key()].position = *down ? Position::Down : Position::Up;
        }
    }
    return m_delivery.repeat;
}

void HeldKeys::setServerQuestion(std::function<std::optional<bool>(quint32 keyCode)> question)
{
    m_serverQuestion = std::move(question);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt drops the key events of a window that a modal one blocks, before any filter sees them: the release of a key
    // that opened a message box at its press never comes.
    if (type == QEvent::WindowBlocked ||
        (type == QEvent::ApplicationStateChange &&
         static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)) {
        for (auto& key : m_keys) {
            if (key.second.position == Position::Down)
                key.second.position = Position::PerhapsDown;
        }
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !isDelivering(*static_cast<QKeyEvent*>(event))) {
        const auto& keyEvent = *static_cast<const QKeyEvent*>(event);
        // The server is left to the callers that need its word: asking it is a round trip.
        m_delivery = {event,
                      type,
                      keyEvent.key(),
                      keyEvent.timestamp(),
                      keyEvent.isAutoRepeat(),
                      judge(keyEvent),
                      serverCanTell(keyEvent)};
        KeyState& state = m_keys[keyEvent.key()];
        if (type == QEvent::KeyPress) {
            if (m_delivery.repeat || state.position == Position::PerhapsDown)
                state.lastHeldPress = keyEvent.timestamp();
            state.position = Position::Down;
        } else {
            // A repeat's release leaves the key down.
            state.position = m_delivery.repeat ? Position::Down : Position::Up;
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

bool HeldKeys::judge(const QKeyEvent& event) const
{
    if (event.isAutoRepeat())
        return true;
    const auto found = m_keys.find(event.key());
    if (found == m_keys.end())
        return false;
    const KeyState& state = found->second;
    const unsigned long timestamp = event.timestamp();
    if (timestamp == 0)
        return event.type() == QEvent::KeyPress && state.position == Position::Down;
    if (event.type() == QEvent::KeyRelease)
        return timestamp == state.lastHeldPress && timestamp != state.lastRelease;
    return state.position == Position::Down || timestamp == state.lastRelease;
}

std::optional<bool> HeldKeys::askServer(const QKeyEvent& event) const
{
    if (!serverCanTell(event))
        return std::nullopt;
    return m_serverQuestion ? m_serverQuestion(event.nativeScanCode()) : isKeyDownOnServer(event.nativeScanCode());
}

} // namespace internal
} // namespace UiCommons
