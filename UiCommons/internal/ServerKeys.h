#pragma once

#include <QtGlobal>

#include <optional>

namespace UiCommons {
namespace internal {

// Whether the display server holds the key down at this moment, where it can be asked: under X (Qt's xcb platform)
// the server's keymap, read through the application's own connection, for the key's X key code (a key event's
// native scan code there). No answer on other platforms, for a key code of 0 (a key event the program made itself)
// and when the server does not reply. It asks the server and waits for its reply: a round trip, on a remote display
// one over the network, which HeldKeys makes only where a message box waits on a release.
// Threads: GUI thread.
std::optional<bool> isKeyDownOnServer(quint32 keyCode);

} // namespace internal
} // namespace UiCommons
