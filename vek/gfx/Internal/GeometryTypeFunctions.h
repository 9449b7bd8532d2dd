#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/VertexAttribute.h"

#include <cstdint>

namespace vek {

// The GL primitive mode; throws std::invalid_argument for an unknown type.
VEKGFX_EXPORT unsigned int GeometryTypeToGL(GeometryType i_type);
// Vertices that n primitives take without shared vertices, in 64 bits; 0 for 0 primitives of any type.
VEKGFX_EXPORT std::uint64_t GeometryTypeVertexCount(GeometryType i_type, std::uint64_t i_primitives);
// Primitives that v vertices make, roughly; 0 for 0 vertices of any type.
VEKGFX_EXPORT std::uint64_t GeometryTypePrimitiveCountEstimate(GeometryType i_type, std::uint64_t i_vertices);

} // namespace vek
