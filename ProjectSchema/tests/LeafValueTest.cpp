/*
 * Pins how single values become XML element text and come back: strings, numbers, flags,
 * enumerations, Uuid, Version, Color and Age. The two templates carry the repeated checks, one for
 * values that must survive a write and a read, one for texts that must be refused with an exact
 * message. The remaining tests fix the written form, the leniency of the parsers and the state of
 * the target after a failed read. The last test swaps the process-wide locale and has to put it
 * back before anything else formats numbers.
 */
#include "DocumentHelpers.h"

#include "ProjectSchema/Age.h"
#include "ProjectSchema/Color.h"
#include "ProjectSchema/JawType.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchema/Version.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <locale>
#include <stdexcept>
#include <string>

namespace {

using namespace vantorel;
using vantorel::schema_test::LeafText;
using vantorel::schema_test::ReadLeaf;
using vantorel::schema_test::ReadLeafInto;
using vantorel::schema_test::RoundTrip;

// The target is a by-value copy, so a failed read cannot affect the caller, and types can pass
// their own start value as the Color tests do. Messages are compared whole. An exception that is
// not a std::runtime_error escapes the catch and fails the test through the framework.
template <class T> void ExpectReadFails(std::string const& i_text, std::string const& i_message, T o_target = T())
{
    try {
        ReadLeafInto(i_text, o_target);
        ADD_FAILURE() << "reading '" << i_text << "' did not fail";
    } catch (std::runtime_error const& error) {
        EXPECT_EQ(i_message, error.what()) << "reading '" << i_text << "'";
    }
}

// Each call passes an i_other that differs from i_value, so getting i_other back is noticed as a
// failure.
template <class T> void ExpectRoundTrip(T const& i_value, T i_other)
{
    EXPECT_EQ(i_value, RoundTrip("Value", i_value, i_other)) << LeafText(i_value);
}

TEST(LeafValue, EveryLeafTypeSurvivesAWriteAndARead)
{
    // T is named explicitly because string literals would otherwise deduce as character arrays.
    // The text mixes characters that XML must escape with a two-byte UTF-8 letter.
    ExpectRoundTrip<std::string>("a <b> & \"c\" ' \xc3\xa9", "");
    ExpectRoundTrip<std::string>("", "x");
    ExpectRoundTrip(true, false);
    ExpectRoundTrip(false, true);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type and clash with the int 0 in deducing T.
    ExpectRoundTrip(-2147483647 - 1, 0);
    ExpectRoundTrip(2147483647, 0);
    ExpectRoundTrip(ULONG_MAX, 0ul);
    ExpectRoundTrip(0.1, 0.0);
    ExpectRoundTrip(-1.2345678901234567e-300, 0.0);
    ExpectRoundTrip(1e20, 0.0);
    ExpectRoundTrip(Uuid("6f9619ff-8b86-d011-b42d-00c04fc964ff"), Uuid());
    ExpectRoundTrip(Version(3, 1, 0, 114), Version());
    ExpectRoundTrip(Color(1, 2, 3), Color(0u));
    ExpectRoundTrip(Color(0u), Color(5u));
    ExpectRoundTrip(Age(34, Age::Format::Years), Age());
    ExpectRoundTrip(Age(), Age(3, Age::Format::Days));
    ExpectRoundTrip(JawType::Maxilla, JawType::NotSet);
}

TEST(LeafValue, NegativeZeroKeepsItsSign)
{
    EXPECT_EQ("-0", LeafText(-0.0));
    // -0.0 compares equal to 0.0, so an equality check would miss a lost sign; signbit sees it.
    EXPECT_TRUE(std::signbit(RoundTrip("Value", -0.0, 1.0)));
}

TEST(LeafValue, GoldenTexts)
{
    // Seventeen significant digits are enough to restore any double exactly, which is why 0.1
    // shows its rounding tail while 1.0 stays a bare 1.
    EXPECT_EQ("0.10000000000000001", LeafText(0.1));
    EXPECT_EQ("1", LeafText(1.0));
    EXPECT_EQ("1e+20", LeafText(1e20));
    EXPECT_EQ("true", LeafText(true));
    EXPECT_EQ("false", LeafText(false));
    EXPECT_EQ("-17", LeafText(-17));
    // This text holds where unsigned long has 64 bits.
    EXPECT_EQ("18446744073709551615", LeafText(ULONG_MAX));
    EXPECT_EQ("808080", LeafText(Color(128, 128, 128)));
    // Colours are written as one hexadecimal number without padding: 0x0000ff becomes ff, and
    // black becomes a single 0.
    EXPECT_EQ("ff", LeafText(Color(0, 0, 255)));
    EXPECT_EQ("0", LeafText(Color(0, 0, 0)));
    EXPECT_EQ("34 years", LeafText(Age(34, Age::Format::Years)));
    EXPECT_EQ("-1 undefined", LeafText(Age()));
    EXPECT_EQ("1.2.3.4", LeafText(Version(1, 2, 3, 4)));
    // An unset Version writes as empty text, which the Version reader refuses, so such a value
    // does not survive a round trip.
    EXPECT_EQ("", LeafText(Version()));
    EXPECT_EQ("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", LeafText(Uuid("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")));
}

TEST(LeafValue, NumbersReadTheirLeadingValueOnly)
{
    // Parsing stops at the first character that cannot continue the number: 12abc gives 12, and
    // 3.7 read as int gives 3 without rounding.
    EXPECT_EQ(12, ReadLeaf<int>("12abc"));
    EXPECT_EQ(3, ReadLeaf<int>("3.7"));
    EXPECT_EQ(7, ReadLeaf<int>("   7"));
    EXPECT_DOUBLE_EQ(0.5, ReadLeaf<double>("5e-1 and more"));
    EXPECT_TRUE(ReadLeaf<bool>("true"));
    EXPECT_FALSE(ReadLeaf<bool>(" false", true));
    // Stream extraction wraps a negative text into the unsigned range; callers that size from it must cap.
    EXPECT_EQ(ULONG_MAX, ReadLeaf<unsigned long>("-1"));
}

TEST(LeafValue, NumbersThatDoNotParseFail)
{
    // Flags accept the lower-case words, not digits or other capitalisation.
    ExpectReadFails<bool>("1", "Failed to parse arithmetic value");
    ExpectReadFails<bool>("True", "Failed to parse arithmetic value");
    ExpectReadFails<int>("", "Failed to parse arithmetic value");
    ExpectReadFails<int>("abc", "Failed to parse arithmetic value");
    // One more than the largest 32-bit int; overflow is an error and is not clamped to the limit.
    ExpectReadFails<int>("2147483648", "Failed to parse arithmetic value");
    ExpectReadFails<double>("", "Failed to parse arithmetic value");
    ExpectReadFails<double>("x1", "Failed to parse arithmetic value");
    ExpectReadFails<unsigned long>("", "Failed to parse arithmetic value");
}

TEST(LeafValue, FailedReadLeavesTheTargetUnchanged)
{
    // A failed stream extraction stores zero in its variable since C++11, so 42 surviving means
    // the text is not extracted straight into the target.
    int value = 42;
    EXPECT_THROW(schema_test::ReadLeafInto("abc", value), std::runtime_error);
    EXPECT_EQ(42, value);
}

TEST(LeafValue, TextKeepsInnerBlanksButNotBlankOnlyContent)
{
    // Content made of blanks alone collapses to empty text, but blanks around real characters are
    // kept on both sides.
    EXPECT_EQ("", ReadLeaf<std::string>("   ", "x"));
    EXPECT_EQ("  a b  ", ReadLeaf<std::string>("  a b  "));
}

TEST(LeafValue, ColourReadsHexadecimalWithOrWithoutPrefix)
{
    EXPECT_EQ(Color(255, 0, 0), ReadLeaf<Color>("FF0000", Color(0u)));
    EXPECT_EQ(Color(255, 0, 0), ReadLeaf<Color>("0xff0000", Color(0u)));
    // The number ends at the blank after 12, and 0x12 lands in the lowest byte, which is blue.
    EXPECT_EQ(Color(0, 0, 0x12), ReadLeaf<Color>("  12 trailing", Color(0u)));
    ExpectReadFails<Color>("zz", "Failed to parse color value", Color(0u));
    ExpectReadFails<Color>("", "Failed to parse color value", Color(0u));
}

TEST(LeafValue, PackedColourIgnoresTheTopByte)
{
    // The packed form is 0xRRGGBB: 0x12345678 loses its top 0x12 and equals 0x00345678.
    EXPECT_EQ(Color(0x12345678u), Color(0x00345678u));
    EXPECT_EQ(0x345678u, Color(0xFF345678u).ToRgb());
    Color const colour(0x12, 0x34, 0x56);
    EXPECT_EQ(0x12, colour.GetRed());
    EXPECT_EQ(0x34, colour.GetGreen());
    EXPECT_EQ(0x56, colour.GetBlue());
}

TEST(LeafValue, AgeReadsCountAndUnit)
{
    Age const age = ReadLeaf<Age>("34 years");
    EXPECT_EQ(34, age.GetValue());
    EXPECT_EQ(Age::Format::Years, age.GetFormat());
    EXPECT_TRUE(age.IsValid());
    // Reading does not demand a valid age; the default pair of -1 and undefined is accepted as it
    // stands.
    EXPECT_EQ(Age(), ReadLeaf<Age>("-1 undefined", Age(1, Age::Format::Days)));
    // The count parses here, so the failure comes from looking up a missing unit name. A bad count
    // has its own message, as with x years.
    ExpectReadFails<Age>("34", "Unknown enum name.");
    ExpectReadFails<Age>("x years", "Failed to parse age value");
    ExpectReadFails<Age>("34 mesh", "Unknown enum name.");
    ExpectReadFails<Age>("34 Years", "Unknown enum name.");
}

TEST(LeafValue, AgeValidity)
{
    EXPECT_FALSE(Age().IsValid());
    // A valid age needs both a count above zero and a unit other than Undefined; zero years fails
    // the first condition, three undefined the second.
    EXPECT_FALSE(Age(0, Age::Format::Years).IsValid());
    EXPECT_FALSE(Age(3, Age::Format::Undefined).IsValid());
    EXPECT_TRUE(Age(1, Age::Format::Days).IsValid());
}

TEST(LeafValue, AgeWithoutNamedUnitRefusesToWrite)
{
    try {
        // The named units are numbered 0 to 3, so 4 is the first value without a text.
        LeafText(Age(3, static_cast<Age::Format>(4)));
        ADD_FAILURE() << "an age without unit name was written";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Unknown enum value.", error.what());
    }
}

TEST(LeafValue, VersionTextParsing)
{
    // A part of -1 in a row means that the text ended before supplying it.
    struct Case
    {
        char const* text;
        int major, minor, fixed, build;
    };
    // Any single character separates two parts, and blanks around them are skipped. Text that ends
    // early leaves -1, but a separator followed by a non-number gives 0, so 1.2.3 has build -1 and
    // 1.2.3.x has build 0.
    Case const cases[] = {
        {"1.2.3.4", 1, 2, 3, 4}, {" 1 .2. 3 .4 trailing", 1, 2, 3, 4},
        {"1-2,3.4", 1, 2, 3, 4}, {"1.2", 1, 2, -1, -1},
        {"1.2.3", 1, 2, 3, -1},  {"1.2.3.x", 1, 2, 3, 0},
        {"", -1, -1, -1, -1},
    };
    for (Case const& c : cases) {
        Version const version(c.text);
        EXPECT_EQ(c.major, version.GetMajor()) << c.text;
        EXPECT_EQ(c.minor, version.GetMinor()) << c.text;
        EXPECT_EQ(c.fixed, version.GetFixed()) << c.text;
        EXPECT_EQ(c.build, version.GetBuild()) << c.text;
    }
}

TEST(LeafValue, VersionReadingNeedsAllFourParts)
{
    EXPECT_EQ(Version(1, 2, 3, 4), ReadLeaf<Version>(" 1 .2. 3 .4 trailing"));
    ExpectReadFails<Version>("", "Failed to parse valid Version value from text");
    // Three parts leave the build at -1 and the read fails, while 1.2.3.x passes because its build
    // is 0.
    ExpectReadFails<Version>("1.2.3", "Failed to parse valid Version value from text");
    EXPECT_EQ(Version(1, 2, 3, 0), ReadLeaf<Version>("1.2.3.x"));
}

TEST(LeafValue, VersionsCompareNumerically)
{
    // Compared as text, 1.10 would sort before 1.9.
    EXPECT_TRUE(Version(1, 9, 0, 0) < Version(1, 10, 0, 0));
    EXPECT_FALSE(Version(1, 10, 0, 0) < Version(1, 9, 0, 0));
    EXPECT_TRUE(Version(1, 2, 3, 4) < Version(1, 2, 3, 5));
    EXPECT_NE(Version(1, 2, 3, 4), Version(1, 2, 3, 5));
    EXPECT_EQ("3.1.0.114", Version(3, 1, 0, 114).ToString());
    // One negative part is enough to make the whole text empty, even when the others are set.
    EXPECT_EQ("", Version(3, 1, -1, 114).ToString());
}

TEST(LeafValue, UuidReadingNormalisesAndValidates)
{
    EXPECT_EQ("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9",
              ReadLeaf<Uuid>("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}").GetValue());
    ExpectReadFails<Uuid>("", "Failed to parse valid Uuid value from text");
    Uuid target;
    EXPECT_THROW(schema_test::ReadLeafInto("{ABC}", target), std::runtime_error);
    // Unlike the int case, a refused Uuid has already replaced the target with its normalised
    // text, so callers must not rely on the old value after a failure.
    EXPECT_EQ("abc", target.GetValue());
}

TEST(LeafValue, ReaderWithoutElementFailsWithTheReadMessage)
{
    std::string text;
    try {
        // With no element at all the reader reports a failed read, distinct from the parse failure
        // that an empty element gives for numbers.
        vantorel::schema_test::ReadDocument("", "Value", text);
        ADD_FAILURE() << "read without element";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Failed to read xstring value", error.what());
    }
    int number = 0;
    try {
        vantorel::schema_test::ReadDocument("", "Value", number);
        ADD_FAILURE() << "read without element";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Failed to read arithmetic value", error.what());
    }
}

// A decimal comma and digit grouping, as some user locales have.
class CommaNumpunct : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: under this locale 1234.5 would be written as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST(LeafValue, NumbersIgnoreTheProcessLocale)
{
    // The locale object takes over the facet and frees it by reference count, so there is no
    // delete.
    std::locale const previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    std::string const written = LeafText(1234.5);
    double const read = ReadLeaf<double>("1234.5");
    int const readInt = ReadLeaf<int>("1234");
    // Restored before the expectations, so that failure messages and later tests do not format
    // numbers with commas.
    std::locale::global(previous);
    EXPECT_EQ("1234.5", written);
    EXPECT_DOUBLE_EQ(1234.5, read);
    EXPECT_EQ(1234, readInt);
}

} // namespace
