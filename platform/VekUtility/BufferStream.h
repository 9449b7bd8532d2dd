#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>

namespace vek {

// A standard input or output stream that owns its stream buffer, so streams over custom buffers can be
// returned and stored by value: BufferStream<std::basic_istream, char> is an std::istream.
// Threads: like any standard stream, used by one thread at a time.
template <template <typename, typename> class Stream, typename Char, typename Buffer = std::basic_streambuf<Char>,
          typename Traits = std::char_traits<Char>>
class BufferStream : public Stream<Char, Traits>
{
    using Base = Stream<Char, Traits>;
    static_assert(std::is_base_of<std::basic_streambuf<Char, Traits>, Buffer>::value,
                  "Buffer must be a stream buffer of the stream's character type");

    template <template <typename, typename> class, typename, typename, typename> friend class BufferStream;

public:
    explicit BufferStream(std::unique_ptr<Buffer> ip_buffer)
        : Base(CheckedBuffer(ip_buffer.get())), m_buffer(std::move(ip_buffer))
    {
    }

    // Takes the buffer and the whole stream state; the source is left without a buffer.
    BufferStream(BufferStream&& io_other) : Base(std::move(io_other)), m_buffer(std::move(io_other.m_buffer))
    {
        this->set_rdbuf(m_buffer.get());
        io_other.set_rdbuf(nullptr);
    }

    // Converts a stream over a derived buffer type; the new stream starts with a clear state.
    template <typename OtherBuffer, typename = std::enable_if_t<!std::is_same<OtherBuffer, Buffer>::value &&
                                                                std::is_convertible<OtherBuffer*, Buffer*>::value>>
    BufferStream(BufferStream<Stream, Char, OtherBuffer, Traits>&& io_other)
        : Base(CheckedBuffer(io_other.m_buffer.get())), m_buffer(std::move(io_other.m_buffer))
    {
        io_other.set_rdbuf(nullptr);
    }

    BufferStream& operator=(BufferStream&& io_other)
    {
        if (this != &io_other) {
            SyncQuietly();
            Base::operator=(std::move(io_other));
            m_buffer = std::move(io_other.m_buffer);
            this->set_rdbuf(m_buffer.get());
            io_other.set_rdbuf(nullptr);
        }
        return *this;
    }

    BufferStream(const BufferStream&) = delete;
    BufferStream& operator=(const BufferStream&) = delete;

    // Pending output reaches its destination before the buffer goes.
    ~BufferStream() override { SyncQuietly(); }

    Buffer* GetBuffer() const { return m_buffer.get(); }

private:
    static Buffer* CheckedBuffer(Buffer* ip_buffer)
    {
        if (ip_buffer == nullptr) {
            throw std::invalid_argument("ip_buffer cannot be nullptr");
        }
        return ip_buffer;
    }

    void SyncQuietly() noexcept
    {
        if (m_buffer) {
            try {
                m_buffer->pubsync();
            } catch (...) {
            }
        }
    }

    std::unique_ptr<Buffer> m_buffer;
};

} // namespace vek
