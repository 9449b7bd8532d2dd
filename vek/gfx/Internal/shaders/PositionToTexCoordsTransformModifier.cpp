/*
 * Derives texture coordinates by applying a matrix uniform to the untransformed position
 * attribute. Push loads the matrix, and the text injected into the vertex stage writes the result
 * to TextureCoords2D_f, which the fragment shader has to declare as its input.
 */
#include "vek/gfx/Internal/shaders/PositionToTexCoordsTransformModifier.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/ShaderTypes.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

class TransformConfigurator : public ProgramConfigurator<PositionToTexCoordsTransformModifier::ConfigurationType>
{
public:
    explicit TransformConfigurator(GLProgram const& i_program) : m_matrix(i_program, "PositionToTexture2D") {}

    void Push(PositionToTexCoordsTransformModifier::ConfigurationType const& i_configuration) override
    {
        m_matrix = i_configuration.positionToTexture;
    }

private:
    ProgramUniform<Matrix<float>> m_matrix;
};

} // namespace

PositionToTexCoordsTransformModifier::PositionToTexCoordsTransformModifier()
{
    m_uniforms.Add(internal::MatrixType(), "PositionToTexture2D");
    m_outputs.Add(internal::VectorType(2), "TextureCoords2D_f");
}

void PositionToTexCoordsTransformModifier::InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const&) const
{
    // Uses Position3D rather than gl_Position, so the vertex shader has to read that attribute.
    // There is no division by w, so the matrix should be affine: scale 0.5 and translation 0.5
    // take x = -1 to 0 and x = 1 to 1.
    o_stream << "TextureCoords2D_f = (PositionToTexture2D * vec4(Position3D, 1.0)).xy;";
}

std::unique_ptr<ProgramConfigurator<PositionToTexCoordsTransformModifier::ConfigurationType>>
PositionToTexCoordsTransformModifier::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<TransformConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
