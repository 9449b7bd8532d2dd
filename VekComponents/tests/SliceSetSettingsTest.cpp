/*
 * Checks how the settings getters turn stored values into numbers the slice code can use. A
 * numeric getter takes the caller's default and gives it back when the key is unset or its value
 * unusable, with one warning in the second case. The absorption getter takes no default: it parses
 * a text into pairs and falls back to a list of its own. Where warnings are counted, the value is
 * stored before the log capture starts, so what is counted comes from the read.
 */
#include "VekComponents/Settings/SliceSet.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using VekComponents::Settings::SliceSet;
using Points = SliceSet::PointList;

const QString SliceSetGroup = QStringLiteral("VekComponents");

TEST(SliceSetSettings, UnsetKeysGiveTheCallersDefaults)
{
    TestSupport::SettingsFile file;
    EXPECT_EQ(1.0, SliceSet::getCrossSectionalSliceDistance(1.0));
    EXPECT_EQ(30.0, SliceSet::getCrossSectionalBuccalDistance(30.0));
    EXPECT_EQ(25.0, SliceSet::getCrossSectionalLingualDistance(25.0));
    EXPECT_EQ(5.0, SliceSet::getPanoramicXrayInsideDepth(5.0));
    EXPECT_EQ(6.0, SliceSet::getPanoramicXrayOutsideDepth(6.0));
    EXPECT_EQ(0.25, SliceSet::getPanoramicXrayStep(0.25));
    EXPECT_EQ(64.0, SliceSet::getSliceSetMemoryBudget(64.0));
}

// The distance passes through float, so 0.1 comes back as about 0.1000000015 and does not equal
// the double that was stored. The buccal distance keeps double precision. Values such as 0.5 are
// exact either way.
TEST(SliceSetSettings, SliceDistanceIsReadAtSinglePrecision)
{
    TestSupport::SettingsFile file;
    file.set(SliceSetGroup, "CrossSectionalSliceDistance", 0.1);
    EXPECT_EQ(static_cast<double>(0.1f), SliceSet::getCrossSectionalSliceDistance(1.0));
    file.set(SliceSetGroup, "CrossSectionalBuccalDistance", 0.1);
    EXPECT_EQ(0.1, SliceSet::getCrossSectionalBuccalDistance(30.0));
}

// A typing slip in a setting must not make an endless slice count, ray march or a division by zero.
TEST(SliceSetSettings, UnusableValuesGiveTheDefaultWithOneWarningNamingTheKey)
{
    struct Case
    {
        const char* key;
        QVariant stored;
        // The numeric getters share one signature, so a row can carry the getter next to the key
        // it reads.
        std::function<double(double)> read;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Zero is listed only for the slice distance and the ray step; for a depth or the budget it is
    // usable, as the next test shows.
    const Case cases[] = {
        {"CrossSectionalSliceDistance", 0.0, &SliceSet::getCrossSectionalSliceDistance},
        {"CrossSectionalSliceDistance", -0.5, &SliceSet::getCrossSectionalSliceDistance},
        {"CrossSectionalSliceDistance", "abc", &SliceSet::getCrossSectionalSliceDistance},
        {"CrossSectionalSliceDistance", nan, &SliceSet::getCrossSectionalSliceDistance},
        {"CrossSectionalBuccalDistance", infinity, &SliceSet::getCrossSectionalBuccalDistance},
        {"CrossSectionalLingualDistance", "thirty", &SliceSet::getCrossSectionalLingualDistance},
        {"PanoramicXrayInsideDepth", -1.0, &SliceSet::getPanoramicXrayInsideDepth},
        {"PanoramicXrayOutsideDepth", nan, &SliceSet::getPanoramicXrayOutsideDepth},
        {"PanoramicXrayStep", 0.0, &SliceSet::getPanoramicXrayStep},
        {"PanoramicXrayStep", -0.1, &SliceSet::getPanoramicXrayStep},
        {"SliceSetMemoryBudget", -1.0, &SliceSet::getSliceSetMemoryBudget},
        {"SliceSetMemoryBudget", "lots", &SliceSet::getSliceSetMemoryBudget},
        {"SliceSetMemoryBudget", infinity, &SliceSet::getSliceSetMemoryBudget},
    };
    for (const Case& c : cases) {
        TestSupport::SettingsFile file;
        file.set(SliceSetGroup, c.key, c.stored);
        TestSupport::LogCapture4cplus log;
        // No row stores 7.0, so getting it back can only mean the default.
        EXPECT_EQ(7.0, c.read(7.0)) << c.key << " = " << c.stored.toString().toStdString();
        const auto warnings = log.find(c.key);
        ASSERT_EQ(1u, warnings.size()) << c.key;
        // 30000 is the WARN level of log4cplus.
        EXPECT_EQ(30000, warnings.front().level);
    }
}

// The accepted range differs by key: the buccal distance may be negative, a depth and the budget
// may be 0. A number stored as text is converted.
TEST(SliceSetSettings, UsableValuesAreKept)
{
    TestSupport::SettingsFile file;
    file.set(SliceSetGroup, "CrossSectionalBuccalDistance", -2.0);
    file.set(SliceSetGroup, "PanoramicXrayInsideDepth", 0.0);
    file.set(SliceSetGroup, "PanoramicXrayStep", "0.75");
    file.set(SliceSetGroup, "SliceSetMemoryBudget", 0.0);
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(-2.0, SliceSet::getCrossSectionalBuccalDistance(30.0));
    EXPECT_EQ(0.0, SliceSet::getPanoramicXrayInsideDepth(5.0));
    EXPECT_EQ(0.75, SliceSet::getPanoramicXrayStep(0.5));
    EXPECT_EQ(0.0, SliceSet::getSliceSetMemoryBudget(64.0)) << "0 keeps no image";
    EXPECT_TRUE(log.find("Settings::SliceSet").empty());
}

TEST(SliceSetSettings, AbsorptionTextIsReadAsPairs)
{
    struct Case
    {
        const char* text;
        Points expected;
    };
    const Points defaults = SliceSet::getDefaultAbsorptionTransform();
    // A pair whose x is no number is skipped as long as another pair remains, but a y with a
    // trailing letter sends the whole text to the defaults, although (1;3) beside it is well
    // formed. Blanks inside a pair and missing blanks between pairs do no harm.
    const Case cases[] = {
        {"", defaults},
        {"(0;0.2) (1;3)", {{0.0, 0.2}, {1.0, 3.0}}},
        {"( 0.5 ; 1.5 )(0.75;2)", {{0.5, 1.5}, {0.75, 2.0}}},
        {"(a;0.2) (1;3)", {{1.0, 3.0}}},
        {"(a;0.2)", defaults},
        {"(0;0.2x) (1;3)", defaults},
        {"no pairs at all", defaults},
    };
    for (const Case& c : cases) {
        TestSupport::SettingsFile file;
        if (*c.text)
            file.set(SliceSetGroup, "PanoramicXrayAbsorptionTransform", QString::fromLatin1(c.text));
        EXPECT_EQ(c.expected, SliceSet::getPanoramicXrayAbsorptionTransform()) << c.text;
    }
}

// A text the pattern would take seconds over, or one that is not a list, gives the default list with one warning
// naming the key; a long real list is read.
TEST(SliceSetSettings, OverLongAndMalformedAbsorptionTextsGiveTheDefaultWithAWarning)
{
    struct Case
    {
        const char* name;
        QString text;
        bool read;
    };
    QString unclosed;
    // Three characters a round, so 200 rounds give exactly 600, with no closing bracket among
    // them.
    while (unclosed.size() < 600)
        unclosed += QStringLiteral("(1;");
    // A real list of the given length: pairs "(0.0001;1.5) ", the last one's y padded with zeros.
    const auto listOfLength = [](int length) {
        QString text;
        int index = 0;
        // A full pair takes 13 characters with its blank. Stopping once fewer than 26 are left
        // keeps 13 to 25 for the last pair, which needs at least 7. For a length of 100, six pairs
        // make 78 and leave 22.
        while (text.size() + 2 * 13 <= length)
            text += QStringLiteral("(%1;1.5) ").arg(++index / 10000.0, 0, 'f', 4);
        const QString last = QStringLiteral("(1;1.5");
        // The zeros fill what the last pair's 6 characters and its bracket leave over: 100 - 78 -
        // 6 - 1 = 15. Zeros after 1.5 change the length but not the value.
        return text + last + QString(length - text.size() - last.size() - 1, QLatin1Char('0')) + QStringLiteral(")");
    };
    const int longest = SliceSet::longestAbsorptionText;
    // The two generated lists are one character apart in length, so together they fix the limit as
    // inclusive.
    const Case cases[] = {
        {"unclosed pairs repeated", unclosed, false},
        {"a list one character too long", listOfLength(longest + 1), false},
        {"a pair of words", QStringLiteral("(0;0.2x) (1;3)"), false},
        {"the longest list read", listOfLength(longest), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SettingsFile file;
        file.set(SliceSetGroup, "PanoramicXrayAbsorptionTransform", c.text);
        TestSupport::LogCapture4cplus log;
        const Points points = SliceSet::getPanoramicXrayAbsorptionTransform();
        const auto warnings = log.find("PanoramicXrayAbsorptionTransform");
        if (c.read) {
            // There is one opening bracket per pair, so equal counts mean that no pair was lost.
            EXPECT_EQ(std::size_t(c.text.count(QLatin1Char('('))), points.size());
            EXPECT_EQ(1.5, points.front().second);
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        EXPECT_EQ(SliceSet::getDefaultAbsorptionTransform(), points);
        ASSERT_EQ(1u, warnings.size());
        EXPECT_EQ(30000, warnings.front().level);
    }
}

// The weights expected in the factory test are this list divided by a depth of 10 mm, so a changed
// entry has to be changed there as well.
TEST(SliceSetSettings, DefaultAbsorptionListIsTheDocumentedOne)
{
    const Points expected{{0.0, 0.1}, {0.01, 0.6}, {0.35, 1.0}, {0.5, 1.7}, {0.9, 2.3}, {1.0, 2.5}};
    EXPECT_EQ(expected, SliceSet::getDefaultAbsorptionTransform());
}

} // namespace
