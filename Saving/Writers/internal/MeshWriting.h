#pragma once

#include "SavingExport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vantorel {
class Mesh;
}

namespace vek {
class FaceVertexMesh;
}

namespace Saving {

struct Context;

namespace Writers {
namespace internal {

// The units by which writeMesh advances the progress: 2 × (vertices + triangles), each count taken modulo 2^32
// and the sum wrapping, as the loader counts them.
SAVING_EXPORT std::uint32_t meshWorkSize(const vantorel::Mesh& mesh);

// Stores the geometry as the mesh record's two fragments ("application/vertices" under the text of VerticesId,
// "application/triangles" under TrianglesId), each zlib-compressed. A half whose name the head revision already
// holds is carried over by name, without looking at the geometry. False after a warning with the prefix
// "SurfaceWriter: ", or when the save was cancelled; what was recorded before stays recorded.
SAVING_EXPORT bool writeMesh(Context& context, const vantorel::Mesh& mesh,
                             const std::shared_ptr<const vek::FaceVertexMesh>& geometry);

// Whether the save's progress reports cancellation.
SAVING_EXPORT bool isCanceled(const Context& context);

// Warns that the surface with this id lacks a mesh that its document names: its mesh list is too short or holds
// a null mesh. Such a surface is not saved: its record would name fragments that hold nothing.
SAVING_EXPORT void warnMissingMesh(const std::string& id);

} // namespace internal
} // namespace Writers
} // namespace Saving
