/*
 * Answers two questions about a field known only as IFunction3D: its box at an isovalue, and a
 * point on its isosurface within a tolerance. Each free function builds a visitor on the stack,
 * hands it to the field's Accept and returns a copy of what the visitor then holds. The overloads
 * either forward to the concrete field's own calculation or redirect to the general IFunction3D
 * overload, which throws. Errors therefore reach the caller as exceptions from inside Accept.
 */
#include "vek/functions3d/BoundingBoxCalculations.h"
#include "vek/functions3d/IsosurfacePointCalculations.h"
#include "vek/functions3d/VisitorCalculateBoundingBox.h"
#include "vek/functions3d/VisitorCalculateIsosurfacePoint.h"

#include "vek/functions3d/FunctionAddConstant.h"
#include "vek/functions3d/FunctionBox.h"
#include "vek/functions3d/FunctionCylinder.h"
#include "vek/functions3d/FunctionFaceVertexMesh.h"
#include "vek/functions3d/FunctionNegate.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/FunctionTransformEvaluationSpace.h"
#include "vek/functions3d/FunctionTriangle.h"
#include "vek/functions3d/FunctionTrilinearInterpolation.h"
#include "vek/functions3d/IFunctionBoolean.h"

#include <stdexcept>

namespace vek {

Rect<double, 3> CalculateBoundingBox(const IFunction3D& i_function, double i_isovalue)
{
    VisitorCalculateBoundingBox visitor(i_isovalue);
    i_function.Accept(visitor);
    // Returned by value, because the reference from the getter ends with the local visitor.
    return visitor.GetBoundingBox();
}

IsosurfacePointResult CalculateIsosurfacePoint(const IFunction3D& i_function, double i_isovalue, double i_tolerance)
{
    // A bad tolerance throws here, before the field is visited.
    VisitorCalculateIsosurfacePoint visitor(i_isovalue, i_tolerance);
    i_function.Accept(visitor);
    return visitor.GetIsosurfacePointResult();
}

void VisitorCalculateBoundingBox::Visit(const IFunction3D&)
{
    throw std::invalid_argument("[CalculateBoundingBox] Visit method not defined for a general IFunction3D instance. "
                                "This probably means that the required overload for this specific function is not "
                                "yet implemented.");
}

// The forwarding bodies look alike but cannot be merged into the IFunction3D overload: overload
// resolution uses the static parameter type, and that overload is the one that throws.
void VisitorCalculateBoundingBox::Visit(const FunctionAddConstant& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionBox& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionCylinder& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionNegate& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionPolylineCurveLength& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionSphere& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionTransformEvaluationSpace& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionTriangle& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

void VisitorCalculateBoundingBox::Visit(const FunctionTrilinearInterpolation& i_function)
{
    // The cast selects the general overload, which throws. Without it the call would resolve to
    // this same overload and recurse without end.
    Visit(static_cast<const IFunction3D&>(i_function));
}

// Takes the interface, so boolean fields that dispatch as IFunctionBoolean share this one
// overload.
void VisitorCalculateBoundingBox::Visit(const IFunctionBoolean& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

// A mesh field has a box rule here but is refused by the isosurface point visitor below.
void VisitorCalculateBoundingBox::Visit(const FunctionFaceVertexMesh& i_function)
{
    m_box = i_function.CalculateBoundingBox(m_isovalue);
}

VisitorCalculateIsosurfacePoint::VisitorCalculateIsosurfacePoint(double i_isovalue, double i_tolerance)
    : m_isovalue(i_isovalue), m_tolerance(i_tolerance), m_result(IsosurfacePointResult::ToleranceNotMet)
{
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false, whereas a
    // test for i_tolerance <= 0.0 would let NaN through.
    if (!(i_tolerance > 0.0)) {
        throw std::invalid_argument("[IsosurfacePointCalculations] The tolerance of an isosurface point calculation "
                                    "must be larger than zero.");
    }
}

void VisitorCalculateIsosurfacePoint::Visit(const IFunction3D&)
{
    // Matters when one visitor is used for several fields: without the reset, a caller that
    // catches the exception could still read the point found for the previous field.
    m_result = IsosurfacePointResult(IsosurfacePointResult::ToleranceNotMet);
    throw std::invalid_argument("[IsosurfacePointCalculations] Visit method not defined for a general IFunction3D "
                                "instance. This probably means that the required overload for this specific function "
                                "is not yet implemented.");
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionAddConstant& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionBox& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionCylinder& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionNegate& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionPolylineCurveLength& i_function)
{
    // A polyline field has a box rule but no point rule. The cast reaches the throwing overload
    // instead of calling this one again.
    Visit(static_cast<const IFunction3D&>(i_function));
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionSphere& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionTransformEvaluationSpace& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionTriangle& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionTrilinearInterpolation& i_function)
{
    Visit(static_cast<const IFunction3D&>(i_function));
}

// The same tolerance goes to the boolean as a whole; how it is shared between the operands is the
// field's own matter.
void VisitorCalculateIsosurfacePoint::Visit(const IFunctionBoolean& i_function)
{
    m_result = i_function.CalculateIsosurfacePoint(m_isovalue, m_tolerance);
}

void VisitorCalculateIsosurfacePoint::Visit(const FunctionFaceVertexMesh& i_function)
{
    Visit(static_cast<const IFunction3D&>(i_function));
}

} // namespace vek
