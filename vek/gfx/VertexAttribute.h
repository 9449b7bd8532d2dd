#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Flags.h"

#include <cstdint>

namespace vek {

// Per-vertex data a source can deliver and a program can read; the enumerator names are the GLSL attribute
// names. Every list built from these flags follows value order.
enum class VertexAttribute : std::uint32_t
{
    Position3D = 1,
    Normal = 2,
    TextureCoords2D = 4,
    VertexColor = 8,
    VertexScalar = 16,
};

// The five attributes in value order.
constexpr VertexAttribute kVertexAttributes[] = {VertexAttribute::Position3D, VertexAttribute::Normal,
                                                 VertexAttribute::TextureCoords2D, VertexAttribute::VertexColor,
                                                 VertexAttribute::VertexScalar};

// "Position3D" ... "VertexScalar"; throws std::invalid_argument for another value.
VEKGFX_EXPORT char const* GetVertexAttributeName(VertexAttribute i_attribute);

// Calls i_visitor(attribute) once per set flag, in value order.
struct ForEachVertexAttribute
{
    template <class Visitor> static void In(Flags<VertexAttribute> i_flags, Visitor&& i_visitor)
    {
        for (VertexAttribute const attribute : kVertexAttributes)
            if ((i_flags & attribute) == Flags<VertexAttribute>(attribute))
                i_visitor(attribute);
    }
};

inline bool IsSubset(Flags<VertexAttribute> i_subset, Flags<VertexAttribute> i_set)
{
    return (i_subset & i_set) == i_subset;
}

enum class GeometryType : std::uint32_t
{
    Triangles = 0,
    LineStrip = 1,
    Lines = 2,
};

} // namespace vek

VEK_FLAG_ENUM(vek::VertexAttribute)
