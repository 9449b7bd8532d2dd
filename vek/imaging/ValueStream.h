#pragma once

#include "vek/imaging/IValueStreamSource.h"
#include "vek/imaging/internal/FunctorValueStreamSource.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek {

// A pull stream of exactly a given number of values, fetched from its source in chunks and read once,
// front to back. A source that runs dry early makes the read fail with "Unexpected end-of-stream".
// Threads: used by one thread; the producer behind the source may use threads of its own.
template <typename T> class ValueStream
{
public:
    template <typename Functor, typename = std::enable_if_t<!std::is_same<std::decay_t<Functor>, ValueStream>::value>>
    ValueStream(Functor&& i_reader, unsigned long i_count)
        : m_source(std::make_unique<internal::FunctorValueStreamSource<T, std::decay_t<Functor>>>(
              std::forward<Functor>(i_reader))),
          m_remaining(i_count)
    {
    }

    ValueStream(ValueStream&&) noexcept = default;
    ValueStream& operator=(ValueStream&&) noexcept = default;
    ValueStream(ValueStream const&) = delete;
    ValueStream& operator=(ValueStream const&) = delete;

    // Copies the next values, as many as asked or as remain, and returns how many it copied.
    unsigned long Read(T* o_values, unsigned long i_count)
    {
        const unsigned long left = (m_chunk.size() - m_cursor) + m_remaining;
        const unsigned long wanted = std::min(i_count, left);
        unsigned long copied = 0;
        for (;;) {
            const unsigned long available = std::min<unsigned long>(m_chunk.size() - m_cursor, wanted - copied);
            std::copy_n(m_chunk.begin() + static_cast<std::ptrdiff_t>(m_cursor), available, o_values + copied);
            m_cursor += available;
            copied += available;
            if (copied == wanted || !Underflow_()) {
                return copied;
            }
        }
    }

private:
    bool Underflow_()
    {
        m_chunk.clear();
        if (m_source) {
            m_source->ReadNextValues(m_chunk);
        }
        m_cursor = 0;
        if (m_chunk.size() > m_remaining) {
            m_chunk.resize(m_remaining);
        }
        m_remaining -= m_chunk.size();
        if (!m_chunk.empty()) {
            return true;
        }
        if (m_remaining == 0) {
            return false;
        }
        throw std::runtime_error("Unexpected end-of-stream");
    }

    std::vector<T> m_chunk;
    std::size_t m_cursor = 0;
    std::unique_ptr<IValueStreamSource<T>> m_source;
    unsigned long m_remaining;
};

} // namespace vek
