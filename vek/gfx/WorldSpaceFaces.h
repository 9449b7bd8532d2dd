#pragma once

#include "vek/gfx/FaceOrientation.h"
#include "vek/gfx/WorldSpaceGeometry.h"

#include <utility>

namespace vek {

// A world-space geometry and the faces of it to draw.
class WorldSpaceFaces
{
public:
    WorldSpaceFaces(WorldSpaceGeometry i_geometry, Flags<FaceOrientation> i_orientations)
        : m_geometry(std::move(i_geometry)), m_orientations(i_orientations)
    {
    }

    WorldSpaceGeometry const& GetGeometry() const { return m_geometry; }
    Flags<FaceOrientation> GetOrientations() const { return m_orientations; }

private:
    WorldSpaceGeometry m_geometry;
    Flags<FaceOrientation> m_orientations;
};

} // namespace vek
