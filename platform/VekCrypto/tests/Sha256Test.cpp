/*
 * Checks the SHA-256 value type against known digests, then the hashing stream buffer against the
 * value type. The buffer tests vary the size of the writes to reach both its buffered and its
 * direct path, and look at the sink to see what was passed on.
 */
#include "VekCrypto/Sha256Hash.h"
#include "VekCrypto/Sha256OutputStreamBuffer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace {

struct KnownDigest
{
    // A std::string, because one of the messages is built from a million letters.
    std::string message;
    const char* digest;
};

// Published SHA-256 test vectors.
const KnownDigest knownDigests[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

} // namespace

TEST(Sha256Hash, KnownDigestsAsLowerCaseText)
{
    for (const KnownDigest& known : knownDigests) {
        const vek::Sha256Hash hash = vek::Sha256Hash::CalculateHash(known.message);
        EXPECT_EQ(known.digest, hash.ToString());
        // The conversion operator is explicit, so the cast is needed.
        EXPECT_EQ(known.digest, static_cast<std::string>(hash));
        std::ostringstream text;
        text << hash;
        EXPECT_EQ(known.digest, text.str());
    }
}

TEST(Sha256Hash, TextRoundTripAndValidation)
{
    const std::string lower = "30e87b8f8b716b5e5fd0f9b0ea7c38ec65020924933b47f29604230157170e89";
    ASSERT_TRUE(vek::Sha256Hash::IsValidHashString(lower));
    EXPECT_EQ(lower, vek::Sha256Hash(lower).ToString());
    std::string upper = lower;
    for (char& digit : upper) {
        digit = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    }
    // Digits of either case parse to the same bytes, so the two values compare equal.
    EXPECT_EQ(vek::Sha256Hash(lower), vek::Sha256Hash(upper));
    EXPECT_EQ(lower, vek::Sha256Hash(upper).ToString()) << "the text form is always lower case";

    for (const std::string& bad : {std::string(), lower.substr(1), lower + "0", "g" + lower.substr(1),
                                   " " + lower.substr(1), lower.substr(0, 63) + "\0"}) {
        EXPECT_FALSE(vek::Sha256Hash::IsValidHashString(bad)) << bad;
        EXPECT_THROW(vek::Sha256Hash{bad}, std::invalid_argument) << bad;
    }
    EXPECT_EQ(std::string(64, '0'), vek::Sha256Hash().ToString());
}

TEST(Sha256Hash, ComparesAndHashesByBytes)
{
    const auto a = vek::Sha256Hash::CalculateHash("a");
    const auto b = vek::Sha256Hash::CalculateHash("b");
    EXPECT_EQ(a, vek::Sha256Hash(a.GetHash()));
    EXPECT_NE(a, b);
    // The third element equals the first, so the set keeps two; this needs std::hash and
    // operator== to agree.
    std::unordered_set<vek::Sha256Hash> set{a, b, vek::Sha256Hash(a.GetHash())};
    EXPECT_EQ(2u, set.size());
}

TEST(Sha256OutputStreamBuffer, HashesCountsAndPassesEveryByteOn)
{
    // 56 + 3000 = 3056 bytes, many times the 256-byte buffer below.
    const std::string message = knownDigests[2].message + std::string(3000, 'x');
    // Pieces of 1 and 7 bytes gather in the buffer; 256 and 1000 reach its size and bypass it,
    // with a shorter tail of 240 or 56 bytes that is buffered again.
    for (std::size_t pieceSize : {1u, 7u, 256u, 1000u}) {
        std::ostringstream sink;
        vek::Sha256OutputStreamBuffer buffer(sink, 256);
        std::ostream stream(&buffer);
        for (std::size_t offset = 0; offset < message.size(); offset += pieceSize) {
            stream.write(message.data() + offset,
                         static_cast<std::streamsize>(std::min(pieceSize, message.size() - offset)));
        }
        // Asked before hash() drains the buffer, so the count has to include pending bytes.
        EXPECT_EQ(static_cast<std::int64_t>(message.size()), buffer.bytes_written());
        EXPECT_EQ(vek::Sha256Hash::CalculateHash(message), buffer.hash()) << pieceSize;
        EXPECT_EQ(message, sink.str()) << "hash() passes pending bytes on first";
        EXPECT_EQ(buffer.hash(), buffer.hash()) << "asking twice gives the same value";
    }
}

TEST(Sha256OutputStreamBuffer, OwnedSinkGetsPendingBytesBeforeItIsDestroyed)
{
    std::string received;
    struct Sink : std::ostringstream
    {
        explicit Sink(std::string* o_received) : received(o_received) {}
        // Copies the text out on destruction, because the sink no longer exists when the test
        // looks at it.
        ~Sink() override { *received = str(); }
        std::string* received;
    };
    {
        vek::Sha256OutputStreamBuffer buffer(std::make_unique<Sink>(&received), 256);
        // Seven bytes do not fill the buffer, so they wait there until its destructor drains it.
        buffer.sputn("pending", 7);
    }
    EXPECT_EQ("pending", received);
}

TEST(Sha256OutputStreamBuffer, FailingSinkMakesTheStreamBad)
{
    std::ostringstream sink;
    // The sink has failed before the first write.
    sink.setstate(std::ios::badbit);
    vek::Sha256OutputStreamBuffer buffer(sink, 16);
    std::ostream stream(&buffer);
    // 100 bytes exceed the 16-byte buffer, so xsputn() calls Drain() first, which reports the
    // failed sink, and returns 0 for the put.
    stream << std::string(100, 'y');
    EXPECT_TRUE(stream.bad());
}
