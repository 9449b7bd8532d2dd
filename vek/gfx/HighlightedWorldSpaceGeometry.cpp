/*
 * Ties a geometry to its highlight group and rejects a missing group, so the halo code can
 * dereference the group without checking.
 */
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"

#include <stdexcept>
#include <utility>

namespace vek {

HighlightedWorldSpaceGeometry::HighlightedWorldSpaceGeometry(
    WorldSpaceGeometry const& i_geometry, std::shared_ptr<HighlightGroupDescription> ip_highlight_group)
    : m_geometry(i_geometry), mp_highlightGroup(std::move(ip_highlight_group))
{
    // The parameter is already moved from, so the member is tested.
    if (!mp_highlightGroup)
        throw std::invalid_argument("ip_highlight_group cannot be a null pointer");
}

} // namespace vek
