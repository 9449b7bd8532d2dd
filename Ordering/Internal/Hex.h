#pragma once

#include "OrderingExport.h"

#include "vek/revisions/XSnprintf.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>

namespace vek {

// Lower-case hexadecimal text of a key, two digits per byte in array order.
template <std::size_t N> std::string to_hex(const std::array<unsigned char, N>& i_bytes)
{
    std::string text;
    text.reserve(2 * N);
    char digits[3];
    for (const unsigned char byte : i_bytes) {
        vek::xsnprintf(digits, sizeof(digits), "%02hhx", byte);
        text += digits;
    }
    return text;
}

} // namespace vek

namespace Ordering {
namespace Internal {

// Writes the bytes as lower-case hexadecimal text, two digits per byte, no separators.
ORDERING_EXPORT std::wostream& operator<<(std::wostream& stream, const QByteArray& bytes);

} // namespace Internal
} // namespace Ordering
