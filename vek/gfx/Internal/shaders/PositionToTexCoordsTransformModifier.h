/*
 * Gives a program texture coordinates computed from the vertex position, for a fragment shader
 * that reads TextureCoords2D_f. The blueprint merges the two variable sets into the vertex stage,
 * the compiler puts the injected code in a block after the vertex shader's body, and the
 * configurator supplies the matrix.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Writes "TextureCoords2D_f" from the model-space position through a matrix; reads the Position3D attribute.
class VEKGFX_EXPORT PositionToTexCoordsTransformModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(Matrix<float> const& i_position_to_texture) : positionToTexture(i_position_to_texture) {}
        Matrix<float> positionToTexture;
    };

    PositionToTexCoordsTransformModifier();

    // Joins the draw attributes only; the vertex input itself is declared from the vertex shader's
    // own attributes.
    Flags<VertexAttribute> GetAttributes() const { return VertexAttribute::Position3D; }
    // "PositionToTexture2D", highp mat4.
    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_uniforms; }
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_outputs; }
    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
    VariableDefinitionSet m_outputs;
};

} // namespace shaders
} // namespace vek
