/*
 * Keeps the declared input and the reference used in the injected text side by side, both set up
 * at construction, so that the name in the declaration and the name in the code cannot drift
 * apart.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VariableReference.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// Multiplies the output colour by the interpolated vertex colour "VertexColor_f".
class VEKGFX_EXPORT OutputModulationModifier : public internal::Modifier
{
public:
    using ConfigurationType = NoConfiguration;

    OutputModulationModifier();

    // Only the fragment side is declared here, so the vertex shader it is combined with has to
    // output VertexColor_f.
    VariableDefinitionSet const& GetFragmentShaderInputs() const { return m_inputs; }
    void InjectPostFragmentShader(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<NoConfiguration>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableReference m_color;
    VariableDefinitionSet m_inputs;
};

} // namespace shaders
} // namespace vek
