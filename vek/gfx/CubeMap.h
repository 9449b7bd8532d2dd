/*
 * Declares a cube-map texture that keeps its device and owns its GL texture object. Sides are
 * loaded one at a time or from a source for all six, and GenerateMipmaps follows once they are
 * filled.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/TextureReferences.h"

#include <memory>

namespace vek {

class Device;
class IImageSource;

// An RGB cube-map texture, filled side by side.
class VEKGFX_EXPORT CubeMap final : public ITexture
{
public:
    static std::shared_ptr<CubeMap> Create(std::shared_ptr<Device> ip_device);
    explicit CubeMap(std::shared_ptr<Device> ip_device);
    ~CubeMap() override;

    bool Load(CubeMapSide i_side, IImageSource const& i_image_source);
    // Stops at the first side that fails.
    bool Load(CubeMapSourceBase<true> const& i_source);
    bool GenerateMipmaps();

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    // Constant because Load rejects images in other formats.
    KnownPixelFormat GetFormat() const override { return KnownPixelFormat::RGB8; }
    TextureType GetTextureType() const override { return TextureType::CubeMap; }
    GLTexture& GetInternalTexture() const override { return *mp_texture; }

private:
    // Must stay declared before mp_texture, whose creation in the constructor reads it.
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLTexture> mp_texture;
};

} // namespace vek
