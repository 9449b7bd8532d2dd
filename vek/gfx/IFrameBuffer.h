#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/FrameBufferBlitMask.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/KnownPixelFormat.h"

#include <VekUtility/SizePixels.h>

#include <memory>

namespace vek {

template <class Buffer> class MemoryImageSource;
class RectPixels;

// A render target: the context's default frame buffer or a frame-buffer object. Always owned by
// std::shared_ptr.
class IFrameBuffer : public IDeviceResource, public std::enable_shared_from_this<IFrameBuffer>
{
public:
    // The part drawn and read, within the allocation size (the storage).
    virtual SizePixels GetWorkingSize() const = 0;
    virtual SizePixels GetAllocationSize() const = 0;
    virtual unsigned long GetNumberOfSamples() const = 0;
    // None when there is no such buffer.
    virtual KnownPixelFormat GetColorBufferFormat() const = 0;
    virtual KnownPixelFormat GetDepthBufferFormat() const = 0;
    virtual KnownPixelFormat GetStencilBufferFormat() const = 0;
    virtual bool HasColorBuffer() const { return false; }
    virtual bool HasDepthBuffer() const { return false; }
    virtual bool HasStencilBuffer() const { return false; }
    // The GL frame-buffer name, 0 for the default frame buffer.
    virtual unsigned GetName() const = 0;
    virtual void DiscardContents(bool i_color, bool i_depth, bool i_stencil) = 0;
    virtual bool SecondaryBuffersFitColorBuffer() const = 0;

    // The engine's completeness test: a colour buffer, a working area, and secondary buffers that fit.
    bool IsUsable() const
    {
        return HasColorBuffer() && !GetWorkingSize().IsEmpty() && SecondaryBuffersFitColorBuffer();
    }
    VEKGFX_EXPORT bool CanBlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from,
                                   Flags<FrameBufferBlitMask> i_mask) const;
    // Copies the named buffers over this working size; throws when CanBlitFrom is false.
    VEKGFX_EXPORT void BlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from, Flags<FrameBufferBlitMask> i_mask);
    // Copies the named buffers inside i_region of this working size, whatever the scissor: without it, drivers
    // such as Mesa's copy whole pixels as plain memory instead of drawing them. Throws when CanBlitFrom is false.
    VEKGFX_EXPORT void BlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from, Flags<FrameBufferBlitMask> i_mask,
                                RectPixels const& i_region);
    // Resolves a multisampled colour buffer of the same allocation size into this single-sampled one.
    VEKGFX_EXPORT void ResolveFrom(std::shared_ptr<IFrameBuffer const> const& ip_from);
    // The working area, top row first (vek/gfx/MemoryImageSource.h); empty when OpenGL reported an error.
    VEKGFX_EXPORT std::shared_ptr<MemoryImageSource<unsigned char[]>> GetColorBufferCopy() const;
    VEKGFX_EXPORT std::shared_ptr<MemoryImageSource<unsigned char[]>> GetDepthBufferCopy() const;
};

} // namespace vek
