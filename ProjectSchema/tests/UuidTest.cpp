/*
 * Pins down Uuid as a wrapper around text: the constructor takes malformed input without failing,
 * strips braces and lowers the case, and leaves the verdict to IsValid. Comparison works on the
 * stored text, so invalid and empty ids have a place in the order too.
 */
#include "ProjectSchema/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using vantorel::Uuid;

TEST(Uuid, BracedUpperCaseTextNormalisesToCanonicalForm)
{
    Uuid const id("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", id.GetValue());
    EXPECT_TRUE(id.IsValid());
}

TEST(Uuid, NormalisationRemovesOneBraceAtEachEndOnly)
{
    // The one character is taken as the opening brace, which leaves an empty and therefore invalid
    // id.
    EXPECT_EQ("", Uuid("{").GetValue());
    EXPECT_FALSE(Uuid("{").IsValid());
    // The braces need not be paired: a lone closing one is removed as well.
    EXPECT_EQ("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", Uuid("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}").GetValue());
    // Of the 38 characters one brace goes, and the 37 left are too long to be valid.
    EXPECT_EQ("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", Uuid("{{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9").GetValue());
    EXPECT_FALSE(Uuid("{{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9").IsValid());
}

TEST(Uuid, OnlyCanonicalTextsAreValid)
{
    struct Case
    {
        char const* text;
        bool valid;
    };
    // A valid text has 36 characters: 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with
    // four dashes.
    Case const cases[] = {
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", true},
        {"00000000-0000-0000-0000-000000000000", true},
        {"0a1b2c3d4e5f60718293a4b5c6d7e8f9", false},      // 32 digits without dashes
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f", false},   // 35 characters
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f90", false}, // 37 characters
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8g9", false},  // a g
        {"0a1b2c3d4-e5f-6071-8293-a4b5c6d7e8f9", false},  // dash misplaced
        {"0a1b2c3d-4e5f-6071-8293--a4b5c6d7e8f9", false}, // extra dash
        {"", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.valid, Uuid(c.text).IsValid()) << c.text;
}

TEST(Uuid, GenerateYieldsValidLowerCaseDistinctIds)
{
    Uuid const first = Uuid::Generate();
    Uuid const second = Uuid::Generate();
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string::npos, first.GetValue().find_first_of("ABCDEF"));
    EXPECT_FALSE(first.IsZero());
}

TEST(Uuid, ZeroIsTheAllZeroIdOnly)
{
    EXPECT_TRUE(Uuid("00000000-0000-0000-0000-000000000000").IsZero());
    EXPECT_FALSE(Uuid("00000000-0000-0000-0000-000000000001").IsZero());
    // A default id is empty text, which is not the zero id.
    EXPECT_FALSE(Uuid().IsZero());
}

TEST(Uuid, OrdersByTextBytes)
{
    Uuid const empty;
    Uuid const low("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    Uuid const high("fa1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    EXPECT_TRUE(empty < low);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // A prefix sorts before the longer text.
    EXPECT_TRUE(Uuid("0a1b") < Uuid("0a1b2"));
    std::set<Uuid> const ids{high, low, low, empty};
    // Four ids go in, but low is there twice and counts once.
    EXPECT_EQ(3u, ids.size());
    EXPECT_EQ(empty, *ids.begin());
}

} // namespace
