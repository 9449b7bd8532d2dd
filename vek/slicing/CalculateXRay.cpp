#include "vek/slicing/CalculateXRay.h"

#include "VekUtility/IntegrateTrapezoidalRule.h"
#include "vek/slicing/CalculateSlice.h"
#include "vek/slicing/SliceFocalNormals.h"

#include <cmath>
#include <stdexcept>

namespace vek {

double AttenuationCoefficientFromHounsfieldDensity::operator()(double i_density) const
{
    const double coefficient = i_density >= 0.0 ? i_density * 0.00016623 + 0.16197 : i_density * 0.00014823 + 0.16197;
    return coefficient > 0.0 ? coefficient : 0.0;
}

Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                    SizePixels const& i_texture_size, double i_integration_step,
                    std::function<double(Point<double, 3> const&)> const& i_get_density_at,
                    std::function<double(double)> const& i_get_attenuation_coefficient_from_density)
{
    if (!i_get_density_at) {
        throw std::invalid_argument("i_get_density_at must be callable.");
    }
    if (!i_get_attenuation_coefficient_from_density) {
        throw std::invalid_argument("i_get_attenuation_coefficient_from_density must be callable.");
    }
    // Checked before the focal normals: a contour collapsed to a point has none, and no image either.
    if (i_geometry.GetFrames().empty()) {
        return CalculateSlice(i_geometry, i_texture_size, [](Point<double, 2> const&) { return 0.0; });
    }
    const SliceFocalNormals<double> focalNormals(i_geometry.GetUp(), i_geometry.GetLowerContour());
    const CurveLengthParameterization<double, 3>& parameterization = i_geometry.GetCurveLengthParameterization();

    return CalculateSlice(i_geometry, i_texture_size, [&](Point<double, 2> const& i_point) {
        const PolylineIndex index = parameterization.ToIndex(i_point[0]);
        const Point<double, 3> start = i_geometry.GetPointAt(index, i_point[1]);
        const Vector<double, 3> direction = focalNormals.GetNormalAt(index);
        // Captures one reference, so the integrand needs no allocation per pixel.
        struct Ray
        {
            Point<double, 3> start;
            Vector<double, 3> direction;
            std::function<double(Point<double, 3> const&)> const& density;
            std::function<double(double)> const& attenuation;
        } const ray{start, direction, i_get_density_at, i_get_attenuation_coefficient_from_density};
        const double integral = IntegrateTrapezoidalRule(
            [&ray](double i_offset) {
                const double density = ray.density(ray.start + i_offset * ray.direction);
                return std::isnan(density) ? 0.0 : ray.attenuation(density);
            },
            i_start_offset, i_end_offset, i_integration_step);
        return 1.0 - std::exp(-integral);
    });
}

Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                    SizePixels const& i_texture_size, double i_integration_step,
                    std::function<double(Point<double, 3> const&)> const& i_get_density_at)
{
    return CalculateXRay(i_geometry, i_start_offset, i_end_offset, i_texture_size, i_integration_step, i_get_density_at,
                         AttenuationCoefficientFromHounsfieldDensity());
}

} // namespace vek
