#pragma once

#include "VekIsosurfacingExport.h"

#include <memory>

namespace vek {

class IFunction3D;
template <typename T> class Matrix;

// The zero level set of a field, negative inside. Every operation wraps the current field in a new one and keeps
// the wrapper; the field objects themselves never change, so a copy taken before an operation keeps the old
// surface.
class VEKISOSURFACING_EXPORT ImplicitSurface
{
public:
    // Throws std::invalid_argument for a null field.
    explicit ImplicitSurface(const std::shared_ptr<IFunction3D>& ip_function);

    const std::shared_ptr<IFunction3D>& GetFunction() const { return mp_function; }

    // Carries every point x of the surface to M x. A singular matrix throws std::domain_error and leaves the
    // surface as it was.
    void Transform(const Matrix<double>& i_transform);
    // A positive distance grows the inside: the new surface is the old level set at i_distance.
    void Offset(double i_distance);
    void Invert();
    // This surface is the left operand of each boolean.
    void BooleanUnion(const ImplicitSurface& i_other);
    void BooleanSubtraction(const ImplicitSurface& i_other);
    void BooleanIntersection(const ImplicitSurface& i_other);

private:
    std::shared_ptr<IFunction3D> mp_function;
};

} // namespace vek
