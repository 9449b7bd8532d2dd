#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IFrameBufferAttachment.h"

#include <memory>

namespace vek {

class Device;
class GLRenderBuffer;

// Render-buffer storage that frame buffers attach; its working size may be smaller than its storage.
class VEKGFX_EXPORT RenderBuffer final : public IFrameBufferAttachment
{
public:
    // Empty when the storage cannot be allocated; argument errors throw.
    static std::shared_ptr<RenderBuffer> Create(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                                                SizePixels const& i_allocation_size, KnownPixelFormat i_external_format,
                                                unsigned long i_samples);
    RenderBuffer(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                 SizePixels const& i_allocation_size, KnownPixelFormat i_external_format, unsigned long i_samples);
    ~RenderBuffer() override;

    // Reallocates only when the allocation size changes; false, keeping storage and working size, when that
    // fails.
    bool Resize(SizePixels const& i_working_size, SizePixels const& i_allocation_size);
    void SetWorkingSize(SizePixels const& i_working_size) { m_workingSize = i_working_size; }

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    SizePixels GetWorkingSize() const override { return m_workingSize; }
    SizePixels GetAllocationSize() const override;
    KnownPixelFormat GetFormat() const override { return m_format; }
    unsigned long GetNumberOfSamples() const override { return m_samples; }
    void AttachToCurrentFrameBufferColor() override;
    void DetachFromCurrentFrameBufferColor() override;
    void AttachToCurrentFrameBufferDepth() override;
    void DetachFromCurrentFrameBufferDepth() override;
    void AttachToCurrentFrameBufferStencil() override;
    void DetachFromCurrentFrameBufferStencil() override;

private:
    void Release() noexcept;

    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLRenderBuffer> mp_renderBuffer;
    KnownPixelFormat m_format;
    unsigned long m_samples;
    SizePixels m_workingSize;
};

} // namespace vek
