/*
 * Holds the decryption to the test writer's forward cipher: values and blocks enciphered by
 * TestSupport::Wqm must come back under the same key, at 32, 16 and 8 bits. The two building
 * blocks of the inverse, the reciprocal of an odd number and the bit reversal, are tested
 * separately, so a failed round trip can be narrowed down. Key derivation is compared with one
 * forward step put together from SaxConstants. The random inputs come from fixed seeds, so a
 * failure repeats.
 */
#include "WqmLoader/SaxDecryption.h"
#include "WqmLoader/internal/SaxCipher.h"

#include "testsupport/wqm/WqmFileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vantorel::SaxDecryption;

template <typename T> class SaxDecryptionWidth : public ::testing::Test
{
};
using Widths = ::testing::Types<std::uint32_t, std::uint16_t, std::uint8_t>;
TYPED_TEST_SUITE(SaxDecryptionWidth, Widths);

TYPED_TEST(SaxDecryptionWidth, DecryptValueUndoesTheForwardStep)
{
    std::mt19937 random(7u + sizeof(TypeParam));
    int unchanged = 0;
    for (int round = 0; round < 20000; ++round) {
        const TypeParam value = static_cast<TypeParam>(random());
        const std::uint32_t key = random();
        const TypeParam enciphered = TestSupport::Wqm::EncryptValue<TypeParam>(value, key);
        // A few matches are normal: a mixing step that acts like a random permutation of the 256
        // byte values leaves about one of them in place, some 78 in 20000 rounds, well under the
        // limit of 400.
        unchanged += enciphered == value ? 1 : 0;
        ASSERT_EQ(value, SaxDecryption::DecryptValue<TypeParam>(enciphered, key)) << "key " << key;
    }
    // A cipher that left most values alone would pass the round trip too.
    EXPECT_LT(unchanged, 20000 / 50);
}

TYPED_TEST(SaxDecryptionWidth, OddMultipliersHaveInverses)
{
    std::mt19937 random(11u + sizeof(TypeParam));
    for (int round = 0; round < 20000; ++round) {
        // Only odd numbers have an inverse modulo a power of two. For a = 3 at 8 bits the
        // alternating sum is 1 - 2 + 4 - 8 + 16 - 32 + 64 - 128 = -85, which is 171, and 3 * 171 =
        // 513 leaves 1 modulo 256.
        const TypeParam odd = static_cast<TypeParam>(random() | 1u);
        const TypeParam inverse = vantorel::Internal::InverseOfOdd(odd);
        // The product is formed in 32 unsigned bits and then cut to the width; two 16-bit operands
        // would otherwise be promoted to int, which 65535 * 65535 overflows.
        ASSERT_EQ(1u, static_cast<TypeParam>(std::uint32_t{odd} * inverse)) << "a = " << std::uint32_t{odd};
    }
}

TYPED_TEST(SaxDecryptionWidth, CipherReversalIsBitMixOverTheWholeWidth)
{
    std::mt19937 random(13u + sizeof(TypeParam));
    for (int round = 0; round < 1000; ++round) {
        const TypeParam value = static_cast<TypeParam>(random());
        ASSERT_EQ(SaxDecryption::BitMix(value, 8 * sizeof(TypeParam)), vantorel::Internal::ReverseBits(value));
    }
}

TEST(SaxDecryption, BitMixReversesTheLowBits)
{
    struct Case
    {
        unsigned int value;
        unsigned long bits;
        unsigned int expected;
    };
    // Bit i moves to bit (bits - 1 - i), and input bits above the count are dropped. Over 33 bits,
    // bit 0 would land on bit 32 and is lost, while bit 1 lands on bit 31.
    const Case cases[] = {
        {1u, 1, 1u},           {0b0011u, 4, 0b1100u},   {1u, 32, 0x80000000u},
        {0b0110u, 3, 0b0011u}, {0xffffff01u, 8, 0x80u}, {0x12345678u, 0, 0u},
        {1u, 33, 0u},          {2u, 33, 0x80000000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, SaxDecryption::BitMix(c.value, c.bits)) << c.value << " over " << c.bits << " bits";
    }
    std::mt19937 random(3);
    for (int round = 0; round < 1000; ++round) {
        const unsigned int value = random();
        ASSERT_EQ(value, SaxDecryption::BitMix(SaxDecryption::BitMix(value, 32), 32));
    }
}

TEST(SaxDecryption, DecryptsBlocksOfEveryRemainderAsTheWriterEnciphers)
{
    std::mt19937 random(5);
    const std::uint32_t key = SaxDecryption::GenerateKey("bench0key1234567");
    // Sizes 1 to 8 give each remainder modulo 4 with and without a whole word before it; 1011 is
    // 252 words, one 16-bit value and one byte.
    for (const std::size_t size : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 13u, 1011u}) {
        std::string plain(size, '\0');
        for (char& byte : plain) {
            byte = static_cast<char>(random());
        }
        const std::string enciphered = TestSupport::Wqm::Encipher(plain, key);
        ASSERT_EQ(size, enciphered.size());
        EXPECT_NE(plain, enciphered) << size << " bytes";

        std::vector<unsigned char> other(size, 0);
        SaxDecryption::Decrypt(other.data(), reinterpret_cast<const unsigned char*>(enciphered.data()), size, key);
        EXPECT_EQ(plain, std::string(other.begin(), other.end())) << size << " bytes into another buffer";

        std::string inPlace = enciphered;
        unsigned char* const bytes = reinterpret_cast<unsigned char*>(&inPlace[0]);
        // Works in place because all bytes of a value are read before the first of them is
        // overwritten.
        SaxDecryption::Decrypt(bytes, bytes, size, key);
        EXPECT_EQ(plain, inPlace) << size << " bytes in place";

        std::string wrongKey = enciphered;
        unsigned char* const wrongBytes = reinterpret_cast<unsigned char*>(&wrongKey[0]);
        // Adding 2 keeps the key's parity, so KeyMultiplier takes the same branch for both keys
        // and the multipliers differ by 2 at each width.
        SaxDecryption::Decrypt(wrongBytes, wrongBytes, size, key + 2);
        EXPECT_NE(plain, wrongKey) << size << " bytes under another key";
    }
}

TEST(SaxDecryption, EmptyBlockAndNullBuffers)
{
    unsigned char output[4] = {1, 2, 3, 4};
    const unsigned char input[4] = {9, 9, 9, 9};
    SaxDecryption::Decrypt(output, input, 0, 42);
    EXPECT_EQ(1, output[0]);
    EXPECT_EQ(4, output[3]);

    // Turns the outcome into text, so that a call that throws nothing fails the comparison too; an
    // exception of another type passes through and fails the test.
    const auto message = [](const std::function<void()>& i_call) {
        try {
            i_call();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ("op_data == nullptr", message([&] { SaxDecryption::Decrypt(nullptr, input, 4, 1); }));
    EXPECT_EQ("ip_data == nullptr", message([&] { SaxDecryption::Decrypt(output, nullptr, 4, 1); }));
}

TEST(SaxDecryption, KeyDerivationSkipsBlanks)
{
    const std::uint32_t start = vantorel::Internal::SaxConstants<std::uint32_t>::M;
    EXPECT_EQ(start, SaxDecryption::GenerateKey(""));
    EXPECT_EQ(start, SaxDecryption::GenerateKey("   "));
    EXPECT_EQ(start, SaxDecryption::GenerateKey(" \t\n "));
    EXPECT_EQ(SaxDecryption::GenerateKey("abc"), SaxDecryption::GenerateKey("a b c"));
    EXPECT_EQ(SaxDecryption::GenerateKey("abc"), SaxDecryption::GenerateKey(" abc\n"));
    EXPECT_NE(SaxDecryption::GenerateKey("abc"), SaxDecryption::GenerateKey("acb"));
    EXPECT_NE(start, SaxDecryption::GenerateKey("a"));
}

TEST(SaxDecryption, KeyDerivationTakesCharactersAsSignedBytes)
{
    using Constants = vantorel::Internal::SaxConstants<std::uint32_t>;
    // The key of a one-character text: the start value M enciphered under the character plus 256 *
    // X1, modulo 2^32. As -23 the byte 0xE9 gives the link 0x3c96e0e9, as 233 it would give
    // 0x3c96e1e9, hence another key. Characters below 128, such as 'z', are the same either way.
    const auto chained = [](std::int32_t i_character) {
        const std::uint32_t link = static_cast<std::uint32_t>(i_character) + 256u * Constants::X1;
        return TestSupport::Wqm::EncryptValue<std::uint32_t>(Constants::M, link);
    };
    EXPECT_EQ(chained(-23), SaxDecryption::GenerateKey("\xE9"));
    EXPECT_NE(chained(233), SaxDecryption::GenerateKey("\xE9"));
    EXPECT_EQ(chained('z'), SaxDecryption::GenerateKey("z"));
}

} // namespace
