/*
 * Serves stream reads and writes straight from one fixed memory range, set as both get and put
 * area of std::streambuf. The two positions move separately over the same bytes, so written data
 * can be read back. Underflow and overflow keep their failing defaults, so the range never grows.
 */
#include "VekUtility/MemoryStreamBuffer.h"

#include <stdexcept>

namespace vek {

MemoryStreamBuffer::MemoryStreamBuffer(char* ip_buffer, unsigned long i_size)
    : m_begin(ip_buffer), m_end(ip_buffer + i_size)
{
    if (ip_buffer == nullptr && i_size != 0)
        throw std::invalid_argument("ip_buffer cannot be nullptr");
    setg(m_begin, m_begin, m_end);
    setp(m_begin, m_end);
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekoff(off_type i_offset, std::ios_base::seekdir i_direction,
                                                         std::ios_base::openmode i_which)
{
    bool const moveGet = (i_which & std::ios_base::in) != 0;
    bool const movePut = (i_which & std::ios_base::out) != 0;
    if (!moveGet && !movePut)
        return pos_type(off_type(-1));
    // With both areas asked for, a move relative to the current position is ambiguous.
    if (moveGet && movePut && i_direction == std::ios_base::cur)
        return pos_type(off_type(-1));

    off_type base = 0;
    if (i_direction == std::ios_base::cur)
        base = moveGet ? gptr() - m_begin : pptr() - m_begin;
    else if (i_direction == std::ios_base::end)
        base = m_end - m_begin;

    off_type const target = base + i_offset;
    // The end itself is a valid target: with 10 bytes, 10 is accepted, while 11 or -1 fails and
    // moves nothing.
    if (target < 0 || target > m_end - m_begin)
        return pos_type(off_type(-1));

    if (moveGet)
        setg(m_begin, m_begin + target, m_end);
    if (movePut) {
        // pbump moves relative to the current position, so setp first returns it to the start.
        setp(m_begin, m_end);
        pbump(static_cast<int>(target));
    }
    return pos_type(target);
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekpos(pos_type i_position, std::ios_base::openmode i_which)
{
    return seekoff(off_type(i_position), std::ios_base::beg, i_which);
}

std::streamsize MemoryStreamBuffer::showmanyc()
{
    std::streamsize const left = egptr() - gptr();
    // -1 tells in_avail that no more characters will come; 0 would leave that open.
    return left > 0 ? left : -1;
}

} // namespace vek
