#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/FragmentShader.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"
#include "vek/gfx/Pixel.h"

#include <iosfwd>
#include <memory>

namespace vek {

class GLProgram;
class GLSLVersion;

namespace shaders {

// Packs an object id (red) and the window depth (alpha, blue and green, most significant first) into an RGBA8
// pixel.
class VEKGFX_EXPORT PickingFragmentShader : public internal::FragmentShader
{
public:
    class VEKGFX_EXPORT ConfigurationType
    {
    public:
        // Throws std::out_of_range for an id outside 0 to 255.
        ConfigurationType(int i_object_id);
        int GetObjectId() const { return m_objectId; }

    private:
        int m_objectId;
    };

    PickingFragmentShader();

    // The red byte.
    static int GetObjectId(Pixel<KnownPixelFormat::RGBA8> const& i_pixel);
    // (alpha 65536 + blue 256 + green) / 16777215.
    static float GetDepth(Pixel<KnownPixelFormat::RGBA8> const& i_pixel);

    // "ObjectId", highp int.
    VariableDefinitionSet const& GetUniforms() const { return m_uniforms; }
    void WriteBody(std::ostream& o_stream, GLSLVersion const& i_version) const;
    std::unique_ptr<ProgramConfigurator<ConfigurationType>> CreateConfigurator(GLProgram& i_program) const;

private:
    VariableDefinitionSet m_uniforms;
};

} // namespace shaders
} // namespace vek
