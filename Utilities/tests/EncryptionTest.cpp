/*
 * Checks encryption through round trips, damaged input and known key bytes. The tests share one
 * key made from a fixed seed and mostly use patterned data, so a failure can be repeated with the
 * same input, although the encrypted bytes differ from call to call. A failed operation shows as
 * an empty array, so emptiness is what the negative tests look for.
 */
#include "Utilities/Encryption.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using Utilities::Encryption;

QByteArray patterned(int size)
{
    QByteArray data(size, '\0');
    // The odd factor makes the pattern repeat only after 256 bytes: it begins 7, 138, 13, the last
    // being 269 cut to its low byte.
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return data;
}

const Encryption::Key Key = Encryption::generateRandomKey(20240517u);

} // namespace

TEST(Encryption, RoundTripsDataAroundChunkBoundaries)
{
    for (int size : {1, 1023, 1024, 1025, 100000}) {
        const QByteArray data = patterned(size);
        const QByteArray encrypted = Encryption::encrypt(data, Key);
        ASSERT_FALSE(encrypted.isEmpty()) << size;
        EXPECT_GT(encrypted.size(), data.size()) << "nonce and tags travel with the data";
        EXPECT_EQ(Encryption::decrypt(encrypted, Key), data) << size;
    }
}

TEST(Encryption, SameDataEncryptsDifferentlyEachTime)
{
    const QByteArray data("orders cache");
    const QByteArray first = Encryption::encrypt(data, Key);
    const QByteArray second = Encryption::encrypt(data, Key);
    EXPECT_NE(first, second);
    EXPECT_EQ(Encryption::decrypt(first, Key), data);
    EXPECT_EQ(Encryption::decrypt(second, Key), data);
}

TEST(Encryption, TamperedTruncatedOrForeignDataGivesNothing)
{
    const QByteArray data = patterned(3000);
    const QByteArray encrypted = Encryption::encrypt(data, Key);
    ASSERT_FALSE(encrypted.isEmpty());

    // Positions 0 and 11 are the ends of the 12-byte nonce, and 12 is the first byte after it. The
    // XOR flips a single bit, so the byte is sure to change.
    for (int position : {0, 11, 12, 20, encrypted.size() / 2, encrypted.size() - 1}) {
        QByteArray tampered = encrypted;
        tampered[position] = static_cast<char>(tampered[position] ^ 0x01);
        EXPECT_TRUE(Encryption::decrypt(tampered, Key).isEmpty()) << "flipped byte " << position;
    }
    EXPECT_TRUE(Encryption::decrypt(encrypted, Encryption::generateRandomKey(1u)).isEmpty()) << "wrong key";
    // A length of 12 leaves the nonce alone, and 5 not even that.
    for (int size : {encrypted.size() - 1, encrypted.size() / 2, 12, 5})
        EXPECT_TRUE(Encryption::decrypt(encrypted.left(size), Key).isEmpty()) << "cut to " << size;

    // Cut right after a whole sealed chunk (12-byte nonce, 64 KiB and a 16-byte tag): every byte read is intact,
    // only the end is missing.
    const QByteArray large = Encryption::encrypt(patterned(100000), Key);
    // 100000 bytes need a second chunk for the last 34464, and the cut at 65564 removes all of it.
    EXPECT_TRUE(Encryption::decrypt(large.left(12 + 65536 + 16), Key).isEmpty());
    EXPECT_TRUE(Encryption::decrypt(encrypted + QByteArray("x"), Key).isEmpty()) << "trailing byte";
    EXPECT_TRUE(Encryption::decrypt(QByteArray("plain text, never encrypted"), Key).isEmpty());
}

TEST(Encryption, EmptyInputGivesEmptyOutput)
{
    EXPECT_TRUE(Encryption::encrypt(QByteArray(), Key).isEmpty());
    EXPECT_TRUE(Encryption::decrypt(QByteArray(), Key).isEmpty());
}

TEST(Encryption, RandomKeyIsTheLowByteOfEachMersenneTwisterOutput)
{
    // The first outputs of MT19937 with its default seed 5489 are fixed by the C++ standard; stored data relies
    // on this derivation staying bit-exact.
    const Encryption::Key key = Encryption::generateRandomKey(5489u);
    // The first output, 3499211612, has the low byte 92.
    EXPECT_EQ(key[0], 3499211612u & 0xffu);
    EXPECT_EQ(key[1], 581869302u & 0xffu);
    EXPECT_EQ(key[2], 3890346734u & 0xffu);
    EXPECT_EQ(key[3], 3586334585u & 0xffu);
    EXPECT_EQ(key[4], 545404204u & 0xffu);

    std::mt19937 reference(77u);
    const Encryption::Key seeded = Encryption::generateRandomKey(77u);
    // The reference engine advances once for each key byte, so a skipped or extra draw in the
    // derivation would shift the bytes after it and show here.
    for (unsigned char byte : seeded)
        EXPECT_EQ(byte, reference() & 0xffu);

    EXPECT_EQ(Encryption::generateRandomKey(77u), seeded);
    EXPECT_NE(Encryption::generateRandomKey(78u), seeded);
}

TEST(Encryption, SecureRandomDataHasTheAskedLength)
{
    EXPECT_TRUE(Encryption::generateSecureRandomData(0).isEmpty());
    EXPECT_TRUE(Encryption::generateSecureRandomData(-5).isEmpty());
    EXPECT_EQ(Encryption::generateSecureRandomData(16).size(), 16);

    std::set<QByteArray> seen;
    for (int i = 0; i < 8; ++i)
        seen.insert(Encryption::generateSecureRandomData(16));
    // A set drops duplicates, so eight entries mean that no draw repeated an earlier one.
    EXPECT_EQ(seen.size(), 8u);
}
