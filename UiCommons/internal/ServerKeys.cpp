#include "UiCommons/internal/ServerKeys.h"

#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace UiCommons {
namespace internal {

std::optional<bool> isKeyDownOnServer(quint32 keyCode)
{
    // X key codes run from 8 to 255, one bit each in the keymap.
    if (keyCode == 0 || keyCode > 255 || !QX11Info::isPlatformX11())
        return std::nullopt;
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return std::nullopt;
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    if (!keymap)
        return std::nullopt;
    return (keymap->keys[keyCode / 8] & (1u << (keyCode % 8))) != 0;
}

} // namespace internal
} // namespace UiCommons
