#pragma once

#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/KnownPixelFormat.h"

#include <VekUtility/SizePixels.h>

namespace vek {

// A render buffer or texture that frame buffers attach. Attach and detach work on whatever frame buffer is
// bound to GL_FRAMEBUFFER; the frame buffer that calls them binds itself first.
class IFrameBufferAttachment : public IDeviceResource
{
public:
    // The part drawn and read, within the allocation size (the storage).
    virtual SizePixels GetWorkingSize() const = 0;
    virtual SizePixels GetAllocationSize() const = 0;
    virtual KnownPixelFormat GetFormat() const = 0;
    // 0 for single-sampled storage.
    virtual unsigned long GetNumberOfSamples() const = 0;
    virtual void AttachToCurrentFrameBufferColor() = 0;
    virtual void DetachFromCurrentFrameBufferColor() = 0;
    virtual void AttachToCurrentFrameBufferDepth() = 0;
    virtual void DetachFromCurrentFrameBufferDepth() = 0;
    virtual void AttachToCurrentFrameBufferStencil() = 0;
    virtual void DetachFromCurrentFrameBufferStencil() = 0;
};

} // namespace vek
