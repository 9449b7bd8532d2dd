#pragma once

#include "VekSlicingExport.h"
#include "vek/math3d/CurveLengthParameterization.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/Size.h"
#include "vek/math3d/Vector.h"
#include "vek/slicing/SliceGeometryFrames.h"

namespace vek {

// Where one slice image lies in a volume: the surface c(s) + h up for the lower contour c, s in
// [0, width] by arc length and h in [0, height]. A planar slice has a two-point contour.
// Threads: immutable; copies share the contour's points; any thread may read it.
class VEKSLICING_EXPORT SliceGeometry
{
public:
    explicit SliceGeometry(Frame<double> const& i_frame);
    // Up is stored normalised. Throws for a negative or zero height and for a zero up vector.
    SliceGeometry(Polyline<double, 3> i_lower_contour, Vector<double, 3> const& i_up, double i_height);

    // The contour point at the index raised by the offset along up; index and offset are clamped.
    Point<double, 3> GetPointAt(PolylineIndex const& i_index, double i_offset) const;
    // x is an arc length along the contour, y a height above it.
    Point<double, 3> GetPointAt(Point<double, 2> const& i_point) const;
    // The two terms of GetPointAt(i_index, i_offset), which is their sum: a slice image computes the first
    // once per column and the second once per row.
    Point<double, 3> GetContourPointAt(PolylineIndex const& i_index) const;
    Vector<double, 3> GetRaiseAt(double i_offset) const;

    Size<double, 2> const& GetSize() const { return m_size; }
    Vector<double, 3> const& GetUp() const { return m_up; }
    CurveLengthParameterization<double, 3> const& GetCurveLengthParameterization() const { return m_parameterization; }
    Polyline<double, 3> const& GetLowerContour() const { return m_lower_contour; }
    SliceGeometryFrames const& GetFrames() const { return m_frames; }

private:
    Polyline<double, 3> m_lower_contour;
    CurveLengthParameterization<double, 3> m_parameterization;
    Vector<double, 3> m_up;
    Size<double, 2> m_size;
    SliceGeometryFrames m_frames;
};

} // namespace vek
