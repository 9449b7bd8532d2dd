/*
 * Carries one isovalue to a field whose concrete type the caller does not know. The field's Accept
 * is given the visitor, a Visit overload stores that field's box in m_box, and GetBoundingBox
 * reads it afterwards. An overload that throws leaves m_box as it was.
 */
#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IVisitorFunction3D.h"
#include "vek/math3d/Rect.h"

namespace vek {

// Asks the visited field for its box at the isovalue; the box starts empty.
class VEKFUNCTIONS3D_EXPORT VisitorCalculateBoundingBox : public IVisitorFunction3D
{
public:
    explicit VisitorCalculateBoundingBox(double i_isovalue) : m_isovalue(i_isovalue) {}

    // Refers to the visitor's own member, so copy the box if it must outlive the visitor.
    const Rect<double, 3>& GetBoundingBox() const { return m_box; }

    // Throws std::invalid_argument: the field has no box rule.
    void Visit(const IFunction3D& i_function) override;
    void Visit(const FunctionAddConstant& i_function) override;
    void Visit(const FunctionBox& i_function) override;
    void Visit(const FunctionCylinder& i_function) override;
    void Visit(const FunctionNegate& i_function) override;
    void Visit(const FunctionPolylineCurveLength& i_function) override;
    void Visit(const FunctionSphere& i_function) override;
    void Visit(const FunctionTransformEvaluationSpace& i_function) override;
    void Visit(const FunctionTriangle& i_function) override;
    void Visit(const FunctionTrilinearInterpolation& i_function) override;
    void Visit(const IFunctionBoolean& i_function) override;
    void Visit(const FunctionFaceVertexMesh& i_function) override;

private:
    double m_isovalue;
    Rect<double, 3> m_box;
};

} // namespace vek
