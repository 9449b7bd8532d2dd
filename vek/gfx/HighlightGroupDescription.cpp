/*
 * Builds highlight groups as shared objects; since entries are grouped by pointer, two Create
 * calls with equal values still give two separate groups, each with its own halo.
 */
#include "vek/gfx/HighlightGroupDescription.h"

namespace vek {

std::shared_ptr<HighlightGroupDescription> HighlightGroupDescription::Create(Color const& i_color,
                                                                             unsigned char i_radius)
{
    return std::make_shared<HighlightGroupDescription>(i_color, i_radius);
}

HighlightGroupDescription::HighlightGroupDescription(Color const& i_color, unsigned char i_radius)
    : m_highlightColor(i_color), m_highlightRadius(i_radius)
{
}

} // namespace vek
