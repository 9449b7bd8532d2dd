#pragma once

#include "VekMesh3D/STLLoader.h"
#include "VekMesh3DExport.h"

#include <memory>
#include <string>

namespace vek {

class FaceVertexMesh;
class MeshLayerContainer;

// Reads a mesh file chosen by its extension, case ignored: ".stl" (binary or ASCII) and Wavefront ".obj", whose
// faces are split into triangles and whose texture coordinates become the layer "TexCoords1" of io_layers (one
// point per distinct position and texture coordinate pair, or per corner). Material files are not read.
// Returns empty, leaving io_layers alone, for a file that cannot be opened, another extension or a broken file.
VEKMESH3D_EXPORT std::shared_ptr<FaceVertexMesh>
FileToFaceVertexMesh(std::string const& i_path, MeshLayerContainer& io_layers, EVertexAdderMode i_mode);

} // namespace vek
