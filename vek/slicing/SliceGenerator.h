#pragma once

#include "VekSlicingExport.h"
#include "VekUtility/SizePixels.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Size.h"
#include "vek/slicing/ISliceGeometryGenerator.h"
#include "vek/slicing/Slice.h"

#include <functional>
#include <memory>

namespace vek {

// Computes the slice at a position of a family: the geometry from its geometry generator, the texture
// size from a function of the geometry, the image from a slice function. Lengths are in the volume's
// unit. Whatever the value functions refer to (the image block) must outlive the generator.
// Threads: Generate may run on several threads at once; their rows share the slice worker threads.
class VEKSLICING_EXPORT SliceGenerator
{
public:
    using TextureSizeFunction = std::function<SizePixels(SliceGeometry const&)>;
    using SliceFunction = std::function<Slice(SliceGeometry const&, SizePixels const&)>;
    using ValueFunction = std::function<double(Point<double, 3> const&)>;
    using AbsorptionFunction = std::function<double(double)>;

    SliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_slice_geometry_generator,
                   TextureSizeFunction i_texture_size_function, SliceFunction i_slice_function);
    SliceGenerator(SliceGenerator&& io_other) noexcept;
    SliceGenerator& operator=(SliceGenerator&&) = delete;
    SliceGenerator(SliceGenerator const&) = delete;
    SliceGenerator& operator=(SliceGenerator const&) = delete;
    ~SliceGenerator();

    ISliceGeometryGenerator const& GetSliceGeometryGenerator() const { return *mp_slice_geometry_generator; }
    Slice Generate(double i_position) const;

    // Each pixel is the volume's value at the pixel's point on the slice.
    static SliceGenerator CreateResamplingSliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                         SizePixels const& i_texture_size,
                                                         ValueFunction const& i_get_volume_value);
    static SliceGenerator CreateResamplingSliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                         Size<double, 3> const& i_voxel_size,
                                                         ValueFunction const& i_get_volume_value);

    // Simulated X-rays, absorption by default from Hounsfield densities.
    static SliceGenerator CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                   double i_start_offset, double i_end_offset,
                                                   double i_integration_step, SizePixels const& i_texture_size,
                                                   ValueFunction const& i_get_volume_value);
    static SliceGenerator CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                   double i_start_offset, double i_end_offset,
                                                   double i_integration_step, Size<double, 3> const& i_voxel_size,
                                                   ValueFunction const& i_get_volume_value);
    static SliceGenerator CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                   double i_start_offset, double i_end_offset,
                                                   double i_integration_step, SizePixels const& i_texture_size,
                                                   ValueFunction const& i_get_volume_value,
                                                   AbsorptionFunction const& i_get_absorption);
    static SliceGenerator CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                   double i_start_offset, double i_end_offset,
                                                   double i_integration_step, Size<double, 3> const& i_voxel_size,
                                                   ValueFunction const& i_get_volume_value,
                                                   AbsorptionFunction const& i_get_absorption);

private:
    std::unique_ptr<ISliceGeometryGenerator> mp_slice_geometry_generator;
    TextureSizeFunction m_texture_size_function;
    SliceFunction m_slice_function;
};

} // namespace vek
