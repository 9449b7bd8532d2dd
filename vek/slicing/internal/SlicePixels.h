#pragma once

#include "VekSlicingExport.h"
#include "VekUtility/SizePixels.h"
#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/Vector.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGeometry.h"
#include "vek/slicing/internal/ParallelRows.h"

#include <memory>
#include <vector>

namespace vek {
namespace internal {

// The empty slice image of a geometry without frames.
VEKSLICING_EXPORT Slice EmptySlice(SliceGeometry const& i_geometry);

// Whether a slice of the geometry has no pixels; throws where the texture size is empty but the geometry
// is not.
VEKSLICING_EXPORT bool HasNoPixels(SliceGeometry const& i_geometry, SizePixels const& i_texture_size);

// The pixel centres of a slice image, by column and by row: the slice point (u, v) of pixel (column, row)
// is (GetU(column), GetV(row)), and its volume point GetContourPoint(column) + GetRaise(row), which is
// what SliceGeometry::GetPointAt gives for it. Every pixel of a column shares the curve search.
class VEKSLICING_EXPORT SlicePixelPoints
{
public:
    // The texture size must not be empty.
    SlicePixelPoints(SliceGeometry const& i_geometry, SizePixels const& i_texture_size);

    double GetU(unsigned long i_column) const { return m_us[i_column]; }
    double GetV(unsigned long i_row) const { return m_vs[i_row]; }
    PolylineIndex const& GetIndex(unsigned long i_column) const { return m_indices[i_column]; }
    Point<double, 3> const& GetContourPoint(unsigned long i_column) const { return m_contour_points[i_column]; }
    Vector<double, 3> const& GetRaise(unsigned long i_row) const { return m_raises[i_row]; }

private:
    std::vector<double> m_us;
    std::vector<double> m_vs;
    std::vector<PolylineIndex> m_indices;
    std::vector<Point<double, 3>> m_contour_points;
    std::vector<Vector<double, 3>> m_raises;
};

// The pixels of a block of rows that is worth waking a worker for, where each pixel costs a few nanoseconds.
constexpr unsigned long CheapPixelsPerBlock = 4096;

// The fewest rows of i_columns columns that hold i_pixels pixels.
inline unsigned long RowsOfAtLeast(unsigned long i_pixels, unsigned long i_columns)
{
    return i_columns == 0 ? 1 : (i_pixels + i_columns - 1) / i_columns;
}

// A bitmap of doubles filled a row at a time by f(row, pixels of the row), rows split as
// ComputeRowsInParallel does. f is called from several threads at once.
template <typename RowFunction>
Bitmap<PixelFormat::Double> CalculateRows(SizePixels const& i_size, RowFunction const& i_compute_row,
                                          unsigned long i_min_rows_per_block = 1)
{
    if (i_size.GetWidth() == 0 || i_size.GetHeight() == 0) {
        return Bitmap<PixelFormat::Double>(CachedBitmapSource::CreateEmpty(PixelFormat::Double));
    }
    const unsigned long columns = i_size.GetWidth();
    // Every row function writes each pixel of its row, and a failure leaves no image: the pixels are not
    // zeroed first, which would cost a pass over the whole image and its page faults.
    std::unique_ptr<double[]> pixels(new double[i_size.GetNbPixels()]);
    double* const data = pixels.get();
    ComputeRowsInParallel(
        i_size.GetHeight(),
        [&](unsigned long i_first_row, unsigned long i_row_count) {
            for (unsigned long row = i_first_row; row < i_first_row + i_row_count; ++row) {
                i_compute_row(row, data + row * columns);
            }
        },
        i_min_rows_per_block);
    return Bitmap<PixelFormat::Double>(CachedBitmapSource::Create<std::unique_ptr<double[]>>(
        PixelFormat::Double, std::move(pixels),
        [](std::unique_ptr<double[]> const& i_pixels) { return reinterpret_cast<const char*>(i_pixels.get()); }, i_size,
        MinBitmapRowStride(PixelFormat::Double, columns)));
}

} // namespace internal
} // namespace vek
