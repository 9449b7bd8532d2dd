#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>

class QDomElement;

namespace UiCommons {
namespace internal {

// The drawing state inherited from the enclosing groups while reading SVG.
struct SvgPathData
{
    // No stroke; solid black fill; full opacity.
    SvgPathData();

    QPainterPath path;
    QPen pen;
    QBrush brush;
    double opacity = 1.0;
};

// Applies the element's presentation attributes in their fixed order. False at the first malformed value; the
// attributes before it stay applied, the later ones are not applied.
bool applyAttributes(const QDomElement& element, SvgPathData& io_state);

} // namespace internal
} // namespace UiCommons
