/*
 * Turns a volume value function into a function that computes whole slice images, and pairs it
 * with a geometry generator and a rule for the texture size. The static factories check the value
 * function, copy it into a closure and hand the parts to the constructor, which takes over the
 * geometry generator. Generate then runs the parts in order: position to geometry, geometry to
 * texture size, both to the image. Resampled and X-ray slices differ only in the slice function,
 * fixed and suggested sizes only in the texture size function.
 */
#include "vek/slicing/SliceGenerator.h"

#include "vek/imaging/TypedImageBlockSampler.h"
#include "vek/slicing/CalculateSlice.h"
#include "vek/slicing/CalculateXRay.h"

#include <stdexcept>
#include <utility>

namespace vek {
namespace {

// Chooses the closure by what the std::function holds: a visited ImageBlockSampler is called
// through its typed form, anything else through the std::function. Both closures own copies, so
// i_get_volume_value itself need not outlive this call.
SliceGenerator::SliceFunction CreateResamplingGenerateSlice(SliceGenerator::ValueFunction const& i_get_volume_value)
{
    if (!i_get_volume_value) {
        throw std::invalid_argument("i_get_volume_value is not callable.");
    }
    // An image block sampler is called through its typed form, which the slice loop inlines.
    if (const ImageBlockSampler* sampler = i_get_volume_value.target<ImageBlockSampler>()) {
        SliceGenerator::SliceFunction typed;
        VisitTypedImageBlockSampler(*sampler, [&typed](auto const& i_typed_sampler) {
            // Captured by copy, because the visitor's reference may end with the visit while this
            // closure lives on in the generator.
            typed = [i_typed_sampler](SliceGeometry const& i_geometry, SizePixels const& i_texture_size) {
                return CalculateSliceThroughVolume(i_geometry, i_texture_size, i_typed_sampler);
            };
        });
        // Still empty if the visitor did not call the lambda; the general path then serves the
        // sampler.
        if (typed) {
            return typed;
        }
    }
    return [getValue = i_get_volume_value](SliceGeometry const& i_geometry, SizePixels const& i_texture_size) {
        return CalculateSliceThroughVolume(i_geometry, i_texture_size, getValue);
    };
}

SliceGenerator::SliceFunction CreateXRayGenerateSlice(SliceGenerator::ValueFunction const& i_get_volume_value,
                                                      double i_start_offset, double i_end_offset,
                                                      double i_integration_step,
                                                      SliceGenerator::AbsorptionFunction const& i_get_absorption)
{
    if (!i_get_volume_value) {
        throw std::invalid_argument("i_get_volume_value is not callable.");
    }
    return [i_start_offset, i_end_offset, i_integration_step, getValue = i_get_volume_value,
            getAbsorption = i_get_absorption](SliceGeometry const& i_geometry, SizePixels const& i_texture_size) {
        // CalculateXRay takes the texture size between the end offset and the step, unlike this
        // factory's own parameter order. With three doubles in the list, swapping two of them
        // would still compile.
        return CalculateXRay(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step, getValue,
                             getAbsorption);
    };
}

// The geometry is ignored, so a longer or taller slice gets the same pixel count and each pixel
// covers more of the volume.
SliceGenerator::TextureSizeFunction FixedTextureSize(SizePixels const& i_texture_size)
{
    return [i_texture_size](SliceGeometry const&) { return i_texture_size; };
}

// Asks SuggestTextureSize anew for each geometry, so slices of one generator can differ in pixel
// count when their geometries differ.
SliceGenerator::TextureSizeFunction SuggestedTextureSize(Size<double, 3> const& i_voxel_size)
{
    return [i_voxel_size](SliceGeometry const& i_geometry) { return SuggestTextureSize(i_geometry, i_voxel_size); };
}

} // namespace

SliceGenerator::SliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_slice_geometry_generator,
                               TextureSizeFunction i_texture_size_function, SliceFunction i_slice_function)
    : mp_slice_geometry_generator(std::move(ip_slice_geometry_generator)),
      m_texture_size_function(std::move(i_texture_size_function)), m_slice_function(std::move(i_slice_function))
{
    // Tests the member, since the parameter is already null after the move above. The two
    // functions are not tested: an empty one shows up in Generate as std::bad_function_call.
    if (!mp_slice_geometry_generator) {
        throw std::invalid_argument("ip_slice_geometry_generator cannot be nullptr.");
    }
}

// Leaves the source with a null geometry generator, so it must not be used afterwards except to
// destroy it.
SliceGenerator::SliceGenerator(SliceGenerator&& io_other) noexcept = default;
SliceGenerator::~SliceGenerator() = default;

// Keeps nothing between calls: asking twice for one position computes the image twice. The
// position goes to the geometry generator without a range check here; SliceSet checks its
// positions beforehand.
Slice SliceGenerator::Generate(double i_position) const
{
    const SliceGeometry geometry = mp_slice_geometry_generator->Generate(i_position);
    const SizePixels textureSize = m_texture_size_function(geometry);
    return m_slice_function(geometry, textureSize);
}

SliceGenerator SliceGenerator::CreateResamplingSliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                              SizePixels const& i_texture_size,
                                                              ValueFunction const& i_get_volume_value)
{
    // An empty value function throws here, before the constructor moves from ip_generator, so the
    // caller's pointer still owns the geometry generator.
    SliceFunction slice = CreateResamplingGenerateSlice(i_get_volume_value);
    return SliceGenerator(std::move(ip_generator), FixedTextureSize(i_texture_size), std::move(slice));
}

SliceGenerator SliceGenerator::CreateResamplingSliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                              Size<double, 3> const& i_voxel_size,
                                                              ValueFunction const& i_get_volume_value)
{
    SliceFunction slice = CreateResamplingGenerateSlice(i_get_volume_value);
    return SliceGenerator(std::move(ip_generator), SuggestedTextureSize(i_voxel_size), std::move(slice));
}

SliceGenerator SliceGenerator::CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                        double i_start_offset, double i_end_offset,
                                                        double i_integration_step, SizePixels const& i_texture_size,
                                                        ValueFunction const& i_get_volume_value)
{
    // The added absorption argument selects the longer overload, so this call does not recurse.
    return CreateXRaySliceGenerator(std::move(ip_generator), i_start_offset, i_end_offset, i_integration_step,
                                    i_texture_size, i_get_volume_value, AttenuationCoefficientFromHounsfieldDensity());
}

SliceGenerator SliceGenerator::CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                        double i_start_offset, double i_end_offset,
                                                        double i_integration_step, Size<double, 3> const& i_voxel_size,
                                                        ValueFunction const& i_get_volume_value)
{
    return CreateXRaySliceGenerator(std::move(ip_generator), i_start_offset, i_end_offset, i_integration_step,
                                    i_voxel_size, i_get_volume_value, AttenuationCoefficientFromHounsfieldDensity());
}

SliceGenerator SliceGenerator::CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                        double i_start_offset, double i_end_offset,
                                                        double i_integration_step, SizePixels const& i_texture_size,
                                                        ValueFunction const& i_get_volume_value,
                                                        AbsorptionFunction const& i_get_absorption)
{
    // The absorption function is copied into the closure, so the argument need only last for this
    // call.
    SliceFunction slice =
        CreateXRayGenerateSlice(i_get_volume_value, i_start_offset, i_end_offset, i_integration_step, i_get_absorption);
    return SliceGenerator(std::move(ip_generator), FixedTextureSize(i_texture_size), std::move(slice));
}

SliceGenerator SliceGenerator::CreateXRaySliceGenerator(std::unique_ptr<ISliceGeometryGenerator>&& ip_generator,
                                                        double i_start_offset, double i_end_offset,
                                                        double i_integration_step, Size<double, 3> const& i_voxel_size,
                                                        ValueFunction const& i_get_volume_value,
                                                        AbsorptionFunction const& i_get_absorption)
{
    // The voxel size reaches only the texture size function. The integration step is passed
    // separately, so a finer voxel size alone does not refine the integration.
    SliceFunction slice =
        CreateXRayGenerateSlice(i_get_volume_value, i_start_offset, i_end_offset, i_integration_step, i_get_absorption);
    return SliceGenerator(std::move(ip_generator), SuggestedTextureSize(i_voxel_size), std::move(slice));
}

} // namespace vek
