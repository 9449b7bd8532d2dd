/*
 * Fixed bytes go through a BinaryReader over a string stream, to check how they turn into integers
 * in either byte order and what a read does once the bytes run out.
 */
#include "VekUtility/BinaryReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Eight different bytes, so that a byte put in the wrong place changes the value.
const std::string Bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

TEST(BinaryReader, ReadsEachByteOrder)
{
    std::istringstream littleStream(Bytes);
    vek::BinaryReader little(littleStream, vek::Endianness::Little);
    std::uint32_t word = 0;
    std::uint16_t half = 0;
    std::int8_t byte = 0;
    little >> word >> half >> byte;
    EXPECT_TRUE(little);
    // Little-endian takes the first byte as the lowest; the next read goes on at 05 06 and leaves
    // 07 for the single byte.
    EXPECT_EQ(0x04030201u, word);
    EXPECT_EQ(0x0605u, half);
    EXPECT_EQ(7, byte);

    std::istringstream bigStream(Bytes);
    vek::BinaryReader big(bigStream, vek::Endianness::Big);
    std::int32_t signedWord = 0;
    big >> signedWord;
    EXPECT_EQ(0x01020304, signedWord);

    std::istringstream negativeStream(std::string("\xfe\xff\xff\xff", 4));
    vek::BinaryReader negative(negativeStream, vek::Endianness::Little);
    negative >> signedWord;
    // The bytes fe ff ff ff make 0xfffffffe, which is -2 as a signed 32-bit value.
    EXPECT_EQ(-2, signedWord);
}

TEST(BinaryReader, ByteOrderValuesAreStable)
{
    // The numbers are pinned as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(1, static_cast<int>(vek::Endianness::Little));
    EXPECT_EQ(0, static_cast<int>(vek::Endianness::Big));
    const std::uint16_t probe = 1;
    const bool littleMachine = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    EXPECT_EQ(littleMachine ? vek::Endianness::Little : vek::Endianness::Big, vek::BinaryReader::LocalEndianness);
}

TEST(BinaryReader, ShortReadFailsAndKeepsTheValue)
{
    // Six bytes fill the first word and leave two, too few for the second.
    std::istringstream stream(Bytes.substr(0, 6));
    vek::BinaryReader reader(stream, vek::Endianness::Little);
    std::uint32_t first = 0;
    std::uint32_t second = 0xdeadbeef;
    reader >> first;
    ASSERT_TRUE(reader);
    reader >> second;
    EXPECT_FALSE(reader);
    EXPECT_TRUE(!reader);
    EXPECT_EQ(0xdeadbeefu, second);

    char raw[4];
    EXPECT_FALSE(reader.Read(raw, 1));
}

} // namespace
