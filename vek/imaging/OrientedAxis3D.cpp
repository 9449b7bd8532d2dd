/*
 * Turns an axis and its direction flag into a signed unit vector.
 */
#include "vek/imaging/OrientedAxis3D.h"

#include <stdexcept>

namespace vek {

OrientedAxis3D::OrientedAxis3D(Axis3D i_axis, bool i_inverse) : m_axis(i_axis), m_inverse(i_inverse) {}

Vector<double, 3> OrientedAxis3D::ToVector() const
{
    Vector<double, 3> direction;
    switch (m_axis) {
    case Axis3D::X:
    case Axis3D::Y:
    case Axis3D::Z:
        // The enumerator's value is the component index, so Axis3D must number its axes in
        // component order.
        direction[static_cast<std::size_t>(m_axis)] = m_inverse ? -1.0 : 1.0;
        return direction;
    }
    throw std::logic_error("This shouldn't happen");
}

} // namespace vek
