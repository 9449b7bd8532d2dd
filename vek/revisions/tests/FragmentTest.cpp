/*
 * Checks how fragments are identified, described and built, mostly against a fake store that
 * counts and can fail its description calls. Ids are recomputed by hand from content hash, length
 * and MIME type. A fragment asks its store for a description on first use, then shares the answer
 * between threads and copies. A builder hands its stream to a bake callback, or to a discard
 * callback when it is dropped unbaked. The last test covers the hashing stream, whose digest is
 * read from its buffer.
 */
#include "vek/revisions/Fragment.h"
#include "vek/revisions/FragmentBuilder.h"
#include "vek/revisions/FragmentInfo.h"
#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/Sha256Stream.h"

#include "VekUtility/NullOutputStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A store that only describes fragments, counting how often it is asked.
class DescribingStore : public vek::FragmentStore
{
public:
    // Mutable because the const GetFragmentInfo counts here, and atomic because eight threads may
    // call it at once.
    mutable std::atomic<int> infoCalls{0};
    // How many of the coming GetFragmentInfo calls throw. It keeps falling below zero afterwards,
    // which has no effect because the check asks for a value above zero.
    mutable std::atomic<int> failuresLeft{0};

    bool HasFragmentWithId(const vek::FragmentId&) const override { return true; }
    vek::FragmentBuilder AddFragment(const std::string&) const override { throw std::logic_error("unused"); }
    std::string GetProperty(const std::string&, const std::string& i_default) const override { return i_default; }
    void SetProperty(const std::string&, const std::string&) override {}
    bool InitProperty(const std::string&, const std::string&) override { return false; }
    // Counts before it can throw, so failed calls are included in infoCalls. The short sleep keeps
    // the first call running while other threads arrive, which would expose a fragment that loads
    // its description more than once.
    vek::FragmentInfo GetFragmentInfo(const vek::FragmentId&) const override
    {
        ++infoCalls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // fetch_sub returns the value before the subtraction. With failuresLeft at 1, the first
        // call sees 1 and throws, the second sees 0 and succeeds.
        if (failuresLeft.fetch_sub(1) > 0) {
            throw std::runtime_error("store unreadable");
        }
        return vek::FragmentInfo("text/plain", vek::Sha256Hash::CalculateHash("abc"), 3);
    }
    vek::FragmentInputStream ReadFragment(const vek::Fragment&) const override
    {
        // The same three bytes that GetFragmentInfo describes, so hash and length agree with the
        // content.
        return vek::FragmentInputStream(std::make_unique<std::stringbuf>("abc"));
    }

    using vek::FragmentStore::CreateFragment;
    using vek::FragmentStore::CreateFragmentBuilder;
};

// Pads the decimal length with zeros to 30 characters: 5 becomes 29 zeros and "5". A 64-bit number
// needs at most 20 characters with its sign, so the subtraction can't wrap around.
std::string LengthField(std::int64_t i_length)
{
    std::string digits = std::to_string(i_length);
    return std::string(30 - digits.size(), '0') + digits;
}

vek::FragmentOutputStream StringStream()
{
    return vek::FragmentOutputStream(std::make_unique<std::stringbuf>());
}

vek::FragmentId SomeId()
{
    // Hashing a fixed text gives an equal id on every call, so tests can call this again for the
    // expected value.
    return vek::FragmentId(vek::Sha256Hash::CalculateHash("some id"));
}

} // namespace

TEST(FragmentInfo, WorkedExampleAbc)
{
    // Pins the id of a known input to a literal. A change in how ids are formed would show up here
    // even if it were made consistently everywhere else, and ids already stored would no longer
    // match.
    const vek::FragmentInfo info("text/xml", vek::Sha256Hash::CalculateHash("abc"), 3);
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", info.GetContentHash().ToString());
    EXPECT_EQ("b6879f0057fec08d6c45745d3f238d4822a8c30e74e29fff386614c54e78b200", info.CalculateId().ToString());
}

TEST(FragmentInfo, IdInputHasThirtyDigitLengthField)
{
    EXPECT_EQ(std::string(30, '0'), LengthField(0));
    EXPECT_EQ(std::string(29, '0') + "5", LengthField(5));
    EXPECT_EQ(std::string(28, '0') + "10", LengthField(10));
    for (std::int64_t length : {0LL, 5LL, 10LL, 1234567890123LL}) {
        const vek::Sha256Hash content = vek::Sha256Hash::CalculateHash("content");
        const vek::FragmentInfo info("application/octet-stream", content, length);
        const auto& raw = content.GetHash();
        // The hash goes in as raw bytes, not as hex text. The separators are appended as
        // characters, because a "\0" string literal would count as empty and add nothing. For this
        // MIME type the input is 32 + 1 + 30 + 1 + 24 = 88 bytes.
        const std::string input =
            std::string(raw.begin(), raw.end()) + '\0' + LengthField(length) + '\0' + "application/octet-stream";
        EXPECT_EQ(vek::Sha256Hash::CalculateHash(input), info.CalculateId().GetHash()) << length;
    }
}

TEST(FragmentInfo, EqualityAndIdFollowEveryField)
{
    const auto hash = vek::Sha256Hash::CalculateHash("x");
    const vek::FragmentInfo base("text/xml", hash, 1);
    EXPECT_EQ(base, vek::FragmentInfo("text/xml", hash, 1));
    // Each variant differs from base in exactly one field, so a field left out of the comparison
    // or of the id fails on its own.
    for (const vek::FragmentInfo& other :
         {vek::FragmentInfo("text/plain", hash, 1), vek::FragmentInfo("text/xml", hash, 2),
          vek::FragmentInfo("text/xml", vek::Sha256Hash::CalculateHash("y"), 1)}) {
        EXPECT_NE(base, other);
        EXPECT_NE(base.CalculateId(), other.CalculateId());
    }
    try {
        vek::FragmentInfo("text/xml", hash, -1);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("Fragment contents can't have negative length.", error.what());
    }
}

TEST(Fragment, NullSourceIsRefused)
{
    try {
        vek::Fragment(SomeId(), nullptr);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("ip_source cannot be nullptr", error.what());
    }
}

TEST(Fragment, DescriptionIsLoadedOnceAcrossThreadsAndCopies)
{
    auto store = std::make_shared<DescribingStore>();
    const vek::Fragment fragment = store->CreateFragment(SomeId());
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The threads hold a reference to the local fragment, so they must be joined before it
        // goes out of scope.
        threads.emplace_back([&fragment] { EXPECT_EQ(3, fragment.GetInfo().GetContentLength()); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Copied after the description was loaded. The call count of 1 below therefore also shows that
    // a copy doesn't ask the store again.
    const vek::Fragment copy = fragment;
    EXPECT_EQ("text/plain", copy.GetInfo().GetMimeType());
    EXPECT_EQ(1, store->infoCalls.load());
    EXPECT_EQ(fragment, copy);
    EXPECT_EQ(store, fragment.GetSource()) << "the fragment holds its store";
}

TEST(Fragment, FailedDescriptionIsRetried)
{
    auto store = std::make_shared<DescribingStore>();
    store->failuresLeft = 1;
    const vek::Fragment fragment = store->CreateFragment(SomeId());
    // Creating the fragment succeeds although the store is set to fail, since the description is
    // fetched by GetInfo. The failure isn't remembered: the next GetInfo asks again and succeeds,
    // giving two calls in total.
    EXPECT_THROW(fragment.GetInfo(), std::runtime_error);
    EXPECT_EQ(3, fragment.GetInfo().GetContentLength());
    EXPECT_EQ(2, store->infoCalls.load());
}

TEST(Fragment, TextFormNamesIdHashAndSource)
{
    auto store = std::make_shared<DescribingStore>();
    const vek::Fragment fragment = store->CreateFragment(SomeId());
    std::ostringstream text;
    text << fragment;
    std::ostringstream address;
    // Pointer formatting differs between platforms, so the expected address is produced by a
    // stream as well instead of being written out by hand.
    address << static_cast<const void*>(store.get());
    EXPECT_EQ("Fragment {\n id: " + SomeId().ToString() + "\n Info(hash): " +
                  vek::Sha256Hash::CalculateHash("abc").ToString() + "\n Source: " + address.str() + "\n }\n",
              text.str());
}

TEST(FragmentStore, CreateFragmentNeedsASharedOwner)
{
    // On the stack, so no shared_ptr owns it. A fragment keeps its store alive through shared
    // ownership and can't be made from this one.
    DescribingStore store;
    EXPECT_THROW(store.CreateFragment(SomeId()), std::bad_weak_ptr);
}

TEST(FragmentBuilder, FailedStreamAndEmptyBakeAreRefused)
{
    DescribingStore store;
    auto bake = [](vek::FragmentOutputStream&&) -> vek::Fragment { throw std::logic_error("unused"); };
    auto failed = StringStream();
    // Set before the move, so the builder has to notice the state the stream arrives with. The
    // bake callback is valid, which leaves the stream as the sole reason for refusal.
    failed.setstate(std::ios::failbit);
    try {
        vek::FragmentBuilder(std::move(failed), bake, nullptr);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("i_content_stream is no good", error.what());
    }
    try {
        vek::FragmentBuilder(StringStream(), nullptr, nullptr);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("i_bake cannot be empty", error.what());
    }
}

TEST(FragmentBuilder, AcceptsContentUntilBakedOrMoved)
{
    auto store = std::make_shared<DescribingStore>();
    int discards = 0;
    std::string baked;
    auto bake = [&](vek::FragmentOutputStream&& io_content) {
        io_content.flush();
        // The cast holds because StringStream() put a std::stringbuf into the stream. Passing
        // another kind of buffer to this callback would be undefined behaviour.
        baked = static_cast<std::stringbuf*>(io_content.GetBuffer())->str();
        return store->CreateFragment(SomeId());
    };
    auto discard = [&discards](vek::FragmentOutputStream&&) { ++discards; };

    vek::FragmentBuilder builder = store->CreateFragmentBuilder(StringStream(), bake, discard);
    EXPECT_TRUE(builder.AcceptsContent());
    builder.GetOutputStream() << "content";
    // The move takes the stream along with the text already written. The source refuses content
    // from here on, and the later bake through the new builder still sees "content".
    vek::FragmentBuilder moved(std::move(builder));
    EXPECT_FALSE(builder.AcceptsContent());
    EXPECT_THROW(builder.GetOutputStream(), std::domain_error);
    EXPECT_EQ(SomeId(), moved.Bake().GetId());
    EXPECT_EQ("content", baked);
    EXPECT_FALSE(moved.AcceptsContent());
    try {
        moved.GetOutputStream();
        FAIL();
    } catch (const std::domain_error& error) {
        EXPECT_STREQ("Fragment builder (no longer) accepts content", error.what());
    }
    EXPECT_EQ(0, discards) << "neither a baked nor a moved-from builder discards";
}

TEST(FragmentBuilder, DroppingOrReplacingDiscardsAndSwallowsDiscardFailure)
{
    int discards = 0;
    auto bake = [](vek::FragmentOutputStream&&) -> vek::Fragment { throw std::runtime_error("store failed"); };
    // Counts first and then throws. The exception must stay inside the builder, because one that
    // leaves a destructor ends the process.
    auto discard = [&discards](vek::FragmentOutputStream&&) {
        ++discards;
        throw std::runtime_error("Failed to delete temporary file.");
    };
    {
        vek::FragmentBuilder builder(StringStream(), bake, discard);
        // Assignment discards the content the target held, giving 1. The temporary has been moved
        // from and adds nothing, and the end of the scope discards the replacement, giving 2.
        builder = vek::FragmentBuilder(StringStream(), bake, discard);
        EXPECT_EQ(1, discards);
    }
    EXPECT_EQ(2, discards);

    vek::FragmentBuilder failing(StringStream(), bake, discard);
    EXPECT_THROW(failing.Bake(), std::runtime_error);
    EXPECT_FALSE(failing.AcceptsContent()) << "a failed bake ends the builder too";
}

TEST(Sha256Stream, RefusesABadSink)
{
    vek::NullOutputStream bad;
    bad.setstate(std::ios::badbit);
    try {
        vek::CreateSha256Stream(std::move(bad));
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("i_sink is bad", error.what());
    }
    EXPECT_THROW(vek::CreateSha256Stream(nullptr, 256), std::invalid_argument);
    auto stream = vek::CreateSha256Stream(vek::NullOutputStream());
    stream << "abc";
    // The digest is read without an explicit flush, so hash() has to cover characters still
    // waiting in the buffer.
    EXPECT_EQ(vek::Sha256Hash::CalculateHash("abc"), stream.GetBuffer()->hash());
}
