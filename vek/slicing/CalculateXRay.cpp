/*
 * Renders a slice by integrating attenuation along one ray per pixel. The public functions reject
 * empty callables, then try to recover concrete types from the two std::function arguments, first
 * the density sampler and then the attenuation functor, so that the integration template can call
 * them directly. An argument of another type goes through the same template as a plain
 * std::function, so both routes share one loop. Ray directions depend on the column alone and are
 * computed once for all rows.
 */
#include "vek/slicing/CalculateXRay.h"

#include "VekUtility/IntegrateTrapezoidalRule.h"
#include "vek/imaging/TypedImageBlockSampler.h"
#include "vek/slicing/SliceFocalNormals.h"
#include "vek/slicing/internal/SlicePixels.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vek {

// Gives 0.3282 for a density of 1000 and 0.01374 for -1000. The lower slope crosses zero near
// -1092.7, and smaller densities are cut to 0. NaN fails both comparisons, so it takes the second
// slope and still ends as 0.
double AttenuationCoefficientFromHounsfieldDensity::operator()(double i_density) const
{
    const double coefficient = i_density >= 0.0 ? i_density * 0.00016623 + 0.16197 : i_density * 0.00014823 + 0.16197;
    return coefficient > 0.0 ? coefficient : 0.0;
}

namespace {

// Typed density and attenuation functions are inlined into the integration loop.
template <typename Density, typename Attenuation>
Slice CalculateXRayOf(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                      SizePixels const& i_texture_size, double i_integration_step, Density const& i_get_density_at,
                      Attenuation const& i_get_attenuation_coefficient_from_density)
{
    // Checked before the focal normals: a contour collapsed to a point has none, and no image either.
    if (i_geometry.GetFrames().empty()) {
        return internal::EmptySlice(i_geometry);
    }
    // Built before the pixel check, so an exception from this constructor reaches the caller even
    // when the texture size holds no pixels.
    const SliceFocalNormals<double> focalNormals(i_geometry.GetUp(), i_geometry.GetLowerContour());
    if (internal::HasNoPixels(i_geometry, i_texture_size)) {
        return internal::EmptySlice(i_geometry);
    }
    const internal::SlicePixelPoints points(i_geometry, i_texture_size);
    const unsigned long columns = i_texture_size.GetWidth();
    // One unit direction per column. Because the length is 1, the start and end offsets are
    // distances in the units of the geometry.
    std::vector<Vector<double, 3>> directions;
    directions.reserve(columns);
    for (unsigned long column = 0; column < columns; ++column) {
        directions.push_back(focalNormals.GetNormalAt(points.GetIndex(column)));
    }
    return Slice(i_geometry, internal::CalculateRows(i_texture_size, [&](unsigned long i_row, double* o_pixels) {
                     const Vector<double, 3> raise = points.GetRaise(i_row);
                     for (unsigned long column = 0; column < columns; ++column) {
                         const Point<double, 3> start = points.GetContourPoint(column) + raise;
                         const Vector<double, 3>& direction = directions[column];
                         const double integral = IntegrateTrapezoidalRuleOf(
                             [&](double i_offset) {
                                 const double density = i_get_density_at(start + i_offset * direction);
                                 // NaN is caught before the attenuation call, so a caller's own
                                 // function need not handle it.
                                 return std::isnan(density) ? 0.0 : i_get_attenuation_coefficient_from_density(density);
                             },
                             i_start_offset, i_end_offset, i_integration_step);
                         // No attenuation gives 0. A constant coefficient of 0.16197 over a length
                         // of 10 gives an integral of 1.6197 and a pixel of about 0.802.
                         o_pixels[column] = 1.0 - std::exp(-integral);
                     }
                 }));
}

template <typename Density>
Slice CalculateXRayWithDensity(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                               SizePixels const& i_texture_size, double i_integration_step,
                               Density const& i_get_density_at,
                               std::function<double(double)> const& i_get_attenuation_coefficient_from_density)
{
    // target matches the stored type exactly, so the functor wrapped in a lambda takes the general
    // path below. The functor has no state, which lets a new instance stand in for the stored one.
    if (i_get_attenuation_coefficient_from_density.target<AttenuationCoefficientFromHounsfieldDensity>()) {
        return CalculateXRayOf(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step,
                               i_get_density_at, AttenuationCoefficientFromHounsfieldDensity());
    }
    return CalculateXRayOf(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step,
                           i_get_density_at, i_get_attenuation_coefficient_from_density);
}

} // namespace

Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                    SizePixels const& i_texture_size, double i_integration_step,
                    std::function<double(Point<double, 3> const&)> const& i_get_density_at,
                    std::function<double(double)> const& i_get_attenuation_coefficient_from_density)
{
    // Both callables are checked before the geometry, so an empty one throws even where the result
    // would be an empty image.
    if (!i_get_density_at) {
        throw std::invalid_argument("i_get_density_at must be callable.");
    }
    if (!i_get_attenuation_coefficient_from_density) {
        throw std::invalid_argument("i_get_attenuation_coefficient_from_density must be callable.");
    }
    if (const ImageBlockSampler* sampler = i_get_density_at.target<ImageBlockSampler>()) {
        // Slice has no default constructor, hence the optional. It stays empty if the visitor does
        // not invoke the lambda, and the general path then runs.
        std::optional<Slice> slice;
        VisitTypedImageBlockSampler(*sampler, [&](auto const& i_typed_sampler) {
            slice.emplace(CalculateXRayWithDensity(i_geometry, i_start_offset, i_end_offset, i_texture_size,
                                                   i_integration_step, i_typed_sampler,
                                                   i_get_attenuation_coefficient_from_density));
        });
        if (slice) {
            return std::move(*slice);
        }
    }
    return CalculateXRayWithDensity(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step,
                                    i_get_density_at, i_get_attenuation_coefficient_from_density);
}

Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                    SizePixels const& i_texture_size, double i_integration_step,
                    std::function<double(Point<double, 3> const&)> const& i_get_density_at)
{
    // The functor is stored unwrapped in the std::function, so the exact type match succeeds and
    // its calls are direct.
    return CalculateXRay(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step, i_get_density_at,
                         AttenuationCoefficientFromHounsfieldDensity());
}

} // namespace vek
