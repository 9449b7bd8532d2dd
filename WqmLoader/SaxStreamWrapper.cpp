#include "WqmLoader/SaxStreamWrapper.h"

#include "WqmLoader/internal/SaxCipher.h"

#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "VekUtility/FlexiblePointer.h"

#include <stdexcept>
#include <utility>

namespace vantorel {
namespace {

// Refills the stream buffer from the source and deciphers each refill by itself, counting words from its first
// byte. A source stream reads whole refills until its end, so the words line up with the file's.
class SaxStreamReader
{
public:
    SaxStreamReader(vek::flexible_pointer<std::istream> ip_source, unsigned int i_key)
        : m_source(std::move(ip_source)), m_inverses(i_key)
    {
    }

    void operator()(char*& io_begin, char* i_end)
    {
        m_source->read(io_begin, i_end - io_begin);
        const std::streamsize count = m_source->gcount();
        if (count > 0) {
            unsigned char* const bytes = reinterpret_cast<unsigned char*>(io_begin);
            Internal::SaxDecryptBlock(bytes, bytes, static_cast<std::size_t>(count), m_inverses);
            io_begin += count;
        }
    }

private:
    vek::flexible_pointer<std::istream> m_source;
    Internal::SaxKeyInverses m_inverses;
};

using SaxStreamBuffer = vek::DelegatingInputStreamBuffer<SaxStreamReader, char, std::char_traits<char>, 512>;

SaxStreamWrapper::InputStream CreateStream(vek::flexible_pointer<std::istream> ip_sax_stream, unsigned int i_key)
{
    if (!ip_sax_stream) {
        throw std::invalid_argument("ip_sax_stream == null");
    }
    return SaxStreamWrapper::InputStream(
        std::make_unique<SaxStreamBuffer>(SaxStreamReader(std::move(ip_sax_stream), i_key)));
}

} // namespace

SaxStreamWrapper::InputStream SaxStreamWrapper::Create(std::istream& io_source, unsigned int i_key)
{
    return CreateStream(vek::flexible_pointer<std::istream>(&io_source, vek::NoOp()), i_key);
}

SaxStreamWrapper::InputStream SaxStreamWrapper::Create(std::unique_ptr<std::istream> ip_source, unsigned int i_key)
{
    return CreateStream(vek::flexible_pointer<std::istream>(std::move(ip_source)), i_key);
}

} // namespace vantorel
