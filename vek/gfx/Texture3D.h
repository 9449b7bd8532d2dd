/*
 * Declares a volume texture that owns its GL object, keeps its device alive for the release, and
 * can be refilled through the same Load that construction uses.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/ITexture.h"

#include <VekUtility/SizeVoxels.h>

#include <memory>

namespace vek {

class Device;
class IVolumeSource;

// A Grayscale8 volume texture.
class VEKGFX_EXPORT Texture3D final : public ITexture
{
public:
    static std::shared_ptr<Texture3D> Create(std::shared_ptr<Device> ip_device, IVolumeSource const& i_volume_source,
                                             bool i_use_mipmapping);
    Texture3D(std::shared_ptr<Device> ip_device, IVolumeSource const& i_volume_source, bool i_use_mipmapping);
    ~Texture3D() override;

    // Throws std::invalid_argument for an empty or oversized source, before the texture is
    // changed; false means the upload failed.
    bool Load(IVolumeSource const& i_volume_source, bool i_use_mipmapping);
    SizeVoxels GetSize() const;

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    // Fixed, because Load uploads a single GL_RED byte per voxel.
    KnownPixelFormat GetFormat() const override { return KnownPixelFormat::Grayscale8; }
    TextureType GetTextureType() const override { return TextureType::Texture3D; }
    GLTexture& GetInternalTexture() const override { return *mp_texture; }

private:
    // Must stay declared before mp_texture, whose initialiser uses it.
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLTexture> mp_texture;
};

} // namespace vek
