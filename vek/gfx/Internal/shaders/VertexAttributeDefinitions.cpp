/*
 * Gives shaders one common declaration for each vertex attribute. The definition function joins
 * the attribute's name, with a suffix for varyings, to the type chosen by the type function, so
 * input and varying share one type.
 */
#include "vek/gfx/Internal/shaders/VertexAttributeDefinitions.h"

#include <stdexcept>
#include <string>

namespace vek {
namespace shaders {

VariableType GetVertexAttributeType(VertexAttribute i_attribute)
{
    switch (i_attribute) {
    case VertexAttribute::Position3D:
    case VertexAttribute::Normal:
        return VariableType(PrimitiveType::Float, CompoundType::Vector, 3, 0, PrecisionHint::High);
    case VertexAttribute::TextureCoords2D:
        return VariableType(PrimitiveType::Float, CompoundType::Vector, 2, 0, PrecisionHint::High);
    case VertexAttribute::VertexColor:
        return VariableType(PrimitiveType::Float, CompoundType::Vector, 4, 0, PrecisionHint::Low);
    case VertexAttribute::VertexScalar:
        return VariableType(PrimitiveType::Float, CompoundType::None, 0, 0, PrecisionHint::High);
    }
    // There is no default case, so a value that matches none of the cases, such as two attributes
    // combined, ends up here.
    throw std::invalid_argument("i_attribute must be a single vertex attribute");
}

VariableDefinition GetVertexAttributeDefinition(VertexAttribute i_attribute, bool i_output)
{
    std::string name = GetVertexAttributeName(i_attribute);
    // The suffix keeps input and varying apart within one shader: Normal is read, Normal_f is
    // written.
    if (i_output)
        name += "_f";
    return VariableDefinition(GetVertexAttributeType(i_attribute), std::move(name));
}

} // namespace shaders
} // namespace vek
