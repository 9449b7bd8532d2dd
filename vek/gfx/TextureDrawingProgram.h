#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <memory>
#include <string>

namespace vek {

class IGeometryBuffer;
class ITexture2D;
class TextureDrawingPrograms;

// Colours geometry whose positions are clip coordinates (w 1) with one 2D texture at its texture coordinates;
// a grey-scale texture shows as opaque grey. Sets no blending, depth, stencil or culling state; compiles at
// its first Run. GL thread for Run.
class VEKGFX_EXPORT TextureDrawingProgram : public DrawingProgram
{
public:
    // Makes no GL call. Throws std::invalid_argument for a null device.
    static std::shared_ptr<TextureDrawingProgram> Create(std::shared_ptr<Device> ip_device);
    static std::string GetProgramSignature() { return "Texture"; }

    explicit TextureDrawingProgram(std::shared_ptr<Device> ip_device);
    ~TextureDrawingProgram() override;

    // Binds the texture to unit 0 for the call. Throws std::invalid_argument for a null texture (before
    // anything else), an invalid texture format or a null geometry, and std::runtime_error when the program
    // does not compile; the bindings are restored in every case.
    void Run(std::shared_ptr<IGeometryBuffer> ip_geometry, std::shared_ptr<ITexture2D> ip_texture);

private:
    std::unique_ptr<TextureDrawingPrograms> mp_programs;
};

} // namespace vek
