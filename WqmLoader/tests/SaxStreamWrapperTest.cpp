/*
 * Reads enciphered text through SaxStreamWrapper and compares it with the plain bytes, covering
 * refill edges, both kinds of ownership of the source, and a source that breaks off. A source
 * passed by reference stays with the caller, while one passed as unique_ptr lives until the
 * wrapping streams are gone.
 */
#include "WqmLoader/SaxStreamWrapper.h"
#include "WqmLoader/SaxDecryption.h"

#include "testsupport/wqm/WqmFileWriter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using vantorel::SaxStreamWrapper;

const std::uint32_t Key = vantorel::SaxDecryption::GenerateKey("stream0key123456");

std::string RandomBytes(std::size_t i_size, unsigned i_seed)
{
    std::mt19937 random(i_seed);
    std::string bytes(i_size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// Goes through the stream buffer directly, so blanks and zero bytes are kept, which formatted
// extraction with >> would not ensure.
std::string ReadAll(std::istream& io_stream)
{
    return std::string(std::istreambuf_iterator<char>(io_stream), std::istreambuf_iterator<char>());
}

TEST(SaxStreamWrapper, ReadsThePlainBytesAcrossRefills)
{
    // One refill brings 504 bytes; the sizes sit on and around its edges.
    for (const std::size_t size : {0u, 1u, 503u, 504u, 505u, 1011u}) {
        // 504 bytes are 126 whole words, so a refill edge never splits a cipher word. 1011 bytes
        // take two full refills and a last one of 3 bytes, which ends in a 16-bit and an 8-bit
        // value.
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        std::istringstream source(TestSupport::Wqm::Encipher(plain, Key));
        SaxStreamWrapper::InputStream stream = SaxStreamWrapper::Create(source, Key);
        EXPECT_EQ(plain, ReadAll(stream)) << size << " bytes";
    }
}

TEST(SaxStreamWrapper, BorrowedSourceStaysOpenAndReadable)
{
    // Exactly one refill of cipher text, so the plain tail starts where the first refill stops.
    const std::string plain = RandomBytes(504, 1);
    std::istringstream source(TestSupport::Wqm::Encipher(plain, Key) + "after");
    {
        SaxStreamWrapper::InputStream stream = SaxStreamWrapper::Create(source, Key);
        char first[10];
        ASSERT_TRUE(stream.read(first, sizeof first));
        EXPECT_EQ(plain.substr(0, 10), std::string(first, sizeof first));
    }
    // Only 10 bytes were asked for, yet the source has advanced by the whole refill of 504 and not
    // a byte further.
    ASSERT_TRUE(source.good());
    EXPECT_EQ("after", ReadAll(source));
}

class CountedStream : public std::istringstream
{
public:
    CountedStream(const std::string& i_content, int* io_destroyed)
        : std::istringstream(i_content), m_destroyed(io_destroyed)
    {
    }
    ~CountedStream() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(SaxStreamWrapper, OwnedSourceIsDeletedExactlyOnce)
{
    int destroyed = 0;
    const std::string plain = RandomBytes(700, 2);
    {
        SaxStreamWrapper::InputStream first = SaxStreamWrapper::Create(
            std::make_unique<CountedStream>(TestSupport::Wqm::Encipher(plain, Key), &destroyed), Key);
        // 700 bytes exceed one refill, so the moved-to stream must itself go back to the source.
        // Both streams die at the end of the scope, and only one of them may delete it.
        SaxStreamWrapper::InputStream second(std::move(first));
        EXPECT_EQ(plain, ReadAll(second));
        // Reaching the end of the data does not release the source; the wrapper's destruction
        // does.
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
}

TEST(SaxStreamWrapper, NullSourceIsRejected)
{
    try {
        SaxStreamWrapper::Create(std::unique_ptr<std::istream>(), Key);
        FAIL() << "a null source was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_sax_stream == null", error.what());
    }
}

// Serves the first bytes of a text, then fails as a broken device would.
class FailingBuffer : public std::streambuf
{
public:
    FailingBuffer(std::string i_content, std::size_t i_available) : m_content(std::move(i_content))
    {
        // The get area points into the member, so it is set only after the content has been moved
        // there. i_available must not exceed the content's size.
        setg(&m_content[0], &m_content[0], &m_content[0] + i_available);
    }

protected:
    // Called once the available bytes are used up. The reading istream catches the exception and
    // sets badbit, which the test later checks on the source.
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    std::string m_content;
};

TEST(SaxStreamWrapper, FailedSourceEndsTheStreamAfterTheBytesThatArrived)
{
    const std::string plain = RandomBytes(1011, 3);
    // 552 is one full refill of 504 bytes plus 48, so the failure strikes in the middle of the
    // second refill.
    FailingBuffer buffer(TestSupport::Wqm::Encipher(plain, Key), 552);
    std::istream source(&buffer);
    SaxStreamWrapper::InputStream stream = SaxStreamWrapper::Create(source, Key);
    // The standard stream does not count the bytes of a read that failed part-way, so the deciphered stream
    // holds whole refills at least and never more than arrived.
    const std::string read = ReadAll(stream);
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());
    EXPECT_GE(read.size(), 504u);
    EXPECT_LE(read.size(), 552u);
    EXPECT_EQ(plain.substr(0, read.size()), read);
    EXPECT_TRUE(source.bad());
}

} // namespace
