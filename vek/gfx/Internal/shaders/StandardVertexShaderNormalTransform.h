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

// As StandardVertexShader, and the normal goes to eye space by the model-view-normals matrix. The normal is
// always read and written, so the forwarded attributes must contain Normal.
class VEKGFX_EXPORT StandardVertexShaderNormalTransform : public internal::VertexShader
{
public:
    struct ConfigurationType
    {
        ConfigurationType(Matrix<float> const& i_model_view_projection, Matrix<float> const& i_model_view_normals)
            : modelViewProjection(i_model_view_projection), modelViewNormals(i_model_view_normals)
        {
        }
        Matrix<float> modelViewProjection;
        Matrix<float> modelViewNormals;
    };

    // Reads the attributes, Position3D and Normal, and forwards the attributes.
    explicit StandardVertexShaderNormalTransform(Flags<VertexAttribute> i_attributes);

    // "ModelViewNormals" and "ModelViewProjection", highp mat4.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
