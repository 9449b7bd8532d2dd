#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/FrameBufferBlitMask.h"

#include "vek/gfx/gl/RectPixels.h"

#include <VekUtility/SizePixels.h>

namespace vek {

// One frame-buffer object.
class VEKGFX_EXPORT GLFrameBuffer
{
public:
    GLFrameBuffer();
    ~GLFrameBuffer();
    GLFrameBuffer(GLFrameBuffer const&) = delete;
    GLFrameBuffer& operator=(GLFrameBuffer const&) = delete;

    unsigned int GetFramebuffer() const { return m_name; }

private:
    unsigned int m_name = 0;
};

// Copies the rectangle (0, 0) to i_size from a frame buffer into the bound draw frame buffer, which must be
// the destination; the read binding is set back to the destination afterwards.
class VEKGFX_EXPORT GLFrameBufferBlit
{
public:
    // Nothing for equal names or an empty mask; throws std::runtime_error on OpenGL ES.
    static void Blit(unsigned int i_source, unsigned int i_destination, SizePixels const& i_size,
                     Flags<FrameBufferBlitMask> i_mask);
    // The same for the rectangle i_region.
    static void Blit(unsigned int i_source, unsigned int i_destination, RectPixels const& i_region,
                     Flags<FrameBufferBlitMask> i_mask);
    static bool IsAvailable();
};

// Resolves a multisampled colour buffer into the bound draw frame buffer, which must be the destination.
class VEKGFX_EXPORT GLFrameBufferResolve
{
public:
    static void Resolve(unsigned int i_source, unsigned int i_destination, SizePixels const& i_size);
};

} // namespace vek
