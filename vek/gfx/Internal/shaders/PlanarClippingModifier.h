#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"
#include "vek/math3d/Plane.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Discards the fragments on the negative side of one plane, given in the coordinates gl_Position has after the
// vertex shader body; a fragment at distance 0 is kept.
class VEKGFX_EXPORT PlanarClippingModifier : public internal::Modifier
{
public:
    struct ConfigurationType
    {
        ConfigurationType(Plane<float> const& i_plane) : plane(i_plane) {}
        Plane<float> plane;
    };

    PlanarClippingModifier();

    // "ClipPlane", highp vec4.
    VariableDefinitionSet const& GetVertexShaderUniforms() const { return m_vertexUniforms; }
    // "ClippingPlaneDistance", highp float, a varying.
    VariableDefinitionSet const& GetVertexShaderOutputs() const { return m_varyings; }
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_varyings; }

    void InjectPostVertexShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    void InjectPreFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;

    // Loads (a, b, c, -d) into ClipPlane.
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_clipPlane;
    VariableReference m_distance;
    VariableDefinitionSet m_vertexUniforms;
    VariableDefinitionSet m_varyings;
};

} // namespace shaders
} // namespace vek
