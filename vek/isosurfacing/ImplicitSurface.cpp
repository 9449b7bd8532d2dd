/*
 * Edits a surface by putting a new field around the current one, so evaluation cost grows with
 * each operation. Operands of a boolean are shared by pointer, and later changes to the other
 * surface do not show here.
 */
#include "vek/isosurfacing/ImplicitSurface.h"

#include "vek/functions3d/FunctionAddConstant.h"
#include "vek/functions3d/FunctionBooleanIntersection.h"
#include "vek/functions3d/FunctionBooleanSubtraction.h"
#include "vek/functions3d/FunctionBooleanUnion.h"
#include "vek/functions3d/FunctionNegate.h"
#include "vek/functions3d/FunctionTransformEvaluationSpace.h"
#include "vek/math3d/Matrix.h"

#include <stdexcept>

namespace vek {

ImplicitSurface::ImplicitSurface(const std::shared_ptr<IFunction3D>& ip_function) : mp_function(ip_function)
{
    if (!mp_function) {
        throw std::invalid_argument("[ImplicitSurface] Invalid (nullptr) function given.");
    }
}

void ImplicitSurface::Transform(const Matrix<double>& i_transform)
{
    // The inverse comes first, so a singular matrix throws before the surface changes.
    const Matrix<double> inverse = i_transform.GetInverse();
    // Evaluating the old field at the inverse image of a point gives the new surface at M x the
    // value the old one had at x.
    mp_function = std::make_shared<FunctionTransformEvaluationSpace>(mp_function, inverse);
}

void ImplicitSurface::Offset(double i_distance)
{
    // With a distance of 2, points where the field was 2 now give 0.
    mp_function = std::make_shared<FunctionAddConstant>(mp_function, -i_distance);
}

void ImplicitSurface::Invert()
{
    // The zero level set stays in place; inside and outside change roles.
    mp_function = std::make_shared<FunctionNegate>(mp_function);
}

void ImplicitSurface::BooleanUnion(const ImplicitSurface& i_other)
{
    mp_function = std::make_shared<FunctionBooleanUnion>(mp_function, i_other.mp_function);
}

void ImplicitSurface::BooleanSubtraction(const ImplicitSurface& i_other)
{
    mp_function = std::make_shared<FunctionBooleanSubtraction>(mp_function, i_other.mp_function);
}

void ImplicitSurface::BooleanIntersection(const ImplicitSurface& i_other)
{
    mp_function = std::make_shared<FunctionBooleanIntersection>(mp_function, i_other.mp_function);
}

} // namespace vek
