/*
 * Declares one Visit overload per field type; the static type that FunctionVisitable casts to
 * selects the overload at compile time, and the virtual call then picks the visitor.
 */
#pragma once

#include "VekFunctions3DExport.h"

namespace vek {

// Forward declarations suffice for references and avoid an include cycle, as the field headers
// reach this one through FunctionVisitable.h.
class IFunction3D;
class FunctionAddConstant;
class FunctionBox;
class FunctionCylinder;
class FunctionNegate;
class FunctionPolylineCurveLength;
class FunctionSphere;
class FunctionTransformEvaluationSpace;
class FunctionTriangle;
class FunctionTrilinearInterpolation;
class IFunctionBoolean;
class FunctionFaceVertexMesh;

// A visitor over the concrete field classes; a field without an overload of its own reaches the general one.
class VEKFUNCTIONS3D_EXPORT IVisitorFunction3D
{
public:
    virtual ~IVisitorFunction3D();

    // Pure like the others, so a concrete visitor must also define this fallback.
    virtual void Visit(const IFunction3D& i_function) = 0;
    virtual void Visit(const FunctionAddConstant& i_function) = 0;
    virtual void Visit(const FunctionBox& i_function) = 0;
    virtual void Visit(const FunctionCylinder& i_function) = 0;
    virtual void Visit(const FunctionNegate& i_function) = 0;
    virtual void Visit(const FunctionPolylineCurveLength& i_function) = 0;
    virtual void Visit(const FunctionSphere& i_function) = 0;
    virtual void Visit(const FunctionTransformEvaluationSpace& i_function) = 0;
    virtual void Visit(const FunctionTriangle& i_function) = 0;
    virtual void Visit(const FunctionTrilinearInterpolation& i_function) = 0;
    // Unions arrive here as IFunctionBoolean, because that is the type their base passes to
    // FunctionVisitable.
    virtual void Visit(const IFunctionBoolean& i_function) = 0;
    virtual void Visit(const FunctionFaceVertexMesh& i_function) = 0;
};

} // namespace vek
