/*
 * Checks how brightness and contrast are clamped and signalled, and how they and the channel
 * exponents rewrite a 256-entry colour table. Setters store the state in the filter, and
 * applyToGrayscale() returns a new table computed from it. Most table checks pass in a grey ramp,
 * where the index equals the input level.
 */
#include "ViewPanes/View2d/BrightnessContrastFilter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ViewPanes::View2d::BrightnessContrastFilter;

QVector<QRgb> greyTable()
{
    QVector<QRgb> table;
    for (int level = 0; level < 256; ++level)
        table.append(qRgb(level, level, level));
    return table;
}

TEST(BrightnessContrastFilter, ValuesAreClampedAndSignalledOnlyOnChange)
{
    BrightnessContrastFilter filter;
    QSignalSpy changed(&filter, &BrightnessContrastFilter::changed);
    // 3 is clamped to 1, so the later calls with 1 and 2 arrive at the stored value and raise no
    // second signal.
    filter.setBrightness(3);
    EXPECT_EQ(1.0, filter.getBrightness());
    filter.setBrightness(1);
    filter.setBrightness(2);
    EXPECT_EQ(1, changed.count());
    filter.setContrast(-7);
    EXPECT_EQ(-1.0, filter.getContrast());
    ASSERT_EQ(2, changed.count());
    // Each signal carries both values, brightness first, even when only the contrast changed.
    EXPECT_EQ(1.0, changed.at(1).at(0).toDouble());
    EXPECT_EQ(-1.0, changed.at(1).at(1).toDouble());
    // update() signals on every call, with no change needed: two calls take the count from 2 to 4.
    filter.update();
    filter.update();
    EXPECT_EQ(4, changed.count());
    // New exponents do not signal by themselves.
    filter.setColorModifiers(2, 2, 2);
    EXPECT_EQ(4, changed.count());
}

TEST(BrightnessContrastFilter, TableFollowsBrightnessAndContrast)
{
    struct Case
    {
        const char* name;
        double brightness;
        double contrast;
        int level;
        int expected;
    };
    // Brightness adds its share of 255: 0.2 gives 51, so 10 becomes 61. Contrast -1 collapses all
    // levels to 127.5 before 0.1 adds 25.5, giving 153. At level 200, contrast 0.5 gives 72.5 x 3
    // + 127.5 = 345, cut to 255.
    const Case cases[] = {
        {"neutral keeps 0", 0, 0, 0, 0},
        {"neutral keeps 100", 0, 0, 100, 100},
        {"neutral keeps 255", 0, 0, 255, 255},
        {"contrast 0.5 at 100: (100 - 127.5) x 3 + 127.5", 0, 0.5, 100, 45},
        {"contrast 0.5 at 200 saturates", 0, 0.5, 200, 255},
        {"contrast 1 is a threshold: 127 black", 0.3, 1, 127, 0},
        {"contrast 1 is a threshold: 128 white", -0.3, 1, 128, 255},
        {"contrast -1 is flat", 0.1, -1, 0, 153},
        {"contrast -1 is flat", 0.1, -1, 255, 153},
        {"brightness 1 is white", 1, 0, 0, 255},
        {"brightness -1 is black", -1, 0, 255, 0},
        {"brightness 0.2 adds 51", 0.2, 0, 10, 61},
    };
    for (const Case& c : cases) {
        BrightnessContrastFilter filter;
        filter.setBrightness(c.brightness);
        filter.setContrast(c.contrast);
        const QRgb entry = filter.applyToGrayscale(greyTable())[c.level];
        EXPECT_EQ(c.expected, qRed(entry)) << c.name;
        EXPECT_EQ(c.expected, qBlue(entry)) << c.name;
        EXPECT_EQ(255, qAlpha(entry)) << c.name;
    }
    EXPECT_EQ(greyTable(), BrightnessContrastFilter().applyToGrayscale(greyTable()));
}

TEST(BrightnessContrastFilter, ChannelExponentsTintTheTable)
{
    BrightnessContrastFilter filter;
    // The exponent acts on the level scaled to 0..1: (128 / 255)² x 255 is about 64.25, hence 64
    // in red, while exponent 1 keeps 128.
    filter.setColorModifiers(2, 1, 1);
    const QRgb entry = filter.applyToGrayscale(greyTable())[128];
    EXPECT_EQ(64, qRed(entry));
    EXPECT_EQ(128, qGreen(entry));
    EXPECT_EQ(128, qBlue(entry));
    // The level is the entry's lowest byte, whatever the other channels hold.
    EXPECT_EQ(qRgb(64, 128, 128), filter.applyToGrayscale({qRgb(1, 2, 128)})[0]);
}

} // namespace
