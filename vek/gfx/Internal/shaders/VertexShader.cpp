/*
 * Turns attribute flags into the varyings of a vertex shader and the GLSL statements that fill
 * them. Varyings come from the output attributes but copies from the attributes read, so a shader
 * that writes the copies needs a varying for each attribute it reads except the position.
 */
#include "vek/gfx/Internal/shaders/VertexShader.h"

#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"

#include <ostream>

namespace vek {
namespace shaders {
namespace internal {

VertexShader::VertexShader(Flags<VertexAttribute> i_attributes, Flags<VertexAttribute> i_output_attributes)
    : m_attributes(i_attributes), m_outputAttributes(i_output_attributes)
{
    ForEachVertexAttribute::In(i_output_attributes, [this](VertexAttribute i_attribute) {
        m_outputs.Add(GetVertexAttributeDefinition(i_attribute, true));
    });
}

void VertexShader::WriteAttributeCopies(std::ostream& o_stream, bool i_transform_normal) const
{
    ForEachVertexAttribute::In(m_attributes, [&](VertexAttribute i_attribute) {
        if (i_attribute == VertexAttribute::Position3D)
            return;
        char const* const name = GetVertexAttributeName(i_attribute);
        // The w of 0.0 keeps any translation in the matrix away from the normal. The shader must
        // declare ModelViewNormals itself, since the base has no uniforms.
        if (i_attribute == VertexAttribute::Normal && i_transform_normal)
            o_stream << "Normal_f = (ModelViewNormals * vec4(Normal, 0.0)).xyz;";
        else
            o_stream << name << "_f = " << name << ';';
    });
}

} // namespace internal
} // namespace shaders
} // namespace vek
