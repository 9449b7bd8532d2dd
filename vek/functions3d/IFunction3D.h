#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/ValueAndGradient.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Range.h"

namespace vek {

class IVisitorFunction3D;

// An immutable scalar field over 3D space: negative inside a shape, zero on its surface, positive outside.
//
// The range of interest lets composites skip work: a value inside the range is exact; when the exact value lies
// below the range any value at most its lower bound may come back, above it any value at least its upper bound,
// and the gradient always belongs to the value returned. Fields hold no mutable state, so any thread may evaluate
// them at once.
class VEKFUNCTIONS3D_EXPORT IFunction3D
{
public:
    virtual ~IFunction3D();

    double Evaluate(const Point<double, 3>& i_point) const;
    double Evaluate(const Point<double, 3>& i_point, const Range<double>& i_range) const
    {
        return Evaluate_(i_point, i_range);
    }
    ValueAndGradient EvaluateWithGradient(const Point<double, 3>& i_point) const;
    ValueAndGradient EvaluateWithGradient(const Point<double, 3>& i_point, const Range<double>& i_range) const
    {
        return EvaluateWithGradient_(i_point, i_range);
    }
    void Accept(IVisitorFunction3D& io_visitor) const { Accept_(io_visitor); }

private:
    virtual double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const = 0;
    virtual ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                   const Range<double>& i_range) const = 0;
    virtual void Accept_(IVisitorFunction3D& io_visitor) const = 0;
};

} // namespace vek
