/*
 * Reads the presentation attributes of one SVG element into a drawing state of pen, brush, fill
 * rule and opacity. A state starts with the defaults set by its constructor, and applyAttributes
 * then overwrites just what the element names, so absent or empty attributes leave inherited
 * values alone. Numbers pass through one strict parser; colours go through a helper that gets its
 * alpha ready multiplied from the caller. A malformed number or keyword ends the reading with
 * false.
 */
#include "UiCommons/internal/SvgPathData.h"

#include <QColor>
#include <QDomElement>

#include <algorithm>
#include <cmath>
#include <optional>

namespace UiCommons {
namespace internal {

namespace {

// The C-locale decimal value of the whole text; none when it does not convert or is not finite.
std::optional<double> toNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The number of an attribute that, when absent or empty, is fallback.
std::optional<double> numberOr(const QDomElement& element, const QString& name, double fallback)
{
    const QString text = element.attribute(name);
    // Only an absent or empty attribute takes the fallback; text that is present but malformed,
    // such as "50%", gives no value, so the caller can tell the two apart.
    return text.isEmpty() ? std::optional<double>(fallback) : toNumber(text);
}

// A colour by Qt's named-colour rules with the given alpha; "none" and any other unknown text give an invalid
// colour, which switches the stroke or fill off.
QColor toColor(const QString& text, double alpha)
{
    QColor color;
    color.setNamedColor(text);
    // The alpha is clamped because the product can leave Qt's range: 1.5 times 1.0 is set as 1.0.
    if (color.isValid())
        color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return color;
}

} // namespace

// Qt's own pen defaults are a square cap, a bevel join and a miter limit of 2, hence the explicit
// settings. The pen's style stays solid: the invalid colour alone stands for "no stroke".
SvgPathData::SvgPathData() : pen(QColor()), brush(Qt::black, Qt::SolidPattern)
{
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(4.0);
}

bool applyAttributes(const QDomElement& element, SvgPathData& io_state)
{
    // Opacity comes first because both colours below multiply it in.
    const QString opacity = element.attribute(QStringLiteral("opacity"));
    if (!opacity.isEmpty()) {
        const std::optional<double> value = toNumber(opacity);
        // A malformed opacity makes what the element's children colour fully transparent.
        io_state.opacity = value.value_or(0.0);
        if (!value)
            return false;
    }

    const std::optional<double> fillOpacity = numberOr(element, QStringLiteral("fill-opacity"), 1.0);
    if (!fillOpacity)
        return false;
    const QString fill = element.attribute(QStringLiteral("fill"));
    // A fill of "red" with fill-opacity 0.5 under an opacity of 0.5 gets the alpha 0.25. "none"
    // does not count as malformed and lets the reading go on.
    if (!fill.isEmpty())
        io_state.brush.setColor(toColor(fill, *fillOpacity * io_state.opacity));

    const QString fillRule = element.attribute(QStringLiteral("fill-rule")).toLower();
    if (fillRule == QLatin1String("nonzero"))
        io_state.path.setFillRule(Qt::WindingFill);
    else if (fillRule == QLatin1String("evenodd"))
        io_state.path.setFillRule(Qt::OddEvenFill);
    else if (!fillRule.isEmpty())
        return false;

    const std::optional<double> strokeOpacity = numberOr(element, QStringLiteral("stroke-opacity"), 1.0);
    if (!strokeOpacity)
        return false;
    const QString stroke = element.attribute(QStringLiteral("stroke"));
    if (!stroke.isEmpty())
        io_state.pen.setColor(toColor(stroke, *strokeOpacity * io_state.opacity));

    QString strokeWidth = element.attribute(QStringLiteral("stroke-width"));
    if (!strokeWidth.isEmpty()) {
        // "2px" becomes "2"; another unit stays in the text, so "2pt" fails the conversion and
        // ends the call.
        strokeWidth.remove(QStringLiteral("px"));
        const std::optional<double> width = toNumber(strokeWidth);
        if (!width)
            return false;
        io_state.pen.setWidthF(*width);
    }

    const QString lineCap = element.attribute(QStringLiteral("stroke-linecap")).toLower();
    if (lineCap == QLatin1String("butt"))
        io_state.pen.setCapStyle(Qt::FlatCap);
    else if (lineCap == QLatin1String("round"))
        io_state.pen.setCapStyle(Qt::RoundCap);
    else if (lineCap == QLatin1String("square"))
        io_state.pen.setCapStyle(Qt::SquareCap);
    else if (!lineCap.isEmpty())
        return false;

    const QString lineJoin = element.attribute(QStringLiteral("stroke-linejoin")).toLower();
    if (lineJoin == QLatin1String("miter"))
        io_state.pen.setJoinStyle(Qt::MiterJoin);
    else if (lineJoin == QLatin1String("round"))
        io_state.pen.setJoinStyle(Qt::RoundJoin);
    else if (lineJoin == QLatin1String("bevel"))
        io_state.pen.setJoinStyle(Qt::BevelJoin);
    else if (!lineJoin.isEmpty())
        return false;

    const QString miterLimit = element.attribute(QStringLiteral("stroke-miterlimit"));
    if (!miterLimit.isEmpty()) {
        const std::optional<double> limit = toNumber(miterLimit);
        if (!limit)
            return false;
        io_state.pen.setMiterLimit(*limit);
    }
    return true;
}

} // namespace internal
} // namespace UiCommons
