/*
 * Generates image volumes whose voxel values can be worked out by hand. One rule,
 * valueAtVoxelCentre, decides between gradient and sphere; slices evaluates it voxel by voxel into
 * 8-bit bitmaps, and create stacks those into an image block. createBoundsBlock instead makes a
 * constant block that takes its bounds and voxel size as given and derives only the voxel counts.
 */
#include "testsupport/views/TestVolumes.h"

#include "vek/bitmap/CachedBitmapSource.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"
#include "vek/imaging/VolumeOrientation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TestSupport {

double GradientSphereBlock::valueAtVoxelCentre(const vek::Point<double, 3>& centre)
{
    const vek::Point<double, 3> sphere = sphereCentre();
    const double dx = centre[0] - sphere[0], dy = centre[1] - sphere[1], dz = centre[2] - sphere[2];
    // The sphere wins over the gradient, and a centre exactly on its surface counts as inside.
    if (dx * dx + dy * dy + dz * dz <= SphereRadius * SphereRadius)
        return SphereValue;
    // The cast drops the half voxel and leaves the column index: the last centre, x = 23.75, gives
    // 47.5, then 47, then the value 94.
    return 2.0 * static_cast<unsigned long>(centre[0] / VoxelSize);
}

std::vector<std::shared_ptr<vek::IBitmapSource>> GradientSphereBlock::slices()
{
    std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
    for (unsigned long s = 0; s < Slices; ++s) {
        std::vector<unsigned char> values;
        values.reserve(Columns * Rows);
        // Values are laid out row by row with the column running fastest; the added 0.5 turns an
        // index into a voxel centre, so column 0 lies at x = 0.25.
        for (unsigned long r = 0; r < Rows; ++r) {
            for (unsigned long c = 0; c < Columns; ++c) {
                const vek::Point<double, 3> centre((c + 0.5) * VoxelSize, (r + 0.5) * VoxelSize, (s + 0.5) * VoxelSize);
                values.push_back(static_cast<unsigned char>(valueAtVoxelCentre(centre)));
            }
        }
        slices.push_back(
            std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(
                std::move(values), vek::SizePixels(Columns, Rows))));
    }
    return slices;
}

std::shared_ptr<vek::IRegularImageBlock> GradientSphereBlock::create()
{
    const vek::VolumeOrientation plain(vek::OrientedAxis3D(vek::Axis3D::X, false),
                                       vek::OrientedAxis3D(vek::Axis3D::Y, false),
                                       vek::OrientedAxis3D(vek::Axis3D::Z, false));
    return vek::CreateImageBlock(vek::BitmapSourcesDenseVolumeSource(slices()),
                                 vek::Size<double, 3>(VoxelSize, VoxelSize, VoxelSize), plain);
}

namespace {

// Answers value queries from m_value whatever the position, while the image data is one constant
// bitmap shared by the slices. The bitmap stores the value cast to unsigned char, so the two agree
// for whole values from 0 to 255.
class BoundsBlock : public vek::IRegularImageBlock
{
public:
    BoundsBlock(const vek::SizeVoxels& size, const vek::Rect<double, 3>& bounds, const vek::Size<double, 3>& voxelSize,
                double value)
        : IRegularImageBlock(vek::PixelFormat::UInt8, size, voxelSize, bounds), m_value(value),
          m_voxels(std::vector<std::shared_ptr<vek::IBitmapSource>>(
              size.GetSlices(),
              std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(
                  std::vector<unsigned char>(size.GetColumns() * size.GetRows(), static_cast<unsigned char>(value)),
                  vek::SizePixels(size.GetColumns(), size.GetRows())))))
    {
    }

    double GetValueAt(const vek::Point<unsigned long, 3>&) const override { return m_value; }
    const vek::IDenseVolumeSource& GetImageData() const override { return m_voxels; }

protected:
    double GetValueAtPhysicalPoint_(const vek::Point<double, 3>&) const override { return m_value; }

private:
    double m_value;
    vek::BitmapSourcesDenseVolumeSource m_voxels;
};

// Rounds to the nearest voxel count, but to at least 1 so that a thin extent still has a voxel:
// 10.3 over 0.5 is 20.6, giving 21, and 0.1 over 0.5 gives 1.
unsigned long voxelsAlong(double extent, double voxel)
{
    return std::max(1ul, static_cast<unsigned long>(std::lround(extent / voxel)));
}

} // namespace

std::shared_ptr<vek::IRegularImageBlock> createBoundsBlock(const vek::Rect<double, 3>& bounds,
                                                           const vek::Size<double, 3>& voxelSize, double value)
{
    const vek::Vector<double, 3>& extent = bounds.GetExtent();
    const vek::SizeVoxels size(voxelsAlong(extent[0], voxelSize[0]), voxelsAlong(extent[1], voxelSize[1]),
                               voxelsAlong(extent[2], voxelSize[2]));
    return std::make_shared<BoundsBlock>(size, bounds, voxelSize, value);
}

} // namespace TestSupport
