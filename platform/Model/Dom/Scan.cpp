/*
 * Turns the decoded slices of a scan into one image volume and works out where that volume lies
 * along the stacking axis. setActiveImages checks its input, builds the block without holding the
 * lock, and then stores block and origin together under it. The getters return copies under the
 * same mutex.
 */
#include "Model/Dom/Scan.h"

#include "Logger/Log.h"
#include "Model/ItemDataProvider.h"
#include "Model/internal/PreparedData.h"
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"
#include "vek/imaging/CreateImageBlock.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Model {
namespace Dom {

Scan::Scan(std::shared_ptr<vantorel::Scan> data)
    : Item(std::make_shared<ItemDataProvider<vantorel::Scan>>(Internal::prepare(data))), m_data(data)
{
}

Scan::~Scan() = default;

const std::string& Scan::getTypeName() const
{
    return vantorel::Scan::GetInternalName();
}

bool Scan::setActiveImages(const std::vector<std::shared_ptr<vek::IBitmapSource>>& bitmaps,
                           const std::vector<double>& positions)
{
    if (bitmaps.empty() || bitmaps.size() != positions.size()) {
        LOGGER_WARN("Scan", "refusing " << bitmaps.size() << " slices with " << positions.size() << " positions.");
        return false;
    }
    if (std::any_of(bitmaps.begin(), bitmaps.end(), [](const auto& bitmap) { return !bitmap; })) {
        LOGGER_WARN("Scan", "refusing a null slice.");
        return false;
    }
    // The absolute value allows for positions that run downwards: 11.0, 10.5, 10.0 gives a spacing
    // of 0.5. A single slice has no neighbour to measure against and takes the stored thickness.
    const double spacing =
        bitmaps.size() > 1 ? std::abs(positions[1] - positions[0]) : m_data->ScannerConfiguration.SliceThickness;
    const vek::Size<double, 3> voxelSize(m_data->PixelSize[0], m_data->PixelSize[1], spacing);
    std::shared_ptr<vek::IRegularImageBlock> block;
    // A failure while stacking becomes a warning and a false result. No member has been assigned
    // by then, so an earlier block and its origin stay in place.
    try {
        const vek::BitmapSourcesDenseVolumeSource source(bitmaps);
        block = vek::CreateImageBlock(source, voxelSize, m_data->Orientation);
    } catch (const std::exception& error) {
        LOGGER_WARN("Scan", "cannot stack " << bitmaps.size() << " slices into a volume: " << error.what());
        return false;
    }
    // Along the stacking axis the block's first voxel centre lies at the table position of the slice that
    // landed there, half a voxel above the block's outer face.
    const vek::OrientedAxis3D& stacking = m_data->Orientation[vek::VolumeDimension::Slice];
    // With an inverse axis the last slice lands in the block's first layer. For positions 11.0,
    // 10.5, 10.0 that is 10.0, and the origin becomes 10.0 - 0.25 = 9.75.
    const double firstPosition = stacking.IsInverse() ? positions.back() : positions.front();
    vek::Point<double, 3> origin(0.0, 0.0, 0.0);
    const std::size_t axis = static_cast<std::size_t>(stacking.GetAxis());
    origin[axis] = firstPosition - block->GetVoxelSize()[axis] / 2.0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_imageBlock = std::move(block);
    m_physicalOrigin = origin;
    return true;
}

std::shared_ptr<vek::IRegularImageBlock> Scan::getImageBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageBlock;
}

// Meaningful once getImageBlock returns a block, since setActiveImages sets both in the same step.
vek::Point<double, 3> Scan::getPhysicalOrigin() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_physicalOrigin;
}

} // namespace Dom
} // namespace Model
