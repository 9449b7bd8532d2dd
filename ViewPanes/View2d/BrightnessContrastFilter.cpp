/*
 * Turns brightness and contrast into a straight line from input level to output level and runs
 * colour tables through it. A setter stores its value, recomputes the line and only then emits
 * changed, so a slot that calls applyToGrayscale() gets the new table. The colour exponents act
 * after the line, channel by channel; setting them emits nothing, so update() is the way to
 * announce them.
 */
#include "ViewPanes/View2d/BrightnessContrastFilter.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ViewPanes {
namespace View2d {

// The initial slope and offset match brightness 0 and contrast 0, so the filter is usable before
// recompute() has ever run.
struct BrightnessContrastFilter::Mapping
{
    double slope = 1.0;
    double offset = 0.0;
    // Fixed for the filter's life; they enter the formulas as named.
    double baseLevel = 0.0;
    double range = 255.0;
    double centre = 127.5;
};

BrightnessContrastFilter::BrightnessContrastFilter() : m_mapping(std::make_unique<Mapping>()) {}

BrightnessContrastFilter::~BrightnessContrastFilter() = default;

void BrightnessContrastFilter::setBrightness(double brightness)
{
    brightness = std::clamp(brightness, -1.0, 1.0);
    // qFuzzyCompare is relative: against a stored 0 only an exact 0 counts as equal, so even a
    // tiny step away from 0 takes effect.
    if (qFuzzyCompare(brightness, m_brightness))
        return;
    m_brightness = brightness;
    recompute();
    emit changed(m_brightness, m_contrast);
}

void BrightnessContrastFilter::setContrast(double contrast)
{
    contrast = std::clamp(contrast, -1.0, 1.0);
    if (qFuzzyCompare(contrast, m_contrast))
        return;
    m_contrast = contrast;
    recompute();
    emit changed(m_brightness, m_contrast);
}

void BrightnessContrastFilter::update()
{
    recompute();
    emit changed(m_brightness, m_contrast);
}

void BrightnessContrastFilter::setColorModifiers(double red, double green, double blue)
{
    m_redExponent = red;
    m_greenExponent = green;
    m_blueExponent = blue;
}

void BrightnessContrastFilter::recompute()
{
    Mapping& m = *m_mapping;
    // The slope comes to (1 + contrast) / (1 - contrast): contrast -1 gives 0, 0 gives 1 and 0.5
    // gives 3. Contrast 1 would divide by zero, so the largest double stands in; being finite, it
    // keeps the product with a baseLevel of 0 in the offset at 0, where infinity would give NaN.
    const double steepness = qFuzzyCompare(m_contrast, 1.0) ? std::numeric_limits<double>::max()
                                                            : (m_contrast + 1.0) * m.range / (1.0 - m_contrast);
    m.slope = steepness / m.range;
    m.offset = m_brightness * m.range + m.baseLevel - m.baseLevel * m.slope;
}

QVector<QRgb> BrightnessContrastFilter::applyToGrayscale(const QVector<QRgb>& table) const
{
    const Mapping& m = *m_mapping;
    const auto channel = [](double level, double exponent) {
        // The level runs from 0 to 1, so an exponent above 1 darkens the middle: 0.5 with exponent
        // 2 gives 0.25, stored as 64.
        return std::min(255, qRound(std::pow(level, exponent) * 255.0));
    };
    QVector<QRgb> filtered;
    filtered.reserve(table.size());
    for (const QRgb entry : table) {
        const double v = static_cast<double>(entry & 0xffu);
        // The line turns about the centre, so contrast alone leaves 127.5 in place. At contrast
        // 0.5 and brightness 0, level 100 becomes -27.5 * 3 + 127.5 = 45, and level 200 becomes
        // 345, which the clamp brings down to 255.
        const double x = (v - m.centre) * m.slope + m.offset + m.centre;
        const int y = qRound(std::clamp(x, 0.0, 255.0));
        const double t = y / 255.0;
        filtered.append(qRgba(channel(t, m_redExponent), channel(t, m_greenExponent), channel(t, m_blueExponent), 255));
    }
    return filtered;
}

} // namespace View2d
} // namespace ViewPanes
