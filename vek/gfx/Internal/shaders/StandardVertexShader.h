#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VertexShader.h"
#include "vek/math3d/Matrix.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// Transforms positions by the model-view-projection matrix and forwards the given attributes unchanged; a
// forwarded position is the normalised device position.
class VEKGFX_EXPORT StandardVertexShader : public internal::VertexShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(Matrix<float> const& i_model_view_projection) : modelViewProjection(i_model_view_projection)
        {
        }
        Matrix<float> modelViewProjection;
    };

    // Reads the attributes and Position3D, and forwards the attributes.
    explicit StandardVertexShader(Flags<VertexAttribute> i_attributes);

    // "ModelViewProjection", highp mat4.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
