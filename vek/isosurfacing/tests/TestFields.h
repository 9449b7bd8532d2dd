#pragma once

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/IVisitorFunction3D.h"
#include "vek/isosurfacing/ImplicitSurface.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace IsosurfacingTests {

// A field from a lambda that counts its evaluations; it has no bounding box, so it serves the grid entries only.
class CountingField : public vek::IFunction3D
{
public:
    explicit CountingField(std::function<double(const vek::Point<double, 3>&)> i_value) : m_value(std::move(i_value)) {}

    mutable int evaluations = 0;

private:
    double Evaluate_(const vek::Point<double, 3>& i_point, const vek::Range<double>&) const override
    {
        ++evaluations;
        return m_value(i_point);
    }
    vek::ValueAndGradient EvaluateWithGradient_(const vek::Point<double, 3>&, const vek::Range<double>&) const override
    {
        throw std::logic_error("no gradient");
    }
    void Accept_(vek::IVisitorFunction3D&) const override { throw std::logic_error("not visitable"); }

    std::function<double(const vek::Point<double, 3>&)> m_value;
};

} // namespace IsosurfacingTests

namespace IsosurfacingTests {

// A field from a value and a gradient lambda (which need not agree, to reach odd cases), counting evaluations.
class GradientField : public vek::IFunction3D
{
public:
    using Value = std::function<double(const vek::Point<double, 3>&)>;
    using Gradient = std::function<vek::Vector<double, 3>(const vek::Point<double, 3>&)>;

    GradientField(Value i_value, Gradient i_gradient) : m_value(std::move(i_value)), m_gradient(std::move(i_gradient))
    {
    }

    mutable int evaluations = 0;

private:
    double Evaluate_(const vek::Point<double, 3>& i_point, const vek::Range<double>&) const override
    {
        ++evaluations;
        return m_value(i_point);
    }
    vek::ValueAndGradient EvaluateWithGradient_(const vek::Point<double, 3>& i_point,
                                                const vek::Range<double>&) const override
    {
        ++evaluations;
        return {m_value(i_point), m_gradient(i_point)};
    }
    void Accept_(vek::IVisitorFunction3D&) const override { throw std::logic_error("not visitable"); }

    Value m_value;
    Gradient m_gradient;
};

// The plane x = i_x with its gradient, negative on the low side.
inline vek::ImplicitSurface PlaneAcross(double i_x)
{
    return vek::ImplicitSurface(
        std::make_shared<GradientField>([i_x](const vek::Point<double, 3>& p) { return p[0] - i_x; },
                                        [](const vek::Point<double, 3>&) { return vek::Vector<double, 3>(1, 0, 0); }));
}

} // namespace IsosurfacingTests
