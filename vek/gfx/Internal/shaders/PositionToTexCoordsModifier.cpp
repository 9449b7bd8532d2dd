/*
 * Derives texture coordinates from the final vertex position, for reading a texture that was
 * rendered at screen size and may be larger than its used part. CreateConfiguration turns the two
 * sizes into a scale and an offset, Push loads them, and the text injected after the vertex body
 * applies them. The output variable can be chosen by the caller, while the uniform names are
 * fixed.
 */
#include "vek/gfx/Internal/shaders/PositionToTexCoordsModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

class PositionToTexCoordsConfigurator : public ProgramConfigurator<PositionToTexCoordsModifier::ConfigurationType>
{
public:
    explicit PositionToTexCoordsConfigurator(GLProgram const& i_program)
        : m_scale(i_program, "TextureCoords2DScale"), m_offset(i_program, "TextureCoords2DOffset")
    {
    }

    void Push(PositionToTexCoordsModifier::ConfigurationType const& i_configuration) override
    {
        m_scale = i_configuration.scale;
        m_offset = i_configuration.offset;
    }

private:
    ProgramUniform<renderdata::Vec2<float>> m_scale;
    ProgramUniform<renderdata::Vec2<float>> m_offset;
};

// The injected expression is a vec2, and GLSL has no implicit conversion to another size, so a
// wrong type is rejected here rather than when the shader is compiled. An array size of 0 means
// that the variable is not an array.
VariableReference CheckedOutput(VariableReference i_output)
{
    VariableType const& type = i_output.GetType();
    if (type.GetPrimitiveType() != PrimitiveType::Float || type.GetCompoundType() != CompoundType::Vector ||
        type.GetCompoundSize() != 2 || type.GetArraySize() != 0)
        throw std::invalid_argument("invalid type for output variable definition; expected vec2");
    return i_output;
}

} // namespace

PositionToTexCoordsModifier::ConfigurationType
PositionToTexCoordsModifier::CreateConfiguration(SizePixels const& i_working_size, SizePixels const& i_allocation_size)
{
    // Avoids a division by zero; with scale and offset 0 each vertex gets the coordinate (0, 0).
    if (i_allocation_size.GetWidth() == 0 || i_allocation_size.GetHeight() == 0)
        return ConfigurationType{{0.0f, 0.0f}, {0.0f, 0.0f}};
    // With 800 of 1024 pixels in use, half is 0.390625: position -1 maps to 0 and +1 maps to
    // 0.78125, which is 800 / 1024. The same value serves as scale and offset because positions
    // run from -1 to 1.
    renderdata::Vec2<float> const half{0.5f * float(i_working_size.GetWidth()) / float(i_allocation_size.GetWidth()),
                                       0.5f * float(i_working_size.GetHeight()) / float(i_allocation_size.GetHeight())};
    return ConfigurationType{half, half};
}

PositionToTexCoordsModifier::PositionToTexCoordsModifier()
    : PositionToTexCoordsModifier(VariableReference(VariableDefinition(internal::VectorType(2), "TextureCoords2D_f")))
{
}

PositionToTexCoordsModifier::PositionToTexCoordsModifier(VariableReference i_output)
    : m_output(CheckedOutput(std::move(i_output)))
{
    m_uniforms.Add(internal::VectorType(2), "TextureCoords2DScale");
    m_uniforms.Add(internal::VectorType(2), "TextureCoords2DOffset");
    m_outputs.Add(m_output.GetReferencedVariable());
}

void PositionToTexCoordsModifier::InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Needs the finished gl_Position with a nonzero w; the division brings visible points into the
    // range -1 to 1 that the scale and offset expect.
    o_stream << m_output.GetReferenceCode()
             << " = gl_Position.xy / gl_Position.w * TextureCoords2DScale + TextureCoords2DOffset;";
}

std::unique_ptr<ProgramConfigurator<PositionToTexCoordsModifier::ConfigurationType>>
PositionToTexCoordsModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<PositionToTexCoordsConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
