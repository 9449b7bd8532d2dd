/*
 * Translates geometry types to GL primitive modes and converts between vertex and primitive
 * counts. No switch has a default, so a value that matches no case drops to the throw behind it.
 */
#include "vek/gfx/Internal/GeometryTypeFunctions.h"

#include <GL/glcorearb.h>

#include <stdexcept>

namespace vek {

namespace {

[[noreturn]] void ThrowUnknownForCounts()
{
    throw std::invalid_argument("Unknown geometry type to give element counts for");
}

} // namespace

unsigned int GeometryTypeToGL(GeometryType i_type)
{
    switch (i_type) {
    case GeometryType::Triangles:
        return GL_TRIANGLES;
    case GeometryType::LineStrip:
        return GL_LINE_STRIP;
    case GeometryType::Lines:
        return GL_LINES;
    }
    throw std::invalid_argument("Unknown geometry type to convert");
}

std::uint64_t GeometryTypeVertexCount(GeometryType i_type, std::uint64_t i_primitives)
{
    if (i_primitives == 0)
        return 0;
    switch (i_type) {
    case GeometryType::Triangles:
        return 3 * i_primitives;
    case GeometryType::LineStrip:
        // Neighbouring segments share a vertex: 4 segments take 5. The zero check above keeps 0
        // primitives from asking for 1 vertex.
        return i_primitives + 1;
    case GeometryType::Lines:
        return 2 * i_primitives;
    }
    ThrowUnknownForCounts();
}

std::uint64_t GeometryTypePrimitiveCountEstimate(GeometryType i_type, std::uint64_t i_vertices)
{
    if (i_vertices == 0)
        return 0;
    switch (i_type) {
    case GeometryType::Triangles:
        return 2 * i_vertices;
    case GeometryType::LineStrip:
        // Unsigned, so 0 vertices would wrap to a huge count without the early return.
        return i_vertices - 1;
    case GeometryType::Lines:
        return i_vertices / 2;
    }
    ThrowUnknownForCounts();
}

} // namespace vek
