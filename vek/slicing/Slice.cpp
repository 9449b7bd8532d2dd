/*
 * Couples a geometry with its image and converts between slice points, whose v grows upwards, and
 * texture coordinates, whose t grows downwards.
 */
#include "vek/slicing/Slice.h"

#include <utility>

namespace vek {
namespace {

Size<double, 2> PixelSize(SliceGeometry const& i_geometry, IBitmapSource const& i_image)
{
    const Size<double, 2>& size = i_geometry.GetSize();
    const SizePixels pixels = i_image.GetSize();
    // Guards the divisions below. A 100 x 50 slice with 200 x 100 pixels gives 0.5 x 0.5.
    if (size[0] == 0.0 || size[1] == 0.0 || pixels.GetWidth() == 0 || pixels.GetHeight() == 0) {
        return Size<double, 2>(0.0, 0.0);
    }
    return Size<double, 2>(size[0] / static_cast<double>(pixels.GetWidth()),
                           size[1] / static_cast<double>(pixels.GetHeight()));
}

} // namespace

// The pixel size is computed from the two members, not the moved-from arguments, so it must stay
// declared after them.
Slice::Slice(SliceGeometry i_geometry, Bitmap<PixelFormat::Double> i_image)
    : m_geometry(std::move(i_geometry)), m_image(std::move(i_image)), m_pixel_size(PixelSize(m_geometry, m_image))
{
}

Slice::Slice(Slice const&) = default;
Slice::Slice(Slice&&) noexcept = default;

Slice& Slice::operator=(Slice i_other)
{
    m_geometry = std::move(i_other.m_geometry);
    m_image = std::move(i_other.m_image);
    m_pixel_size = i_other.m_pixel_size;
    return *this;
}

Slice::~Slice() = default;

// On a 100 x 50 slice, (25, 10) becomes (0.25, 0.8), and GetSliceGeometryPoint turns that back.
// Both sizes must be nonzero.
Point<double, 2> Slice::GetTextureCoordinates(Point<double, 2> const& i_point) const
{
    const Size<double, 2>& size = m_geometry.GetSize();
    return Point<double, 2>(i_point[0] / size[0], 1.0 - i_point[1] / size[1]);
}

Point<double, 2> Slice::GetSliceGeometryPoint(Point<double, 2> const& i_texture_coordinates) const
{
    const Size<double, 2>& size = m_geometry.GetSize();
    return Point<double, 2>(i_texture_coordinates[0] * size[0], (1.0 - i_texture_coordinates[1]) * size[1]);
}

} // namespace vek
