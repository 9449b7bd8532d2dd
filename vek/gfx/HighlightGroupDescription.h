#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"

#include <memory>

namespace vek {

// A highlight group: the colour of its silhouette and halo (alpha scales the halo) and the halo radius in
// pixels. Groups are told apart by object, not by value. Immutable, so any thread may read it.
class VEKGFX_EXPORT HighlightGroupDescription
{
public:
    // Nothing is validated: radius 0 is a group without halo.
    static std::shared_ptr<HighlightGroupDescription> Create(Color const& i_color, unsigned char i_radius);

    HighlightGroupDescription(Color const& i_color, unsigned char i_radius);

    Color GetHighlightColor() const { return m_highlightColor; }
    unsigned char GetHighlightRadius() const { return m_highlightRadius; }

private:
    Color const m_highlightColor;
    unsigned char const m_highlightRadius;
};

} // namespace vek
