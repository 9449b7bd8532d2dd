#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

namespace vek {

// An output stream buffer of N characters drained by a writer object. The writer is called as
// writer(begin, end) over the pending characters and advances begin past those it took; characters it did
// not take stay pending. The buffer does not drain itself on destruction: its owner synchronises it first
// (as BufferStream does).
// Threads: used by one thread at a time.
template <typename Writer, typename Char = char, typename Traits = std::char_traits<Char>, std::size_t N = 512>
class DelegatingOutputStreamBuffer : public std::basic_streambuf<Char, Traits>
{
public:
    using int_type = typename Traits::int_type;

    explicit DelegatingOutputStreamBuffer(Writer i_writer) : m_writer(std::move(i_writer))
    {
        this->setp(m_buffer.data(), m_buffer.data() + N);
    }

    DelegatingOutputStreamBuffer(const DelegatingOutputStreamBuffer&) = delete;
    DelegatingOutputStreamBuffer& operator=(const DelegatingOutputStreamBuffer&) = delete;

    Writer& GetWriter() { return m_writer; }
    const Writer& GetWriter() const { return m_writer; }

protected:
    int_type overflow(int_type i_character) override
    {
        if (this->pptr() == this->epptr()) {
            Drain();
            if (this->pptr() == this->epptr()) {
                return Traits::eof();
            }
        }
        if (!Traits::eq_int_type(i_character, Traits::eof())) {
            *this->pptr() = Traits::to_char_type(i_character);
            this->pbump(1);
        }
        return Traits::not_eof(i_character);
    }

    int sync() override
    {
        Drain();
        return this->pptr() == this->pbase() ? 0 : -1;
    }

private:
    void Drain()
    {
        Char* begin = this->pbase();
        Char* const end = this->pptr();
        if (begin == end) {
            return;
        }
        m_writer(begin, end);
        begin = std::clamp(begin, this->pbase(), end);
        const Char* rest = std::move(begin, end, m_buffer.data());
        this->setp(m_buffer.data(), m_buffer.data() + N);
        this->pbump(static_cast<int>(rest - m_buffer.data()));
    }

    std::array<Char, N> m_buffer{};
    Writer m_writer;
};

} // namespace vek
