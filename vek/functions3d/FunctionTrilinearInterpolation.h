#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"

#include <array>

namespace vek {

// The trilinear blend of eight values at the corners of the unit cube (corner k at bits 0, 1, 2 of k), unclamped
// outside the cube. It has no bounding box nor isosurface point.
class VEKFUNCTIONS3D_EXPORT FunctionTrilinearInterpolation : public FunctionVisitable<FunctionTrilinearInterpolation>
{
public:
    explicit FunctionTrilinearInterpolation(const std::array<double, 8>& i_values);

    const std::array<double, 8>& GetValues() const { return m_values; }

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override;
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                           const Range<double>& i_range) const override;

    std::array<double, 8> m_values;
};

} // namespace vek
