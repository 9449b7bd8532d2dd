/*
 * Checks the stream wrappers end to end by pushing bytes through them and reading the result back
 * with ReadAll or from the sink. Several tests put the writing stream in an inner block on
 * purpose: compressed data is complete only once its stream is gone, and pending file bytes are
 * sure to be written by then, so the result is looked at after the block. Failures are expected to
 * show up as stream state, not as exceptions reaching the test.
 */
#include "VekUtility/BufferStream.h"
#include "VekUtility/ExclusiveFileOutputStream.h"
#include "VekUtility/FileLock.h"
#include "VekUtility/NullOutputStream.h"
#include "VekUtility/Utf8StreamWrappers.h"
#include "VekUtility/ZlibStreamWrapper.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fcntl.h>

namespace {

// Reads through the stream (not its buffer), so buffer failures become stream state.
std::string ReadAll(std::istream& io_stream)
{
    std::string result;
    char chunk[1000];
    // The last chunk can be short, so read() fails although gcount() is positive. 2500 bytes
    // arrive as 1000, 1000 and 500; the next read on the failed stream has a count of 0 and ends
    // the loop. The stream is thus left with failbit set even on success, so callers have to test
    // bad() to detect damage.
    while (io_stream.read(chunk, sizeof chunk) || io_stream.gcount() > 0) {
        result.append(chunk, static_cast<std::size_t>(io_stream.gcount()));
    }
    return result;
}

std::string Noise(std::size_t i_size, unsigned i_seed)
{
    // A fixed seed makes the bytes the same in each run, so a failure can be repeated.
    std::mt19937 random(i_seed);
    std::string bytes(i_size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

std::string Compress(const std::string& i_plain)
{
    std::ostringstream compressed;
    {
        auto stream = vek::ZlibStreamWrapper::Compress(compressed);
        stream.write(i_plain.data(), static_cast<std::streamsize>(i_plain.size()));
    }
    return compressed.str();
}

} // namespace

TEST(ZlibStreamWrapper, RoundTripsTextAndNoiseOfManySizes)
{
    for (std::size_t size : {0u, 1u, 511u, 16384u, 16385u, 300000u}) {
        for (const std::string& plain : {std::string(size, 'a'), Noise(size, static_cast<unsigned>(size))}) {
            const std::string compressed = Compress(plain);
            std::istringstream source(compressed);
            auto stream = vek::ZlibStreamWrapper::Decompress(source);
            EXPECT_EQ(plain, ReadAll(stream)) << size;
            EXPECT_FALSE(stream.bad());
        }
    }
    // Round trips alone would also pass if the data were merely stored; this shows that it
    // shrinks.
    EXPECT_LT(Compress(std::string(100000, 'a')).size(), 1000u);
}

TEST(ZlibStreamWrapper, OwningFormsOwnTheirStreams)
{
    auto destination = std::make_unique<std::ostringstream>();
    // Taken before ownership moves away. It is valid only as long as the wrapper lives, so the
    // content is copied out inside the block.
    std::ostringstream* raw = destination.get();
    std::string compressed;
    {
        auto stream = vek::ZlibStreamWrapper::Compress(std::move(destination));
        stream << "owned";
        stream.flush();
        compressed = raw->str();
    }
    EXPECT_LT(compressed.size(), 4u) << "the data is complete only when the stream is destroyed";
    auto decompressed = vek::ZlibStreamWrapper::Decompress(std::make_unique<std::istringstream>(Compress("owned")));
    EXPECT_EQ("owned", ReadAll(decompressed));
}

TEST(ZlibStreamWrapper, DamagedOrTruncatedDataLeavesTheStreamBad)
{
    const std::string plain = Noise(40000, 7);
    const std::string compressed = Compress(plain);
    // An empty source counts as truncated too, because even an empty text compresses to some
    // bytes. The last cut drops just one byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), compressed.size() / 2, compressed.size() - 1}) {
        std::istringstream source(compressed.substr(0, cut));
        auto stream = vek::ZlibStreamWrapper::Decompress(source);
        ReadAll(stream);
        EXPECT_TRUE(stream.bad()) << "cut at " << cut;
    }
    std::string flipped = compressed;
    // Flips one bit and keeps the length, so the data is damaged without anything missing from the
    // source.
    flipped[compressed.size() / 2] ^= 0x10;
    std::istringstream source(flipped);
    auto stream = vek::ZlibStreamWrapper::Decompress(source);
    const std::string read = ReadAll(stream);
    EXPECT_TRUE(stream.bad());
    EXPECT_NE(plain, read);
}

TEST(ExclusiveFileOutputStream, CreatesANewFileAndRefusesAnExistingOne)
{
    TestSupport::TempDir dir;
    const std::string path = dir.file("new").string();
    {
        vek::ExclusiveFileOutputStream stream(path);
        ASSERT_TRUE(stream.good());
        EXPECT_TRUE(stream.is_open());
        stream << std::string(20000, 'w');
        EXPECT_TRUE(stream.close());
        EXPECT_FALSE(stream.is_open());
    }
    EXPECT_EQ(20000u, std::filesystem::file_size(path));

    vek::ExclusiveFileOutputStream second(path);
    EXPECT_TRUE(second.fail());
    EXPECT_FALSE(second.is_open());
    EXPECT_EQ(20000u, std::filesystem::file_size(path)) << "the existing file is left alone";

    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link"));
    // A dangling link counts as an existing name. If the open followed it, the file "nowhere"
    // would appear, which the last check rules out.
    vek::ExclusiveFileOutputStream throughLink(dir.file("link").string());
    EXPECT_TRUE(throughLink.fail());
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
}

TEST(ExclusiveFileOutputStream, DestructionWritesPendingBytes)
{
    TestSupport::TempDir dir;
    {
        vek::ExclusiveFileOutputStream stream(dir.file("f").string());
        stream << "pending";
    }
    std::ifstream input(dir.file("f"));
    EXPECT_EQ("pending", ReadAll(input));
}

// A file made locked is written through a duplicate: closing the stream leaves the caller's descriptor, and so
// its lock, open.
TEST(ExclusiveFileOutputStream, WritesThroughADuplicateOfAGivenDescriptor)
{
    TestSupport::TempDir dir;
    const vek::FileLock lock = vek::FileLock::CreateExclusive(dir.file("locked").string(), 0600);
    ASSERT_TRUE(lock.IsHeld());
    {
        vek::ExclusiveFileOutputStream stream(lock.GetDescriptor());
        ASSERT_TRUE(stream.is_open());
        stream << "content";
        EXPECT_TRUE(stream.close());
    }
    // F_GETFD gives -1 for a closed descriptor, so this shows that close() on the stream ended
    // only its duplicate.
    EXPECT_NE(-1, ::fcntl(lock.GetDescriptor(), F_GETFD));
    std::ifstream input(dir.file("locked"));
    EXPECT_EQ("content", ReadAll(input));

    vek::ExclusiveFileOutputStream none(-1);
    EXPECT_TRUE(none.fail());
}

TEST(Utf8StreamWrappers, PassEveryByteUnchangedWithoutByteOrderMark)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    // The 256 appended bytes include zero and sequences that are not valid UTF-8, so a wrapper
    // that validated or converted its input would be caught.
    const std::string text = "<?xml version=\"1.0\"?><a>\xc3\xa9</a>" + bytes;
    std::ostringstream sink;
    {
        vek::Utf8OutputStreamWrapper wrapper(sink);
        wrapper << text;
    }
    EXPECT_EQ(text, sink.str());

    std::istringstream source("\xef\xbb\xbfkept" + bytes);
    vek::Utf8InputStreamWrapper wrapper(source);
    // The leading byte order mark is handed on like other data, not stripped.
    EXPECT_EQ("\xef\xbb\xbfkept" + bytes, ReadAll(wrapper));
}

TEST(Utf8StreamWrappers, FailureReachesTheWrappedStream)
{
    vek::NullOutputStream null;
    vek::BufferStream<std::basic_istream, char> empty(std::make_unique<std::stringbuf>(""));
    {
        vek::Utf8InputStreamWrapper wrapper(empty);
        EXPECT_EQ(std::char_traits<char>::eof(), wrapper.get());
    }
    // Looked at once the wrapper is gone: the state its failed read set must be visible on the
    // stream it wrapped.
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.fail());
}

TEST(NullOutputStream, AcceptsEverythingAndMoves)
{
    vek::NullOutputStream stream;
    stream << std::string(100000, 'n') << 42;
    EXPECT_TRUE(stream.good());
    vek::NullOutputStream moved(std::move(stream));
    moved << "more";
    EXPECT_TRUE(moved.good());
}
