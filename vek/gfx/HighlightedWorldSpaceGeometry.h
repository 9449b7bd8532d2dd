#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/WorldSpaceGeometry.h"

#include <memory>

namespace vek {

class HighlightGroupDescription;

// One drawn geometry tagged with a highlight group; a node in two groups gives two of these. A value.
class VEKGFX_EXPORT HighlightedWorldSpaceGeometry
{
public:
    // Throws std::invalid_argument for a null group.
    HighlightedWorldSpaceGeometry(WorldSpaceGeometry const& i_geometry,
                                  std::shared_ptr<HighlightGroupDescription> ip_highlight_group);

    WorldSpaceGeometry const& GetGeometry() const { return m_geometry; }
    std::shared_ptr<HighlightGroupDescription> GetHighlightGroup() const { return mp_highlightGroup; }

private:
    WorldSpaceGeometry m_geometry;
    std::shared_ptr<HighlightGroupDescription> mp_highlightGroup;
};

} // namespace vek
