#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/VariableDefinition.h"
#include "vek/gfx/VertexAttribute.h"

namespace vek {
namespace shaders {

// The type every shader declares a vertex attribute with: highp vec3 for positions and normals, highp vec2
// for texture coordinates, lowp vec4 for colours, highp float for scalars. Throws std::invalid_argument for a
// value that is not one attribute.
VEKGFX_EXPORT VariableType GetVertexAttributeType(VertexAttribute i_attribute);
// Named after the attribute; with i_output the varying that carries it to the fragment stage, "Normal_f".
VEKGFX_EXPORT VariableDefinition GetVertexAttributeDefinition(VertexAttribute i_attribute, bool i_output);

template <VertexAttribute A> VariableType GetVertexAttributeType()
{
    return GetVertexAttributeType(A);
}

template <VertexAttribute A, bool Output> VariableDefinition GetVertexAttributeDefinition()
{
    return GetVertexAttributeDefinition(A, Output);
}

} // namespace shaders
} // namespace vek
