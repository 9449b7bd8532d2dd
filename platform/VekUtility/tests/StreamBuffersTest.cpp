/*
 * Exercises a stream that owns its buffer, together with two buffers that hand the real input or
 * output to a callable. The callables share one convention: they get a reference to the start of a
 * range and its end, and move the start past what they handled. The small reader and writer used
 * here are given away to the buffer, so they log through pointers into objects that the test keeps
 * and inspects afterwards.
 */
#include "VekUtility/BufferStream.h"
#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "VekUtility/DelegatingOutputStreamBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using InputStream = vek::BufferStream<std::basic_istream, char, std::streambuf>;
using OutputStream = vek::BufferStream<std::basic_ostream, char, std::streambuf>;
using Reader = std::function<void(char*&, char*)>;
using InputBuffer = vek::DelegatingInputStreamBuffer<Reader, char, std::char_traits<char>, 512>;

// Serves a text in pieces and records how much room each refill offered.
struct TextReader
{
    std::string text;
    std::size_t position = 0;
    std::vector<std::size_t>* offered = nullptr;

    void operator()(char*& io_begin, char* i_end)
    {
        if (offered) {
            offered->push_back(static_cast<std::size_t>(i_end - io_begin));
        }
        // Capped by both the room offered and the text left. Once the text is used up the count is
        // 0, io_begin stays put, and the buffer takes that as end of file.
        const std::size_t count = std::min<std::size_t>(i_end - io_begin, text.size() - position);
        std::copy_n(text.data() + position, count, io_begin);
        position += count;
        io_begin += count;
    }
};

// Takes at most `limit` characters per call, recording them.
struct LimitedWriter
{
    std::string* sink;
    std::size_t limit;

    void operator()(char*& io_begin, char* i_end)
    {
        // A limit below the range size leaves io_begin short of i_end, which tells the buffer that
        // the rest was not taken.
        const std::size_t count = std::min<std::size_t>(limit, i_end - io_begin);
        sink->append(io_begin, count);
        io_begin += count;
    }
};

// Counts synchronisations so the stream's destructor can be observed.
class CountingBuffer : public std::stringbuf
{
public:
    explicit CountingBuffer(int* io_syncs) : m_syncs(io_syncs) {}

protected:
    int sync() override
    {
        ++*m_syncs;
        return 0;
    }

private:
    int* m_syncs;
};

} // namespace

TEST(BufferStream, NullBufferIsRefused)
{
    try {
        InputStream stream(nullptr);
        FAIL() << "expected invalid_argument";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_buffer cannot be nullptr", error.what());
    }
}

TEST(BufferStream, MoveTakesBufferAndWholeState)
{
    InputStream source(std::make_unique<std::stringbuf>("12 34"));
    int first = 0;
    source >> first;
    source.setstate(std::ios::eofbit);
    source.width(7);
    source.fill('*');
    source.imbue(std::locale::classic());

    InputStream moved(std::move(source));
    EXPECT_EQ(nullptr, source.rdbuf());
    EXPECT_EQ(12, first);
    EXPECT_TRUE(moved.eof());
    EXPECT_EQ(7, moved.width());
    EXPECT_EQ('*', moved.fill());
    // The eofbit set by hand came along with the move, and an extraction would fail while it is
    // set. Clearing it lets the read go on at " 34", right where the source stopped.
    moved.clear();
    int second = 0;
    moved >> second;
    EXPECT_EQ(34, second);
}

TEST(BufferStream, ConversionFromDerivedBufferStartsClear)
{
    vek::BufferStream<std::basic_istream, char, std::stringbuf> derived(std::make_unique<std::stringbuf>("abc"));
    derived.setstate(std::ios::failbit);
    // Unlike a move between equal stream types, this conversion does not carry the error state
    // over: the failbit set above stays behind, so the extraction works without a clear().
    InputStream generic(std::move(derived));
    EXPECT_EQ(nullptr, derived.rdbuf());
    EXPECT_TRUE(generic.good());
    std::string text;
    generic >> text;
    EXPECT_EQ("abc", text);
}

TEST(BufferStream, DestructionSynchronisesBeforeDestroyingTheBuffer)
{
    int syncs = 0;
    {
        OutputStream stream(std::make_unique<CountingBuffer>(&syncs));
        stream << "x";
        OutputStream moved(std::move(stream));
    }
    // The emptied stream is destroyed too but has no buffer left to synchronise, so the single
    // count comes from the stream that received it.
    EXPECT_EQ(1, syncs);
}

TEST(BufferStream, MoveAssignmentReplacesBuffer)
{
    std::string sink;
    OutputStream target(std::make_unique<vek::DelegatingOutputStreamBuffer<LimitedWriter>>(LimitedWriter{&sink, 512}));
    target << "first";
    target = OutputStream(std::make_unique<std::stringbuf>());
    EXPECT_EQ("first", sink) << "the replaced buffer is drained before it goes";
    EXPECT_TRUE(target << "second");
}

TEST(DelegatingInputStreamBuffer, RefillsBringAtMost504Bytes)
{
    std::vector<std::size_t> offered;
    std::string text(1200, 'q');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The letters repeat every 26 and 504 is not a multiple of that, so a refill that was
        // repeated or misplaced would change the text: the second one starts at 'k'.
        text[i] = static_cast<char>('a' + i % 26);
    }
    InputStream stream(std::make_unique<vek::DelegatingInputStreamBuffer<TextReader>>(TextReader{text, 0, &offered}));
    const std::string read((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, read);
    EXPECT_EQ((std::vector<std::size_t>{504, 504, 504, 504}), offered) << "504 + 504 + 192, then end of file";
}

TEST(DelegatingInputStreamBuffer, ReaderWritingNothingIsEndOfFile)
{
    InputStream stream(std::make_unique<vek::DelegatingInputStreamBuffer<TextReader>>(TextReader{"", 0, nullptr}));
    EXPECT_EQ(std::char_traits<char>::eof(), stream.get());
    EXPECT_TRUE(stream.eof());
}

TEST(DelegatingInputStreamBuffer, EmptyFunctionReaderThrowsBadFunctionCall)
{
    // Braces are needed here, as InputBuffer buffer(Reader()) would declare a function.
    InputBuffer buffer{Reader()};
    EXPECT_THROW(buffer.sgetc(), std::bad_function_call);
    InputStream stream(std::make_unique<InputBuffer>(Reader()));
    EXPECT_EQ(std::char_traits<char>::eof(), stream.get());
    EXPECT_TRUE(stream.bad()) << "an input stream turns a buffer exception into its bad state";
}

TEST(DelegatingInputStreamBuffer, PutBackWorksAcrossARefill)
{
    std::string text(510, 'x');
    text[503] = 'L';
    InputStream stream(std::make_unique<vek::DelegatingInputStreamBuffer<TextReader>>(TextReader{text, 0, nullptr}));
    stream.ignore(504);
    EXPECT_EQ('x', stream.get()) << "first byte of the second refill";
    ASSERT_TRUE(stream.unget());
    ASSERT_TRUE(stream.unget());
    // Two steps back from index 505 reach 503, the last byte of the first refill, so the buffer
    // must have kept earlier bytes when it refilled.
    EXPECT_EQ('L', stream.get());
}

TEST(DelegatingOutputStreamBuffer, DrainsWhenFullAndOnSync)
{
    std::string sink;
    vek::DelegatingOutputStreamBuffer<LimitedWriter> buffer(LimitedWriter{&sink, 1000});
    const std::string text(600, 'z');
    EXPECT_EQ(600, buffer.sputn(text.data(), 600));
    EXPECT_EQ(512u, sink.size()) << "the full 512-byte area was drained when the 513th byte came";
    // The remaining 88 bytes sit in the buffer until this call.
    EXPECT_EQ(0, buffer.pubsync());
    EXPECT_EQ(text, sink);
}

TEST(DelegatingOutputStreamBuffer, KeepsBytesTheWriterDidNotTake)
{
    std::string sink;
    vek::DelegatingOutputStreamBuffer<LimitedWriter> buffer(LimitedWriter{&sink, 3});
    buffer.sputn("abcdefg", 7);
    EXPECT_EQ(-1, buffer.pubsync()) << "four bytes are still pending";
    EXPECT_EQ("abc", sink);
    EXPECT_EQ(-1, buffer.pubsync());
    // Seven bytes need three takes: abc, def, then g. Only the last leaves nothing pending, hence
    // the first 0.
    EXPECT_EQ(0, buffer.pubsync());
    EXPECT_EQ("abcdefg", sink);
}

TEST(DelegatingOutputStreamBuffer, FullAreaThatCannotBeDrainedFailsThePut)
{
    std::string sink;
    OutputStream stream(std::make_unique<vek::DelegatingOutputStreamBuffer<LimitedWriter>>(LimitedWriter{&sink, 0}));
    stream << std::string(512, 'a');
    // 512 characters just fill the area without calling for a drain; the 513th needs room, and a
    // writer that takes nothing cannot make any.
    EXPECT_TRUE(stream.good());
    stream.put('b');
    EXPECT_TRUE(stream.bad());
}
