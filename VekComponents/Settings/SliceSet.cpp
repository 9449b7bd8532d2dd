/*
 * Reads the slice settings and lets only usable values through to the slice computation. The
 * numeric getters differ just in key, precision and permitted range, and all go through
 * readNumber, which falls back to the caller's default. The absorption list is stored as text and
 * parsed here, all or nothing: one bad pair discards the whole list in favour of the built-in one.
 */
#include "VekComponents/Settings/SliceSet.h"

#include <Core/Settings.h>
#include <Logger/Log.h>

#include <QRegExp>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace VekComponents {
namespace Settings {
namespace {

const QString Group = QStringLiteral("VekComponents");

enum class Precision
{
    Single,
    Double
};
enum class Allowed
{
    AnyFinite,
    NotNegative,
    Positive
};

// Converts the stored value, then checks it against the permitted range. Nothing is cached or
// written back, so an unusable value stays in the store and is warned about at each read. The
// default is returned as given, without a range check of its own.
double readNumber(const char* key, double defaultValue, Precision precision, Allowed allowed)
{
    const QVariant stored = Core::Settings::getInstance().getValue(Group, QString::fromLatin1(key), defaultValue);
    bool converted = false;
    // Single precision rounds to float before widening: 0.1 comes back as about 0.1000000015. A
    // default handed back by the store takes the same path.
    const double value =
        precision == Precision::Single ? static_cast<double>(stored.toFloat(&converted)) : stored.toDouble(&converted);
    // Text such as "nan" or "inf" can convert without an error, so the conversion flag alone is
    // not enough.
    bool usable = converted && std::isfinite(value);
    if (usable && allowed == Allowed::NotNegative)
        usable = value >= 0.0;
    else if (usable && allowed == Allowed::Positive)
        usable = value > 0.0;
    if (usable)
        return value;
    LOGGER_WARN("Settings::SliceSet", "the stored value of " << key << " (" << stored.toString()
                                                             << ") is not usable; using " << defaultValue << ".");
    return defaultValue;
}

} // namespace

double SliceSet::getCrossSectionalSliceDistance(double defaultValue)
{
    return readNumber("CrossSectionalSliceDistance", defaultValue, Precision::Single, Allowed::Positive);
}

double SliceSet::getCrossSectionalBuccalDistance(double defaultValue)
{
    // The sign is free here, unlike for the depths and steps below.
    return readNumber("CrossSectionalBuccalDistance", defaultValue, Precision::Double, Allowed::AnyFinite);
}

double SliceSet::getCrossSectionalLingualDistance(double defaultValue)
{
    return readNumber("CrossSectionalLingualDistance", defaultValue, Precision::Double, Allowed::AnyFinite);
}

double SliceSet::getPanoramicXrayInsideDepth(double defaultValue)
{
    return readNumber("PanoramicXrayInsideDepth", defaultValue, Precision::Double, Allowed::NotNegative);
}

double SliceSet::getPanoramicXrayOutsideDepth(double defaultValue)
{
    return readNumber("PanoramicXrayOutsideDepth", defaultValue, Precision::Double, Allowed::NotNegative);
}

double SliceSet::getPanoramicXrayStep(double defaultValue)
{
    return readNumber("PanoramicXrayStep", defaultValue, Precision::Double, Allowed::Positive);
}

double SliceSet::getSliceSetMemoryBudget(double defaultValue)
{
    return readNumber("SliceSetMemoryBudget", defaultValue, Precision::Double, Allowed::NotNegative);
}

SliceSet::PointList SliceSet::getPanoramicXrayAbsorptionTransform()
{
    const QString text = Core::Settings::getInstance()
                             .getValue(Group, QStringLiteral("PanoramicXrayAbsorptionTransform"), QString())
                             .toString();
    // The pattern backtracks far more than quadratically over an unclosed pair; no real list comes near this.
    if (text.size() > longestAbsorptionText) {
        // A text of exactly 512 characters is still parsed; 513 gives the default list.
        LOGGER_WARN("Settings::SliceSet", "the stored value of PanoramicXrayAbsorptionTransform is "
                                              << text.size() << " characters long, more than " << longestAbsorptionText
                                              << "; using the default list.");
        return getDefaultAbsorptionTransform();
    }
    // QRegExp's minimal matching, not QRegularExpression's lazy quantifiers: stored texts were always read so.
    QRegExp pair(QStringLiteral("[(]{1}\\s*(\\d+.*)\\s*;\\s*(\\d+.*)\\s*[)]{1}\\s*"), Qt::CaseSensitive,
                 QRegExp::RegExp);
    // Makes every quantifier stop as early as it can. In "(0;0.1)(0.5;1.7)" the first match is
    // then "(0;0.1)"; greedy matching would run to the last bracket and capture "0;0.1)(0.5" as
    // the first number.
    pair.setMinimal(true);
    PointList points;
    int from = 0;
    while ((from = pair.indexIn(text, from)) != -1) {
        bool xRead = false, yRead = false;
        const double x = pair.cap(1).toDouble(&xRead);
        const double y = pair.cap(2).toDouble(&yRead);
        // The pattern only asks for a leading digit, so "(0.5x;1)" matches and it is the
        // conversion that rejects it. Pairs read before it are dropped too.
        if (!xRead || !yRead) {
            LOGGER_WARN("Settings::SliceSet", "the stored value of PanoramicXrayAbsorptionTransform holds a pair that "
                                              "is not two numbers ("
                                                  << pair.cap(0) << "); using the default list.");
            return getDefaultAbsorptionTransform();
        }
        points.emplace_back(x, y);
        // Continues behind the matched pair; the lower bound of 1 guarantees that the loop
        // advances.
        from += std::max(pair.matchedLength(), 1);
    }
    // An empty text ends here without a warning, since no pair was found to complain about.
    return points.empty() ? getDefaultAbsorptionTransform() : points;
}

SliceSet::PointList SliceSet::getDefaultAbsorptionTransform()
{
    return {{0.0, 0.1}, {0.01, 0.6}, {0.35, 1.0}, {0.5, 1.7}, {0.9, 2.3}, {1.0, 2.5}};
}

} // namespace Settings
} // namespace VekComponents
