/*
 * Settles which slices have no pixels and works out the pixel centres of the rest, once per column
 * and once per row. HasNoPixels is the check to run before building SlicePixelPoints, whose
 * constructor divides by the texture's width and height. EmptySlice gives the image for a geometry
 * where HasNoPixels returns true.
 */
#include "vek/slicing/internal/SlicePixels.h"

#include <stdexcept>

namespace vek {
namespace internal {

Slice EmptySlice(SliceGeometry const& i_geometry)
{
    return Slice(i_geometry, Bitmap<PixelFormat::Double>(CachedBitmapSource::CreateEmpty(PixelFormat::Double)));
}

bool HasNoPixels(SliceGeometry const& i_geometry, SizePixels const& i_texture_size)
{
    // The geometry decides first, so one without frames accepts an empty texture size too.
    if (i_geometry.GetFrames().empty()) {
        return true;
    }
    if (i_texture_size.GetWidth() == 0 || i_texture_size.GetHeight() == 0) {
        throw std::invalid_argument("i_texture_size is empty but the slice geometry is not");
    }
    return false;
}

SlicePixelPoints::SlicePixelPoints(SliceGeometry const& i_geometry, SizePixels const& i_texture_size)
{
    const unsigned long columns = i_texture_size.GetWidth();
    const unsigned long rows = i_texture_size.GetHeight();
    const double width = i_geometry.GetSize()[0];
    const double height = i_geometry.GetSize()[1];
    const double pixelWidth = width / static_cast<double>(columns);
    const double pixelHeight = height / static_cast<double>(rows);
    const CurveLengthParameterization<double, 3>& parameterization = i_geometry.GetCurveLengthParameterization();
    m_us.reserve(columns);
    m_indices.reserve(columns);
    m_contour_points.reserve(columns);
    for (unsigned long column = 0; column < columns; ++column) {
        // A width of 30 over 6 columns gives 2.5, 7.5 and so on up to 27.5.
        m_us.push_back(0.5 * pixelWidth + static_cast<double>(column) * pixelWidth);
        m_indices.push_back(parameterization.ToIndex(m_us.back()));
        m_contour_points.push_back(i_geometry.GetContourPointAt(m_indices.back()));
    }
    m_vs.reserve(rows);
    m_raises.reserve(rows);
    for (unsigned long row = 0; row < rows; ++row) {
        // Row 0 is the top: a height of 20 over 4 rows gives 17.5, 12.5, 7.5 and 2.5.
        m_vs.push_back((height - 0.5 * pixelHeight) - static_cast<double>(row) * pixelHeight);
        m_raises.push_back(i_geometry.GetRaiseAt(m_vs.back()));
    }
}

} // namespace internal
} // namespace vek
