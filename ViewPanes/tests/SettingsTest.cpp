/*
 * Checks how the pane settings turn stored values into usable ones: a missing key gives the
 * caller's default, zoom limits pass through single precision, and unusable limits fall back to
 * the default with a warning.
 */
#include "ViewPanes/Settings.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/SettingsFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString Group = QStringLiteral("ViewPanes");

TEST(ViewSettings, UnsetKeysGiveTheCallersDefaults)
{
    // A settings file of the test's own with nothing stored in it.
    TestSupport::SettingsFile file;
    EXPECT_EQ(0.5, ViewPanes::Settings::getMinimumZoom(0.5));
    EXPECT_EQ(20.0, ViewPanes::Settings::getMaximumZoom(20.0));
    EXPECT_TRUE(ViewPanes::Settings::is2dInterpolationEnabled(true));
    EXPECT_FALSE(ViewPanes::Settings::is2dInterpolationEnabled(false));
}

TEST(ViewSettings, ZoomLimitsAreReadAtSinglePrecision)
{
    TestSupport::SettingsFile file;
    file.set(Group, "MinimumZoom", 0.1);
    file.set(Group, "MaximumZoom", 12.3);
    file.set(Group, "2dInterpolation", false);
    // The nearest float to 0.1 is about 0.1000000015, so the value read back differs from the
    // double 0.1, as the next check confirms.
    EXPECT_EQ(static_cast<double>(0.1f), ViewPanes::Settings::getMinimumZoom(0.5));
    EXPECT_NE(0.1, ViewPanes::Settings::getMinimumZoom(0.5));
    EXPECT_EQ(static_cast<double>(12.3f), ViewPanes::Settings::getMaximumZoom(20.0));
    EXPECT_FALSE(ViewPanes::Settings::is2dInterpolationEnabled(true));
}

// A zoom of 0, below 0 or not a number makes the view transform singular.
TEST(ViewSettings, UnusableZoomLimitsGiveTheDefaultWithAWarning)
{
    const QVariant stored[] = {0.0, -1.0, QStringLiteral("abc"), std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()};
    for (const char* key : {"MinimumZoom", "MaximumZoom"}) {
        for (const QVariant& value : stored) {
            // File and log are new for each of the ten pairs of key and value, so exactly one
            // warning can be expected each time.
            TestSupport::SettingsFile file;
            file.set(Group, key, value);
            TestSupport::LogCapture4cplus log;
            const double read = QByteArray(key) == "MinimumZoom" ? ViewPanes::Settings::getMinimumZoom(0.5)
                                                                 : ViewPanes::Settings::getMaximumZoom(0.5);
            EXPECT_EQ(0.5, read) << key << " = " << value.toString().toStdString();
            const auto warnings = log.find(key);
            ASSERT_EQ(1u, warnings.size()) << key;
            // In log4cplus 30000 is the level of warnings.
            EXPECT_EQ(30000, warnings.front().level);
        }
    }
}

} // namespace
