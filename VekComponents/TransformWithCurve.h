#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

namespace VekComponents {

// Straightening along the panoramic curve: a point of the scan's world gets the coordinates (distance along the
// curve, offset across it, height), so that the jaw unrolled in the panoramic view and the objects drawn over it
// bend alike. All arithmetic is single precision; one polyplane is built per call.
//
// Errors of the geometry reach the caller: std::invalid_argument for a curve of fewer than two distinct vertices
// in the axial plane, or one that turns back on itself by exactly 180 degrees ("i_normal must not be a
// zero-length vector"), and for a null mesh.
// Threads: no shared state; any thread.

VEKCOMPONENTS_EXPORT vek::Point<double, 3> transformPointWithCurve(const vek::Point<double, 3>& point,
                                                                   const vek::PolylineCurveLength<double>& curve);

// One straightened point per mesh point, in index order; transform maps the mesh into the curve's coordinates.
VEKCOMPONENTS_EXPORT std::vector<vek::Point<float, 3>>
transformVerticesWithCurve(std::shared_ptr<vek::FaceVertexMesh> mesh, const vek::Matrix<double>& transform,
                           const vek::PolylineCurveLength<double>& curve);

// A new mesh of the straightened points with the input's triangles unchanged; other per-vertex data is not kept.
VEKCOMPONENTS_EXPORT std::shared_ptr<vek::FaceVertexMesh>
transformMeshWithCurve(std::shared_ptr<vek::FaceVertexMesh> mesh, const vek::Matrix<double>& transform,
                       const vek::PolylineCurveLength<double>& curve);

} // namespace VekComponents
