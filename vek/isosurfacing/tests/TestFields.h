#pragma once

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/IVisitorFunction3D.h"

#include <functional>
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
