#pragma once

#include "VekSlicingExport.h"
#include "vek/bitmap/Bitmap.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Size.h"
#include "vek/slicing/SliceGeometry.h"

namespace vek {

// A computed slice: its geometry, its image of one double per pixel (row 0 at the top of the slice) and
// the size of a pixel in slice units, (0, 0) for an empty image or geometry.
// Threads: immutable; copies share the image's pixels.
class VEKSLICING_EXPORT Slice
{
public:
    Slice(SliceGeometry i_geometry, Bitmap<PixelFormat::Double> i_image);
    Slice(Slice const&);
    Slice(Slice&&) noexcept;
    Slice& operator=(Slice i_other);
    ~Slice();

    SliceGeometry const& GetGeometry() const { return m_geometry; }
    Bitmap<PixelFormat::Double> const& GetImage() const { return m_image; }
    Size<double, 2> const& GetPixelSize() const { return m_pixel_size; }

    // Texture coordinates of a slice point (u, v): t = 0 at the top row.
    Point<double, 2> GetTextureCoordinates(Point<double, 2> const& i_point) const;
    Point<double, 2> GetSliceGeometryPoint(Point<double, 2> const& i_texture_coordinates) const;

private:
    SliceGeometry m_geometry;
    Bitmap<PixelFormat::Double> m_image;
    Size<double, 2> m_pixel_size;
};

} // namespace vek
