#pragma once

#include "VekImagingExport.h"
#include "vek/imaging/Axis3D.h"
#include "vek/math3d/Vector.h"

namespace vek {

// A world axis and whether a volume dimension runs against it.
class VEKIMAGING_EXPORT OrientedAxis3D
{
public:
    OrientedAxis3D(Axis3D i_axis, bool i_inverse);

    Axis3D GetAxis() const { return m_axis; }
    bool IsInverse() const { return m_inverse; }

    // The unit vector of the axis, negated when inverse.
    Vector<double, 3> ToVector() const;

    bool operator==(const OrientedAxis3D& i_other) const
    {
        return m_axis == i_other.m_axis && m_inverse == i_other.m_inverse;
    }
    bool operator!=(const OrientedAxis3D& i_other) const { return !(*this == i_other); }

private:
    Axis3D m_axis;
    bool m_inverse;
};

} // namespace vek
