/*
 * Writes to and reads from caller-owned arrays through MemoryStream, and through a plain istream
 * over MemoryStreamBuffer. The range's size alone sets the end: nothing is written beyond it, and
 * reads there give end of file.
 */
#include "VekUtility/MemoryStream.h"
#include "VekUtility/MemoryStreamBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <istream>
#include <string>

namespace {

TEST(MemoryStream, WritesLandInOrderFromTheFirstByte)
{
    std::array<char, 6> memory{};
    vek::MemoryStream stream(memory.data(), memory.size());
    stream.write("abc", 3);
    stream.write("def", 3);
    EXPECT_TRUE(stream.good());
    EXPECT_EQ("abcdef", std::string(memory.data(), memory.size()));
}

TEST(MemoryStream, WritingPastTheEndFailsTheStream)
{
    std::array<char, 4> memory{};
    vek::MemoryStream stream(memory.data(), memory.size());
    // Six bytes go into a range of four: the first four are stored before the stream turns bad.
    stream.write("abcdef", 6);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ("abcd", std::string(memory.data(), memory.size()));
}

TEST(MemoryStream, ReadsWhatIsInTheRange)
{
    std::array<char, 5> memory{'h', 'e', 'l', 'l', 'o'};
    vek::MemoryStream stream(memory.data(), memory.size());
    std::string word;
    // The array has no closing zero; the word ends where the range does.
    stream >> word;
    EXPECT_EQ("hello", word);
}

TEST(MemoryStreamBuffer, ReadsBytesInOrderThenEndOfFile)
{
    std::array<char, 3> memory{'x', 'y', 'z'};
    vek::MemoryStreamBuffer buffer(memory.data(), memory.size());
    std::istream stream(&buffer);
    std::array<char, 3> read{};
    // Reading exactly three bytes does not yet meet the end; the next get does.
    ASSERT_TRUE(stream.read(read.data(), read.size()));
    EXPECT_EQ(memory, read);
    EXPECT_EQ(std::char_traits<char>::eof(), stream.get());
    EXPECT_TRUE(stream.eof());
}

TEST(MemoryStreamBuffer, SeeksWithinTheRangeOnly)
{
    std::array<char, 4> memory{'a', 'b', 'c', 'd'};
    vek::MemoryStreamBuffer buffer(memory.data(), memory.size());
    std::istream stream(&buffer);
    stream.seekg(2);
    EXPECT_EQ('c', stream.get());
    // One back from the end is index 3, the last byte.
    stream.seekg(-1, std::ios_base::end);
    EXPECT_EQ('d', stream.get());
    // Clean state bits, so that a failure below can only come from the seek. Position 5 lies
    // beyond even the end position 4.
    stream.clear();
    stream.seekg(5);
    EXPECT_TRUE(stream.fail());
}

TEST(MemoryStreamBuffer, EmptyRangeIsAtEndOfFileAtOnce)
{
    vek::MemoryStreamBuffer buffer(nullptr, 0);
    std::istream stream(&buffer);
    EXPECT_EQ(std::char_traits<char>::eof(), stream.get());
    // A null pointer is accepted only together with a size of zero.
    EXPECT_THROW(vek::MemoryStreamBuffer(nullptr, 3), std::invalid_argument);
}

} // namespace
