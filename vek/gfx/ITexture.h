#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/KnownPixelFormat.h"

#include <VekUtility/SizePixels.h>

#include <cstdint>

namespace vek {

class GLTexture;

enum class TextureType
{
    Texture2D = 0,
    Texture3D = 1,
    CubeMap = 2,
};

class VEKGFX_EXPORT ITexture : public IDeviceResource
{
public:
    virtual KnownPixelFormat GetFormat() const = 0;
    virtual TextureType GetTextureType() const = 0;
    virtual GLTexture& GetInternalTexture() const = 0;

    // Throws std::invalid_argument for a format value above 7.
    Flags<TextureChannel> GetChannelsPresent() const { return GetTextureChannels(GetFormat()); }
};

class VEKGFX_EXPORT ITexture2D : public ITexture
{
public:
    // The part in use, within the allocation size.
    virtual SizePixels GetWorkingSize() const = 0;
    virtual SizePixels GetAllocationSize() const = 0;
    virtual std::uint32_t GetName() const = 0;
};

} // namespace vek
