#pragma once

#include "VekGfxGeometrySourcesExport.h"
#include "VekMesh3D/STLLoader.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <memory>

namespace vek {

enum ENormalsMethod
{
    // One normal per triangle corner: per-corner layers.
    Flat = 0,
    // One normal per vertex: per-vertex layers.
    Average = 1,
    AngleWeighted = 2,
};

// Per-corner normals that keep edges sharper than a crease angle.
enum ESharpEdgesMethod
{
    Heuristic = 0,
    HeuristicAngleWeighted = 1,
};

// A parsed STL file as a triangle source offering positions and normals. Throws std::invalid_argument
// "Unknown or unsupported normals mode." for another method.
VEKGFXGEOMETRYSOURCES_EXPORT std::shared_ptr<TriangleSourceFVMesh>
ToTriangleSourceFVMesh(STLLoader const& i_loader, EVertexAdderMode i_mode, ENormalsMethod i_normals);

// The same with crease-keeping corner normals (crease angle in radians), equal corners merged. Throws
// std::logic_error "Unknown sharp edge preservation method" for another method.
VEKGFXGEOMETRYSOURCES_EXPORT std::shared_ptr<TriangleSourceFVMesh>
ToTriangleSourceFVMesh(STLLoader const& i_loader, float i_creaseAngle, ESharpEdgesMethod i_method);

} // namespace vek
