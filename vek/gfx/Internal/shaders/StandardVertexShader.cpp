/*
 * Implements two vertex shaders with a common position transform; the second also takes the normal
 * through a matrix of its own. Their constructors keep the attributes that are read apart from
 * those that are forwarded. WriteBody writes the position first and leaves the other outputs to
 * the VertexShader base, while the configurators load the matrices into the uniforms by name at
 * each draw.
 */
#include "vek/gfx/Internal/shaders/StandardVertexShader.h"

#include "vek/gfx/Internal/ProgramUniform.h"
#include "vek/gfx/Internal/shaders/StandardVertexShaderNormalTransform.h"

#include <ostream>

namespace vek {
namespace shaders {

namespace {

VariableType const c_matrixType(PrimitiveType::Float, CompoundType::Matrix, 4, 0, PrecisionHint::High);

void WritePositionTransform(std::ostream& o_stream, Flags<VertexAttribute> i_outputs)
{
    // The w of 1 makes the position a point, so the translation in the matrix applies to it.
    o_stream << "gl_Position = ModelViewProjection * vec4(Position3D, 1.0);";
    // Position3D_f is an output only when the position is forwarded, so it must not be assigned
    // otherwise. The division by w gives device coordinates: a clip position of (2, 1, 0, 4) is
    // forwarded as (0.5, 0.25, 0).
    if (IsSubset(VertexAttribute::Position3D, i_outputs))
        o_stream << "Position3D_f = gl_Position.xyz / gl_Position.w;";
}

class StandardConfigurator : public ProgramConfigurator<StandardVertexShader::ConfigurationType>
{
public:
    explicit StandardConfigurator(GLProgram const& i_program) : m_modelViewProjection(i_program, "ModelViewProjection")
    {
    }

    void Push(StandardVertexShader::ConfigurationType const& i_configuration) override
    {
        m_modelViewProjection = i_configuration.modelViewProjection;
    }

private:
    ProgramUniform<Matrix<float>> m_modelViewProjection;
};

class NormalTransformConfigurator : public ProgramConfigurator<StandardVertexShaderNormalTransform::ConfigurationType>
{
public:
    explicit NormalTransformConfigurator(GLProgram const& i_program)
        : m_modelViewProjection(i_program, "ModelViewProjection"), m_modelViewNormals(i_program, "ModelViewNormals")
    {
    }

    void Push(StandardVertexShaderNormalTransform::ConfigurationType const& i_configuration) override
    {
        m_modelViewProjection = i_configuration.modelViewProjection;
        m_modelViewNormals = i_configuration.modelViewNormals;
    }

private:
    ProgramUniform<Matrix<float>> m_modelViewProjection;
    ProgramUniform<Matrix<float>> m_modelViewNormals;
};

} // namespace

// Position3D is added to the inputs because gl_Position needs it, but not to the outputs: given
// Normal alone, the shader reads Position3D and Normal and forwards only Normal.
StandardVertexShader::StandardVertexShader(Flags<VertexAttribute> i_attributes)
    : VertexShader(i_attributes | VertexAttribute::Position3D, i_attributes)
{
    m_uniforms.Add(c_matrixType, "ModelViewProjection");
}

void StandardVertexShader::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    WritePositionTransform(o_stream, GetOutputAttributes());
    WriteAttributeCopies(o_stream, false);
}

std::unique_ptr<ProgramConfigurator<StandardVertexShader::ConfigurationType>>
StandardVertexShader::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<StandardConfigurator>(i_program);
}

// Normal is added to the inputs alone; the outputs stay exactly as the caller gave them, so the
// caller has to list Normal.
StandardVertexShaderNormalTransform::StandardVertexShaderNormalTransform(Flags<VertexAttribute> i_attributes)
    : VertexShader(i_attributes | VertexAttribute::Position3D | VertexAttribute::Normal, i_attributes)
{
    m_uniforms.Add(c_matrixType, "ModelViewProjection");
    m_uniforms.Add(c_matrixType, "ModelViewNormals");
}

void StandardVertexShaderNormalTransform::WriteBody(std::ostream& o_stream, GLSLVersion const&) const
{
    WritePositionTransform(o_stream, GetOutputAttributes());
    // The flag selects the normal transform, which needs the ModelViewNormals uniform that only
    // this shader declares.
    WriteAttributeCopies(o_stream, true);
}

std::unique_ptr<ProgramConfigurator<StandardVertexShaderNormalTransform::ConfigurationType>>
StandardVertexShaderNormalTransform::CreateConfigurator(GLProgram& i_program) const
{
    return std::make_unique<NormalTransformConfigurator>(i_program);
}

} // namespace shaders
} // namespace vek
