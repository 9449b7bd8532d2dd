#pragma once

#include "VekSlicingExport.h"
#include "VekUtility/SizePixels.h"
#include "vek/bitmap/Bitmap.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Size.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGeometry.h"
#include "vek/slicing/internal/SlicePixels.h"

#include <type_traits>

namespace vek {

// Fills a bitmap of doubles with g(column, row) for every pixel, rows split over up to the slice thread
// count of threads (SliceThreadCount.h). g is called from several threads at once.
template <PixelFormat F, typename Function>
Bitmap<F> CalculateBitmap(SizePixels const& i_size, Function const& i_get_pixel)
{
    static_assert(F == PixelFormat::Double, "slice images hold doubles");
    const unsigned long columns = i_size.GetWidth();
    return internal::CalculateRows(i_size, [&](unsigned long i_row, double* o_pixels) {
        for (unsigned long column = 0; column < columns; ++column) {
            o_pixels[column] = i_get_pixel(column, i_row);
        }
    });
}

template <PixelFormat F> class TypedImageBlockSampler;

namespace internal {
// Value functions whose samples cost a few nanoseconds: a block of their rows is only worth a worker's wake-up
// when it holds thousands of pixels.
template <typename Function> struct IsInlinedVolumeSampler : std::false_type
{
};
template <PixelFormat F> struct IsInlinedVolumeSampler<TypedImageBlockSampler<F>> : std::true_type
{
};

// A size whose pixel count wraps would make the image buffer smaller than the pixels written into it.
inline void CheckPixelCount(SizePixels const& i_texture_size)
{
    if (i_texture_size.GetHeight() > std::vector<double>().max_size() / i_texture_size.GetWidth()) {
        throw std::invalid_argument("i_texture_size has more pixels than a slice image can hold");
    }
}
} // namespace internal

// The slice of a geometry with one value per pixel centre: f gets the slice point (u, v), u along the
// width from 0, v along the height, row 0 at the top (v near the height). A geometry without frames gives
// an empty image, whatever the texture size.
template <typename Function>
Slice CalculateSlice(SliceGeometry const& i_geometry, SizePixels const& i_texture_size, Function const& i_get_value)
{
    if (internal::HasNoPixels(i_geometry, i_texture_size)) {
        return internal::EmptySlice(i_geometry);
    }
    internal::CheckPixelCount(i_texture_size);
    const double width = i_geometry.GetSize()[0];
    const double height = i_geometry.GetSize()[1];
    const double pixelWidth = width / static_cast<double>(i_texture_size.GetWidth());
    const double pixelHeight = height / static_cast<double>(i_texture_size.GetHeight());
    Bitmap<PixelFormat::Double> image = CalculateBitmap<PixelFormat::Double>(i_texture_size, [&](unsigned long i_column,
                                                                                                 unsigned long i_row) {
        return i_get_value(Point<double, 2>(0.5 * pixelWidth + static_cast<double>(i_column) * pixelWidth,
                                            (height - 0.5 * pixelHeight) - static_cast<double>(i_row) * pixelHeight));
    });
    return Slice(i_geometry, std::move(image));
}

// The slice whose pixels are the volume's values at their points on the geometry. The value function is
// called with the point SliceGeometry::GetPointAt gives for each pixel centre, from several threads at once.
template <typename Function>
Slice CalculateSliceThroughVolume(SliceGeometry const& i_geometry, SizePixels const& i_texture_size,
                                  Function const& i_get_volume_value)
{
    if (internal::HasNoPixels(i_geometry, i_texture_size)) {
        return internal::EmptySlice(i_geometry);
    }
    internal::CheckPixelCount(i_texture_size);
    const internal::SlicePixelPoints points(i_geometry, i_texture_size);
    const unsigned long columns = i_texture_size.GetWidth();
    const unsigned long minRowsPerBlock = internal::IsInlinedVolumeSampler<Function>::value
                                              ? internal::RowsOfAtLeast(internal::CheapPixelsPerBlock, columns)
                                              : 1;
    return Slice(i_geometry, internal::CalculateRows(
                                 i_texture_size,
                                 [&](unsigned long i_row, double* o_pixels) {
                                     const Vector<double, 3> raise = points.GetRaise(i_row);
                                     for (unsigned long column = 0; column < columns; ++column) {
                                         o_pixels[column] = i_get_volume_value(points.GetContourPoint(column) + raise);
                                     }
                                 },
                                 minRowsPerBlock));
}

// Columns and rows such that no pixel spans more than one voxel along the axis its direction crosses
// fastest. Throws std::invalid_argument for a voxel size that is not finite and positive, or a size whose
// pixel count does not fit in an unsigned long.
VEKSLICING_EXPORT SizePixels SuggestTextureSize(SliceGeometry const& i_geometry, Size<double, 3> const& i_voxel_size);

} // namespace vek
