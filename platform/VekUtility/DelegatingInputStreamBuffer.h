#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

namespace vek {

// An input stream buffer of N characters refilled by a reader object. The reader is called as
// reader(begin, end): it writes up to end - begin characters from begin on, advances begin past the last one
// written, and writes none at the end of its data. The first 8 characters are kept for putting back, so one
// refill brings at most N - 8 characters.
// Threads: used by one thread at a time.
template <typename Reader, typename Char = char, typename Traits = std::char_traits<Char>, std::size_t N = 512>
class DelegatingInputStreamBuffer : public std::basic_streambuf<Char, Traits>
{
public:
    static constexpr std::size_t PutBackSize = 8;
    static_assert(N > PutBackSize, "the buffer must hold more than its put-back reserve");

    using int_type = typename Traits::int_type;

    explicit DelegatingInputStreamBuffer(Reader i_reader) : m_reader(std::move(i_reader))
    {
        Char* start = m_buffer.data() + PutBackSize;
        this->setg(start, start, start);
    }

    DelegatingInputStreamBuffer(const DelegatingInputStreamBuffer&) = delete;
    DelegatingInputStreamBuffer& operator=(const DelegatingInputStreamBuffer&) = delete;

    Reader& GetReader() { return m_reader; }
    const Reader& GetReader() const { return m_reader; }

protected:
    int_type underflow() override
    {
        if (this->gptr() < this->egptr()) {
            return Traits::to_int_type(*this->gptr());
        }
        Char* const start = m_buffer.data() + PutBackSize;
        // Keep the last characters read before the read position so that they can be put back.
        const std::size_t keep = std::min<std::size_t>(PutBackSize, this->gptr() - this->eback());
        std::copy(this->gptr() - keep, this->gptr(), start - keep);

        Char* begin = start;
        m_reader(begin, m_buffer.data() + N);
        this->setg(start - keep, start, begin);
        return begin == start ? Traits::eof() : Traits::to_int_type(*start);
    }

private:
    std::array<Char, N> m_buffer{};
    Reader m_reader;
};

} // namespace vek
