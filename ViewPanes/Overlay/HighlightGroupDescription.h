#pragma once

#include "ViewPanesExport.h"

#include <QColor>

namespace ViewPanes {
namespace Overlay {

// One kind of highlight (hovered, selected) drawn as an outline round overlay items; shared through
// std::shared_ptr, and a group's identity is its pointer. The drawn pen is twice the width, half of it hidden
// under the item.
class VIEWPANES_EXPORT HighlightGroupDescription
{
public:
    HighlightGroupDescription(const QColor& color, int width) : m_color(color), m_width(width) {}

    const QColor& getColor() const { return m_color; }
    int getWidth() const { return m_width; }

private:
    QColor m_color;
    int m_width;
};

} // namespace Overlay
} // namespace ViewPanes
