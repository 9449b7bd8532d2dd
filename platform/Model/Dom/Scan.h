#pragma once

#include "Model/Item.h"
#include "ModelExport.h"
#include "ProjectSchema/Scan.h"
#include "vek/bitmap/IBitmapSource.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/math3d/Point.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <vector>

namespace Model {
namespace Dom {

// The CT scan of the planning: its stored description and, once loading has handed over the decoded slices,
// the image volume.
//
// setActiveImages stacks the slices (slice order, one table position each) into an image block of the scan's
// orientation; its voxels are the stored pixel size across and the spacing of the table positions along the
// stack (the stored slice thickness for a single slice). It refuses, with a warning, an empty or uneven pair of
// lists, a null slice, slices that do not form one volume and a zero voxel size.
//
// The block's physical frame lies in the model shifted along the stacking axis only, so that the centres of the
// block's voxels lie at the slices' table positions: the physical origin (getPhysicalOrigin) is 0 across the
// slices and, along the stacking axis, the table position of the slice in the block's first layer less half the
// spacing.
//
// Threads: loading calls setActiveImages on its pool thread before the scan enters the document; the getters
// may be called from any thread. The block is immutable.
class MODEL_EXPORT Scan : public Item
{
    Q_OBJECT

public:
    explicit Scan(std::shared_ptr<vantorel::Scan> data);
    ~Scan() override;

    const vantorel::Scan& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    bool setActiveImages(const std::vector<std::shared_ptr<vek::IBitmapSource>>& bitmaps,
                         const std::vector<double>& positions);

    // Null until slices were accepted.
    std::shared_ptr<vek::IRegularImageBlock> getImageBlock() const;
    vek::Point<double, 3> getPhysicalOrigin() const;

private:
    std::shared_ptr<vantorel::Scan> m_data;
    mutable std::mutex m_mutex;
    std::shared_ptr<vek::IRegularImageBlock> m_imageBlock;
    vek::Point<double, 3> m_physicalOrigin;
};

} // namespace Dom
} // namespace Model
