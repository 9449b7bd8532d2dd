#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IVisitorFunction3D.h"
#include "vek/functions3d/IsosurfacePointResult.h"

namespace vek {

// Asks the visited field for a point on its isosurface; the result starts as ToleranceNotMet.
class VEKFUNCTIONS3D_EXPORT VisitorCalculateIsosurfacePoint : public IVisitorFunction3D
{
public:
    // Throws std::invalid_argument for a tolerance of 0 or less.
    VisitorCalculateIsosurfacePoint(double i_isovalue, double i_tolerance);

    const IsosurfacePointResult& GetIsosurfacePointResult() const { return m_result; }

    // Resets the result, then throws std::invalid_argument: the field has no rule.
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
    double m_tolerance;
    IsosurfacePointResult m_result;
};

} // namespace vek
