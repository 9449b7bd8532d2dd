#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/FunctionVisitable.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"

#include <array>

namespace vek {

// The union, intersection and subtraction of two fields, which the visitors treat alike.
class VEKFUNCTIONS3D_EXPORT IFunctionBoolean : public FunctionVisitable<IFunctionBoolean>
{
public:
    ~IFunctionBoolean() override;

    virtual Rect<double, 3> CalculateBoundingBox(double i_isovalue) const = 0;
    // Both operands over the full range, the one that decides the value first (the left one on a tie).
    virtual std::array<ValueAndGradient, 2> EvaluateWithGradientBoth_(const Point<double, 3>& i_point) const = 0;

    // Walks from a start point drawn with rand() in [-1, 1]^3 along the deciding operand's gradient, and along
    // the crease where the operands' gradients nearly oppose, for at most 100 steps.
    IsosurfacePointResult CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const;
};

} // namespace vek
