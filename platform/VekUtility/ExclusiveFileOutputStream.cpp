/*
 * Buffers output and writes it to a POSIX file descriptor, which comes from an exclusive open or
 * from duplicating the caller's. The stream passes characters to its FileBuffer, which owns the
 * descriptor and drains when full, on flush and on close. A negative descriptor means closed, and
 * the stream turns failures into its state bits.
 */
#include "VekUtility/ExclusiveFileOutputStream.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <streambuf>
#include <unistd.h>

namespace vek {

class ExclusiveFileOutputStream::FileBuffer : public std::streambuf
{
public:
    explicit FileBuffer(int i_descriptor) : m_descriptor(i_descriptor)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

    // Errors are lost here; a caller who must know whether the data was written calls close() on
    // the stream first.
    ~FileBuffer() override { Close(); }

    bool IsOpen() const { return m_descriptor >= 0; }

    bool Close()
    {
        if (m_descriptor < 0) {
            return false;
        }
        const bool written = Drain();
        // The descriptor is closed even after a failed drain, so that it does not leak.
        const bool closed = ::close(m_descriptor) == 0;
        m_descriptor = -1;
        return written && closed;
    }

protected:
    int_type overflow(int_type i_character) override
    {
        if (!Drain()) {
            return traits_type::eof();
        }
        // A successful drain has emptied the buffer, so there is room for the character that did
        // not fit.
        if (!traits_type::eq_int_type(i_character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(i_character);
            pbump(1);
        }
        return traits_type::not_eof(i_character);
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        if (m_descriptor < 0) {
            return false;
        }
        const char* begin = pbase();
        const char* const end = pptr();
        while (begin < end) {
            // One call may take fewer bytes than asked: if 5000 of 8192 go out, the next round
            // offers the remaining 3192.
            const ssize_t written = ::write(m_descriptor, begin, static_cast<size_t>(end - begin));
            if (written < 0) {
                // A signal interrupted the call before anything was written, so the same range is
                // tried again.
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            begin += written;
        }
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return true;
    }

    int m_descriptor;
    std::array<char, 8192> m_buffer{};
};

ExclusiveFileOutputStream::ExclusiveFileOutputStream(const std::string& i_path)
    : std::ostream(nullptr),
      m_buffer(std::make_unique<FileBuffer>(::open(i_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)))
{
    // The base is built before the buffer exists and so starts with none. Setting the buffer also
    // clears the stream state, so the fail bit must be set after this line.
    rdbuf(m_buffer.get());
    if (!m_buffer->IsOpen()) {
        setstate(failbit);
    }
}

ExclusiveFileOutputStream::ExclusiveFileOutputStream(int i_descriptor)
    : std::ostream(nullptr),
      m_buffer(std::make_unique<FileBuffer>(i_descriptor < 0 ? -1 : ::fcntl(i_descriptor, F_DUPFD_CLOEXEC, 0)))
{
    rdbuf(m_buffer.get());
    if (!m_buffer->IsOpen()) {
        setstate(failbit);
    }
}

// Defined here because unique_ptr needs the complete FileBuffer to delete it.
ExclusiveFileOutputStream::~ExclusiveFileOutputStream() = default;

bool ExclusiveFileOutputStream::is_open() const
{
    return m_buffer->IsOpen();
}

bool ExclusiveFileOutputStream::close()
{
    if (!m_buffer->IsOpen()) {
        setstate(failbit);
        return false;
    }
    if (!m_buffer->Close()) {
        setstate(badbit);
        return false;
    }
    return true;
}

} // namespace vek
