/*
 * Puts zlib compression and decompression behind standard stream buffers, so that callers write or
 * read plain bytes while the wrapped stream carries zlib-format data. Written bytes gather in a
 * fixed array and are deflated to the destination when it fills, on a flush and at destruction;
 * reading pulls compressed chunks from the source and inflates them on demand. A wrapped stream is
 * either borrowed, and must then outlive the buffer, or owned by it. The compressed stream is
 * completed when its buffer is destroyed.
 */
#include "VekUtility/ZlibStreamWrapper.h"

#include <array>
#include <stdexcept>
#include <streambuf>
#include <zlib.h>

namespace vek {
namespace {

constexpr std::size_t ChunkSize = 16384;

class CompressingBuffer : public std::streambuf
{
public:
    CompressingBuffer(std::ostream& io_destination, std::unique_ptr<std::ostream> ip_owned)
        : m_owned(std::move(ip_owned)), m_destination(io_destination)
    {
        // The zeroed m_zstream has null allocator hooks, which deflateInit reads and replaces with
        // zlib's own.
        if (deflateInit(&m_zstream, Z_DEFAULT_COMPRESSION) != Z_OK) {
            throw std::runtime_error("Failed to initialise compression");
        }
        setp(m_input.data(), m_input.data() + m_input.size());
    }

    ~CompressingBuffer() override
    {
        try {
            // Writes the end of the zlib stream, so the destination must still be alive here.
            // Exceptions stop at this point because a destructor must not throw.
            Deflate(Z_FINISH);
        } catch (...) {
        }
        deflateEnd(&m_zstream);
        m_owned.reset();
    }

protected:
    // Characters 1 to 16384 fill the array; the 16385th arrives here, the full array is compressed
    // and that character becomes the first in the emptied one. An eof argument just compresses
    // what is pending.
    int_type overflow(int_type i_character) override
    {
        if (!Deflate(Z_NO_FLUSH)) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(i_character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(i_character);
            pbump(1);
        }
        return traits_type::not_eof(i_character);
    }

    // Z_NO_FLUSH lets zlib hold data back, so after a flush the destination may not yet have all
    // bytes written so far.
    int sync() override { return Deflate(Z_NO_FLUSH) ? 0 : -1; }

private:
    // Compresses the pending input and writes what zlib produced; false when the destination fails.
    bool Deflate(int i_flush)
    {
        if (m_finished) {
            return pptr() == pbase();
        }
        m_zstream.next_in = reinterpret_cast<Bytef*>(pbase());
        m_zstream.avail_in = static_cast<uInt>(pptr() - pbase());
        int result = Z_OK;
        // A full output array may mean that zlib has more to give, so the loop goes on until a
        // call leaves room; by then the input is used up and its array can be reset. Finishing
        // must also reach Z_STREAM_END.
        do {
            m_zstream.next_out = reinterpret_cast<Bytef*>(m_output.data());
            m_zstream.avail_out = static_cast<uInt>(m_output.size());
            result = deflate(&m_zstream, i_flush);
            if (result == Z_STREAM_ERROR) {
                throw std::runtime_error("Compression failed");
            }
            const std::size_t produced = m_output.size() - m_zstream.avail_out;
            if (produced > 0 && !m_destination.write(m_output.data(), static_cast<std::streamsize>(produced))) {
                return false;
            }
        } while (m_zstream.avail_out == 0 || (i_flush == Z_FINISH && result != Z_STREAM_END));
        setp(m_input.data(), m_input.data() + m_input.size());
        if (i_flush == Z_FINISH) {
            m_finished = true;
            m_destination.flush();
        }
        return true;
    }

    std::unique_ptr<std::ostream> m_owned;
    std::ostream& m_destination;
    z_stream m_zstream{};
    bool m_finished = false;
    std::array<char, ChunkSize> m_input{};
    std::array<char, ChunkSize> m_output{};
};

class DecompressingBuffer : public std::streambuf
{
public:
    DecompressingBuffer(std::istream& io_source, std::unique_ptr<std::istream> ip_owned)
        : m_owned(std::move(ip_owned)), m_source(io_source)
    {
        if (inflateInit(&m_zstream) != Z_OK) {
            throw std::runtime_error("Failed to initialise decompression");
        }
        // An empty get area makes the first read call underflow.
        setg(m_output.data(), m_output.data(), m_output.data());
    }

    ~DecompressingBuffer() override { inflateEnd(&m_zstream); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        while (!m_ended) {
            if (m_zstream.avail_in == 0) {
                m_source.read(m_input.data(), static_cast<std::streamsize>(m_input.size()));
                const std::streamsize read = m_source.gcount();
                // A short last chunk sets eofbit and failbit on the source although its bytes are
                // good, hence the tests of bad() and of the byte count.
                if (m_source.bad()) {
                    throw std::runtime_error("Failed to read compressed data");
                }
                if (read == 0) {
                    throw std::runtime_error("Unexpected end of compressed data");
                }
                m_zstream.next_in = reinterpret_cast<Bytef*>(m_input.data());
                m_zstream.avail_in = static_cast<uInt>(read);
            }
            m_zstream.next_out = reinterpret_cast<Bytef*>(m_output.data());
            m_zstream.avail_out = static_cast<uInt>(m_output.size());
            const int result = inflate(&m_zstream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                // The source is read in chunks, so its position may by now lie beyond the end of
                // the zlib stream.
                m_ended = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                throw std::runtime_error("Compressed data is corrupt");
            }
            const std::size_t produced = m_output.size() - m_zstream.avail_out;
            // A call may consume input without producing output, for instance on a header; the
            // loop then goes round again rather than report the end.
            if (produced > 0) {
                setg(m_output.data(), m_output.data(), m_output.data() + produced);
                return traits_type::to_int_type(*gptr());
            }
        }
        return traits_type::eof();
    }

private:
    std::unique_ptr<std::istream> m_owned;
    std::istream& m_source;
    z_stream m_zstream{};
    bool m_ended = false;
    std::array<char, ChunkSize> m_input{};
    std::array<char, ChunkSize> m_output{};
};

} // namespace

ZlibStreamWrapper::OutputStream ZlibStreamWrapper::Compress(std::ostream& io_destination)
{
    return OutputStream(std::make_unique<CompressingBuffer>(io_destination, nullptr));
}

ZlibStreamWrapper::OutputStream ZlibStreamWrapper::Compress(std::unique_ptr<std::ostream> ip_destination)
{
    if (!ip_destination) {
        throw std::invalid_argument("ip_destination cannot be nullptr");
    }
    // Taken before the pointer is moved from; it stays valid because the buffer then owns the same
    // object.
    std::ostream& destination = *ip_destination;
    return OutputStream(std::make_unique<CompressingBuffer>(destination, std::move(ip_destination)));
}

ZlibStreamWrapper::InputStream ZlibStreamWrapper::Decompress(std::istream& io_source)
{
    return InputStream(std::make_unique<DecompressingBuffer>(io_source, nullptr));
}

ZlibStreamWrapper::InputStream ZlibStreamWrapper::Decompress(std::unique_ptr<std::istream> ip_source)
{
    if (!ip_source) {
        throw std::invalid_argument("ip_source cannot be nullptr");
    }
    std::istream& source = *ip_source;
    return InputStream(std::make_unique<DecompressingBuffer>(source, std::move(ip_source)));
}

} // namespace vek
