/*
 * The constructor and the setter both pass the direction through GetNormalized, so its length is
 * dropped: (0, 0, 2) is stored as (0, 0, 1).
 */
#include "vek/gfx/DirectionalLightsource.h"

#include "vek/math3d/GetNormalized.h"

namespace vek {

DirectionalLightsource::DirectionalLightsource(Color const& i_color, Vector<float, 3> const& i_direction)
    : m_color(i_color), m_direction(GetNormalized(i_direction))
{
}

void DirectionalLightsource::SetDirection(Vector<float, 3> const& i_direction)
{
    m_direction = GetNormalized(i_direction);
}

} // namespace vek
