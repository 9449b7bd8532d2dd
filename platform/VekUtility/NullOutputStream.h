#pragma once

#include <ostream>
#include <streambuf>
#include <utility>

namespace vek {

// A stream buffer that accepts and discards every character.
class NullStreamBuffer : public std::streambuf
{
protected:
    int_type overflow(int_type i_character) override { return traits_type::not_eof(i_character); }
    std::streamsize xsputn(const char_type*, std::streamsize i_count) override { return i_count; }
};

namespace internal {
struct NullStreamBufferHolder
{
    NullStreamBuffer m_nullBuffer;
};
} // namespace internal

// An output stream that discards everything written into it, for callers that only need what passes
// through a filter in front of it (hashing, counting). Movable, so it can be handed over by value.
class NullOutputStream : private internal::NullStreamBufferHolder, public std::ostream
{
public:
    NullOutputStream() : std::ostream(&m_nullBuffer) {}
    NullOutputStream(NullOutputStream&& io_other) : std::ostream(std::move(io_other)) { set_rdbuf(&m_nullBuffer); }
    NullOutputStream& operator=(NullOutputStream&&) = delete;
};

} // namespace vek
