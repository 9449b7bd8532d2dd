/*
 * Turns an image block into sets of slices: parallel cuts stacked along z, upright cuts across a
 * curve, and one simulated radiograph along that curve. Each creator describes the slice geometry
 * with a generator, derives the slice positions from the generator's range, hands the generator
 * and a block sampler to a slice generator, and wraps the result with the positions in a SliceSet.
 * The curved kinds first move the curve by the scan origin and compute one texture size shared by
 * their slices. Positions and texture size have to be computed before the generator is moved away,
 * since they read from it.
 */
#include "VekComponents/SliceSetFactory.h"

#include "VekComponents/Settings/SliceSet.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/internal/SliceSetBuilding.h"

#include "Utilities/LinearTransform.h"
#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineData.h"
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"
#include "vek/slicing/ParallelSliceGeometryGenerator.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceGeometry.h"
#include "vek/slicing/SliceSet.h"

#include <Logger/Log.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VekComponents {
namespace Internal {

// Steps from the lower end of the generator's range in units of spacing. The count is the range
// divided by spacing, rounded up: [0;10] with spacing 3 gives ceil(3.33) = 4 slices at 0, 3, 6 and
// 9. The upper end gets no slice of its own: [0;9] gives three, at 0, 3 and 6.
std::vector<double> calculateSlicePositions(const vek::ISliceGeometryGenerator& generator, double spacing)
{
    const double lo = generator.GetPositionRange().GetLower();
    const double hi = generator.GetPositionRange().GetUpper();
    const double wanted = std::ceil((hi - lo) / spacing);
    // Stays 1 for an empty range, where wanted is 0, and for a NaN, which fails both comparisons
    // below. The code after the loop and suggestFixedTextureSize rely on at least one position.
    unsigned long count = 1;
    // Compared as a double, before any cast: a spacing of 0 over a non-empty range makes wanted
    // infinite, and converting that to an integer is undefined.
    if (wanted > static_cast<double>(SliceSetFactory::MaximumSliceCount)) {
        LOGGER_WARN("SliceSetFactory", "a slice distance of " << spacing << " mm over [" << lo << ";" << hi
                                                              << "] makes " << wanted << " slices; keeping the first "
                                                              << SliceSetFactory::MaximumSliceCount << ".");
        count = SliceSetFactory::MaximumSliceCount;
    } else if (wanted >= 1.0) {
        count = static_cast<unsigned long>(wanted);
    }
    LOGGER_INFO("SliceSetFactory", "creating set of " << count << " slices, position range is [" << lo << ";" << hi
                                                      << "], thickness is " << spacing << " mm.");
    std::vector<double> positions;
    positions.reserve(count);
    double position = lo;
    for (unsigned long index = 0; index < count; ++index) {
        positions.push_back(position);
        position += spacing;
    }
    // Repeated addition gathers rounding error, so the last position can land slightly above the
    // range; it is pulled back to the upper end.
    if (positions.back() > hi)
        positions.back() = hi;
    return positions;
}

// Makes the curve relative to the origin and flattens it: with origin (10, 20, 5) the point (13,
// 24, 7) becomes (3, 4, 0). A closed curve stays closed.
vek::Polyline<double, 3> calculateReferencePolyline(const vek::Polyline<double, 3>& curve,
                                                    const vek::Point<double, 3>& origin)
{
    std::vector<vek::Point<double, 3>> points;
    for (const vek::Point<double, 3>& point : curve.GetPointSequence())
        points.emplace_back(point[0] - origin[0], point[1] - origin[1], 0.0);
    return vek::Polyline<double, 3>(
        std::make_shared<const vek::PolylineData<double, 3>>(std::move(points), curve.IsClosed()));
}

namespace {

// The largest square pixel that is no larger than a voxel along the axis.
double pixelAlong(const vek::Vector<double, 3>& axis, const vek::Size<double, 3>& voxelSize)
{
    // A voxel edge divided by the matching component of the unit axis is the length along the axis
    // that crosses the voxel in that direction. Voxels of 0.2 x 0.2 x 0.4 and the axis (0.6, 0.8,
    // 0) give 0.33, 0.25 and infinity, so the result is 0.25; a zero component drops out as
    // infinity.
    const vek::Vector<double, 3> unit = vek::GetNormalized(axis);
    return std::min(
        {std::fabs(voxelSize[0] / unit[0]), std::fabs(voxelSize[1] / unit[1]), std::fabs(voxelSize[2] / unit[2])});
}

} // namespace

// Finds one texture size for the whole set, with square pixels as fine as the finer of the two
// picture directions needs. Width, height and the up direction are taken from the first slice;
// positions must not be empty.
vek::SizePixels suggestFixedTextureSize(const vek::ISliceGeometryGenerator& generator,
                                        const std::vector<double>& positions, const vek::Size<double, 3>& voxelSize)
{
    const vek::SliceGeometry first = generator.Generate(positions.front());
    const double width = first.GetSize()[0];
    const double height = first.GetSize()[1];
    double a = std::numeric_limits<double>::max();
    // The right direction can differ from frame to frame and from slice to slice, so the smallest
    // pixel over all of them is used.
    for (const double position : positions) {
        const vek::SliceGeometry geometry = generator.Generate(position);
        for (const vek::Frame<double>& frame : geometry.GetFrames())
            a = std::min(a, pixelAlong(frame.GetRight(), voxelSize));
    }
    const double b = pixelAlong(first.GetUp(), voxelSize);
    // Both branches below come down to dividing by the smaller of a and b. For a 60 x 40 slice
    // with a = 0.2 and b = 0.4 the ratio is 0.5: columns are 60 / 0.2 = 300 and rows 40 / 0.4 /
    // 0.5 = 200, which is 40 / 0.2.
    const double ratio = a / b;
    const double columns = std::ceil(ratio >= 1.0 ? width / a * ratio : width / a);
    const double rows = std::ceil(ratio < 1.0 ? height / b / ratio : height / b);
    return vek::SizePixels(static_cast<unsigned long>(columns), static_cast<unsigned long>(rows));
}

// Returns the weight of one sample value. The second number of each pair is divided by the slab
// depth, so a slab twice as deep gets half the weight per sample. The depth must not be 0;
// createPanoramicXray sees to that before calling.
std::function<double(double)> absorptionFunction(std::vector<std::pair<double, double>> list, double insideDepth,
                                                 double outsideDepth)
{
    const double depth = insideDepth + outsideDepth;
    for (auto& point : list)
        point.second /= depth;
    const Utilities::LinearTransform transform(list);
    // The sample is scaled from 0..255 to 0..1, looked up, and multiplied by itself again, so a
    // sample of 0 weighs nothing whatever finite value the transform gives. The transform is
    // captured by value and outlives this call.
    return [transform](double value) {
        const double intensity = value / 255.0;
        return transform.transform(intensity) * intensity;
    };
}

// Maps 0..1 to a byte, cutting off the fraction: 0.5 gives 127.5 and so 127, 1.2 is limited to
// 255, and -0.1 to 0. NaN and both infinities become 0, because clamp would let a NaN through to a
// cast that is undefined for it.
unsigned char xRayTransfer(double value)
{
    const double scaled = value * 255.0;
    if (!std::isfinite(scaled))
        return 0;
    return static_cast<unsigned char>(std::clamp(std::trunc(scaled), 0.0, 255.0));
}

} // namespace Internal

namespace {

using Internal::calculateReferencePolyline;
using Internal::calculateSlicePositions;
using Internal::suggestFixedTextureSize;

// The sampler keeps a reference to the block: the generator keeps the block alive with it.
vek::SliceGenerator::ValueFunction samplerOf(const std::shared_ptr<vek::IRegularImageBlock>& block)
{
    return [block, sampler = vek::ImageBlockSampler(*block)](const vek::Point<double, 3>& point) {
        return sampler(point);
    };
}

// An upright wall that stands on the flattened curve and is as high as the block.
vek::SliceGeometry curvedGeometry(const vek::IRegularImageBlock& block, const vek::Point<double, 3>& origin,
                                  const vek::Polyline<double, 3>& curve)
{
    return vek::SliceGeometry(calculateReferencePolyline(curve, origin), vek::Vector<double, 3>(0.0, 0.0, 1.0),
                              block.GetPhysicalSize()[2]);
}

std::unique_ptr<SliceSet::Picture> xRayImageFilter(const SliceSet::SliceImage& image)
{
    using Filtered = vek::FilteredBitmap<vek::PixelFormat::UInt8>;
    return std::make_unique<Filtered>(Filtered::Create(image.GetSource(), &Internal::xRayTransfer));
}

} // namespace

std::unique_ptr<SliceSet> SliceSetFactory::createAxial(std::shared_ptr<vek::IRegularImageBlock> block,
                                                       const vek::Point<double, 3>& origin, double positionOffset,
                                                       bool reversed)
{
    const vek::Point<double, 3>& corner = block->GetPhysicalBounds().GetOrigin();
    const vek::Size<double, 3>& extent = block->GetPhysicalSize();
    const vek::Size<double, 3>& voxel = block->GetVoxelSize();
    // The first slice lies in the middle of the lowest voxel layer, so that later steps of one
    // voxel also meet layer centres.
    const double z = corner[2] + voxel[2] / 2.0;
    // Both frames cover the same rectangle. Reversed starts at the far y edge and points the rows
    // toward -y: for corner y 0 and extent 100 they run from 100 down to 0.
    const vek::Frame<double> frame =
        reversed ? vek::Frame<double>(vek::Point<double, 3>(corner[0], corner[1] + extent[1], z),
                                      vek::Vector<double, 3>(1, 0, 0), vek::Vector<double, 3>(0, -1, 0), extent[0],
                                      extent[1])
                 : vek::Frame<double>(vek::Point<double, 3>(corner[0], corner[1], z), vek::Vector<double, 3>(1, 0, 0),
                                      vek::Vector<double, 3>(0, 1, 0), extent[0], extent[1]);
    // Positions are distances from the frame, not world z: a block 10 high with voxels of 0.2 has
    // the range [0;10] and about 50 slices.
    auto generator = std::make_unique<vek::ParallelSliceGeometryGenerator>(
        vek::SliceGeometry(frame), vek::Vector<double, 3>(0, 0, 1), vek::Range<double>(0.0, extent[2]));
    std::vector<double> positions = calculateSlicePositions(*generator, voxel[2]);
    auto set = std::make_unique<vek::SliceSet>(
        vek::SliceGenerator::CreateResamplingSliceGenerator(std::move(generator), voxel, samplerOf(block)),
        std::move(positions));
    return std::make_unique<SliceSet>(std::move(set), origin, positionOffset, voxel[2]);
}

std::unique_ptr<SliceSet> SliceSetFactory::createCrossSectional(std::shared_ptr<vek::IRegularImageBlock> block,
                                                                const vek::Point<double, 3>& origin, double,
                                                                const vek::Polyline<double, 3>& curve)
{
    const double lingual = Settings::SliceSet::getCrossSectionalLingualDistance(30.0);
    const double buccal = Settings::SliceSet::getCrossSectionalBuccalDistance(30.0);
    // The two distances are limits on opposite sides of the curve, hence the minus sign: settings
    // of 30 and 30 arrive as 30 and -30.
    auto generator = std::make_unique<vek::CrossSectionalSliceGeometryGenerator>(curvedGeometry(*block, origin, curve),
                                                                                 lingual, -buccal);
    std::vector<double> positions =
        calculateSlicePositions(*generator, Settings::SliceSet::getCrossSectionalSliceDistance(1.0));
    const vek::SizePixels texture = suggestFixedTextureSize(*generator, positions, block->GetVoxelSize());
    auto set = std::make_unique<vek::SliceSet>(
        vek::SliceGenerator::CreateResamplingSliceGenerator(std::move(generator), texture, samplerOf(block)),
        std::move(positions));
    return std::make_unique<SliceSet>(std::move(set), origin, 0.0,
                                      Settings::SliceSet::getCrossSectionalSliceDistance(1.0));
}

std::unique_ptr<SliceSet> SliceSetFactory::createPanoramicXray(std::shared_ptr<vek::IRegularImageBlock> block,
                                                               const vek::Point<double, 3>& origin, double,
                                                               const vek::Polyline<double, 3>& curve)
{
    // The range [0;0] is empty, so calculateSlicePositions yields the single position 0, whatever
    // spacing it is given.
    auto generator = std::make_unique<vek::PanoramicSliceGeometryGenerator>(curvedGeometry(*block, origin, curve),
                                                                            vek::Range<double>(0.0, 0.0));
    std::vector<double> positions = calculateSlicePositions(*generator, 1.0);
    const vek::Size<double, 3>& voxel = block->GetVoxelSize();
    const vek::SizePixels texture = suggestFixedTextureSize(*generator, positions, voxel);

    double inside = Settings::SliceSet::getPanoramicXrayInsideDepth(5.0);
    double outside = Settings::SliceSet::getPanoramicXrayOutsideDepth(5.0);
    // Written as a negated comparison so that a NaN sum is caught as well as zero and negative
    // ones.
    if (!(inside + outside > 0.0)) {
        // An empty slab has no rays, and the absorption weights are divided by its depth.
        LOGGER_WARN("SliceSetFactory", "PanoramicXrayInsideDepth and PanoramicXrayOutsideDepth add up to 0; using "
                                       "5 mm each.");
        inside = 5.0;
        outside = 5.0;
    }
    // The smaller voxel edge in x and y is handed to the setting as the value to start from.
    const double step = Settings::SliceSet::getPanoramicXrayStep(std::min(voxel[0], voxel[1]));
    // Has to follow the check above, as it divides by the final inside and outside depths.
    auto absorption =
        Internal::absorptionFunction(Settings::SliceSet::getPanoramicXrayAbsorptionTransform(), inside, outside);

    auto set = std::make_unique<vek::SliceSet>(
        vek::SliceGenerator::CreateXRaySliceGenerator(std::move(generator), -inside, outside, step, texture,
                                                      samplerOf(block), absorption),
        std::move(positions));
    auto result = std::make_unique<SliceSet>(std::move(set), origin, 0.0, 1.0);
    // The rays yield numbers, not bytes; the filter turns them into 8-bit grey through
    // xRayTransfer.
    result->setImageFilter(&xRayImageFilter);
    return result;
}

} // namespace VekComponents
