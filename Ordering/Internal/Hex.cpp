/*
 * Widens the digits of toHex one by one with put, which ignores the stream's width and fill.
 */
#include "Ordering/Internal/Hex.h"

namespace Ordering {
namespace Internal {

std::wostream& operator<<(std::wostream& stream, const QByteArray& bytes)
{
    const QByteArray hex = bytes.toHex();
    for (const char digit : hex)
        stream.put(static_cast<wchar_t>(digit));
    return stream;
}

} // namespace Internal
} // namespace Ordering
