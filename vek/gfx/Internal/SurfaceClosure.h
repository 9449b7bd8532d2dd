#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Rect.h"

namespace vek {

class IGeometrySource;
template <typename T> class Matrix;

// Whether a triangle surface encloses space, and which way its counter-clockwise sides face. Closed means that
// every edge of a triangle with three distinct corners (corners counted equal by their exact coordinates) is met
// by exactly one triangle running along it the other way; a closed surface then faces outward when its signed
// volume is positive.
enum class SurfaceClosure
{
    Open,
    Outward,
    Inward
};

struct SurfaceShape
{
    SurfaceClosure closure = SurfaceClosure::Open;
    // Of the positions the source writes.
    Rect<float, 3> bounds;
};

// Reads every triangle of the source once, on the calling thread; a source of another geometry type, or of no
// triangle, is open. Errors of the source propagate.
VEKGFX_EXPORT SurfaceShape GetSurfaceShape(IGeometrySource const& i_source);

// Whether no back face of the closed surface can ever show through its front faces under the transform from
// model to clip coordinates: the surface lies wholly in front of the near plane, so the eye is outside it, and the
// transform turns its outward side into front faces (the usual projections mirror, so their determinant is
// negative).
VEKGFX_EXPORT bool AreBackFacesHidden(SurfaceShape const& i_shape, Matrix<float> const& i_modelToClip);

} // namespace vek
