#pragma once

#include "VekImagingExport.h"
#include "vek/imaging/IDenseVolumeSource.h"
#include "vek/imaging/IRegularImageBlock.h"
#include "vek/imaging/ImageBlock.h"
#include "vek/imaging/VolumeOrientation.h"
#include "vek/math3d/Size.h"

#include <memory>

namespace vek {

// Reads the source once and reorders its voxels into a block whose columns, rows and slices run along x,
// y and z. The voxel size is given per source dimension: the spacing of columns, of rows and of slices.
// Source voxel (c, r, s) lands at the block voxel whose coordinate along the axis of each dimension is its
// index, or extent - 1 - index when that dimension runs against its axis.
VEKIMAGING_EXPORT std::unique_ptr<IRegularImageBlock> CreateImageBlock(IDenseVolumeSource const& i_volume_source,
                                                                       Size<double, 3> const& i_source_voxel_size,
                                                                       VolumeOrientation const& i_orientation);

namespace internal {

template <PixelFormat F>
VEKIMAGING_EXPORT std::unique_ptr<ImageBlock<F>> CreateImageBlock(IDenseVolumeSource const& i_volume_source,
                                                                  Size<double, 3> const& i_source_voxel_size,
                                                                  VolumeOrientation const& i_orientation);

// Fills the array with the source's voxels in block order.
template <PixelFormat F>
VEKIMAGING_EXPORT void CopyDenseVolumeToArray(IDenseVolumeSource const& i_source,
                                              VolumeOrientation const& i_orientation, PixelRawTypeT<F>* o_array,
                                              unsigned long i_array_size);

// The first voxel of the block's memory when the block is an ImageBlock of its own voxel format, else null.
VEKIMAGING_EXPORT const void* GetImageBlockBufferPointer(IRegularImageBlock const& i_block);

} // namespace internal
} // namespace vek
