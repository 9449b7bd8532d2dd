#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/math3d/Vector.h"

namespace vek {

// A light from one direction, of one colour. The direction points from the surface towards the light (a face
// whose normal equals it is lit fully), the opposite of the way the light travels. It is kept normalised; a zero
// direction is not refused and gives components that are not numbers.
class VEKGFX_EXPORT DirectionalLightsource
{
public:
    DirectionalLightsource(Color const& i_color, Vector<float, 3> const& i_direction);

    void SetColor(Color const& i_color) { m_color = i_color; }
    Color const& GetColor() const { return m_color; }
    void SetDirection(Vector<float, 3> const& i_direction);
    Vector<float, 3> const& GetDirection() const { return m_direction; }

private:
    Color m_color;
    Vector<float, 3> m_direction;
};

} // namespace vek
