#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IFrameBufferAttachment.h"
#include "vek/gfx/ITexture.h"

#include <memory>

namespace vek {

class Device;
class IFrameBuffer;
class IImageSource;

// A 2D texture filled from an image source, or allocated empty as a render target whose working size may be
// smaller than its storage.
class VEKGFX_EXPORT Texture2D final : public IFrameBufferAttachment, public ITexture2D
{
public:
    static std::shared_ptr<Texture2D> Create(std::shared_ptr<Device> ip_device, IImageSource const& i_image_source,
                                             bool i_use_mipmapping);
    static std::shared_ptr<Texture2D> Create(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                                             SizePixels const& i_allocation_size, KnownPixelFormat i_external_format);

    Texture2D(std::shared_ptr<Device> ip_device, IImageSource const& i_image_source, bool i_use_mipmapping);
    Texture2D(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size, SizePixels const& i_allocation_size,
              KnownPixelFormat i_external_format);
    ~Texture2D() override;

    // Takes the source's size and contents; the source must have the texture's format. False on a GL error,
    // keeping the previous state.
    bool Load(IImageSource const& i_image_source, bool i_use_mipmapping);
    // Reallocates, without contents, only when the allocation size changes.
    bool Resize(SizePixels const& i_working_size, SizePixels const& i_allocation_size);
    void CopyFromFramebuffer(std::shared_ptr<IFrameBuffer> const& ip_source);

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    SizePixels GetWorkingSize() const override { return m_workingSize; }
    SizePixels GetAllocationSize() const override;
    KnownPixelFormat GetFormat() const override { return m_format; }
    unsigned long GetNumberOfSamples() const override { return 0; }
    void AttachToCurrentFrameBufferColor() override;
    void DetachFromCurrentFrameBufferColor() override;
    void AttachToCurrentFrameBufferDepth() override;
    void DetachFromCurrentFrameBufferDepth() override;
    void AttachToCurrentFrameBufferStencil() override;
    void DetachFromCurrentFrameBufferStencil() override;
    std::uint32_t GetName() const override;
    TextureType GetTextureType() const override { return TextureType::Texture2D; }
    GLTexture& GetInternalTexture() const override { return *mp_texture; }

private:
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLTexture> mp_texture;
    KnownPixelFormat m_format;
    SizePixels m_workingSize;
};

} // namespace vek
