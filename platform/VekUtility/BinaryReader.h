#pragma once

#include "VekUtility/Endianness.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <istream>
#include <type_traits>

namespace vek {

// Reads integers and floating-point values of fixed width from a binary stream in one byte order, swapping the
// bytes when that order is not the machine's. A short read is a failure: the stream's fail bit is set, the value
// is left as it was, and the reader tests false from then on.
// Threads: used by one thread at a time, like its stream.
class BinaryReader
{
public:
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    static constexpr Endianness LocalEndianness = Endianness::Big;
#else
    static constexpr Endianness LocalEndianness = Endianness::Little;
#endif

    BinaryReader(std::istream& io_stream, Endianness i_endianness) : m_stream(io_stream), m_endianness(i_endianness) {}

    // Integers and floating-point values only; other types get their own operator>> beside them.
    template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value>>
    BinaryReader& operator>>(T& o_value)
    {
        unsigned char bytes[sizeof(T)];
        if (Read(bytes, sizeof(T))) {
            if (m_endianness != LocalEndianness) {
                std::reverse(bytes, bytes + sizeof(T));
            }
            std::memcpy(&o_value, bytes, sizeof(T));
        }
        return *this;
    }

    // Reads exactly i_count bytes as they are; false, with the fail bit set, when fewer arrive.
    bool Read(void* o_data, std::size_t i_count)
    {
        m_stream.read(static_cast<char*>(o_data), static_cast<std::streamsize>(i_count));
        return static_cast<std::size_t>(m_stream.gcount()) == i_count && !m_stream.fail();
    }

    std::istream& GetStream() const
    {
        return m_stream;
    }
    Endianness GetEndianness() const
    {
        return m_endianness;
    }

    explicit operator bool() const
    {
        return !m_stream.fail();
    }
    bool operator!() const
    {
        return m_stream.fail();
    }

private:
    std::istream& m_stream;
    Endianness m_endianness;
};

} // namespace vek
