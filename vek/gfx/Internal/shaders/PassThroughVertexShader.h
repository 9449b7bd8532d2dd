#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Internal/shaders/VertexShader.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// Takes positions as clip-space coordinates as they are and forwards the given attributes to their varyings.
class VEKGFX_EXPORT PassThroughVertexShader : public internal::VertexShader
{
public:
    using ConfigurationType = NoConfiguration;

    // Reads the attributes and Position3D, and forwards the attributes.
    explicit PassThroughVertexShader(Flags<VertexAttribute> i_attributes);

    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<NoConfiguration>> CreateConfigurator(GLProgram& i_program) const;
};

} // namespace shaders
} // namespace vek
