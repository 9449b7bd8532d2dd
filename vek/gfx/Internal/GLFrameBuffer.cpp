/*
 * Owns frame-buffer objects and copies pixels between them by name. Blit and Resolve bind only the
 * read side themselves: the caller must have the destination bound for drawing beforehand. After
 * the copy both point the read binding at the destination, so that reading and drawing meet in the
 * same frame buffer again.
 */
#include "vek/gfx/Internal/GLFrameBuffer.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLVersion.h"

#include <stdexcept>

namespace vek {

GLFrameBuffer::GLFrameBuffer()
{
    GetCurrentGLFunctions().glGenFramebuffers(1, &m_name);
}

GLFrameBuffer::~GLFrameBuffer()
{
    GetCurrentGLFunctions().glDeleteFramebuffers(1, &m_name);
}

void GLFrameBufferBlit::Blit(unsigned int i_source, unsigned int i_destination, SizePixels const& i_size,
                             Flags<FrameBufferBlitMask> i_mask)
{
    // The size overload is a region that starts at the origin, so both share one implementation.
    Blit(i_source, i_destination, RectPixels(0, 0, i_size.GetWidth(), i_size.GetHeight()), i_mask);
}

void GLFrameBufferBlit::Blit(unsigned int i_source, unsigned int i_destination, RectPixels const& i_region,
                             Flags<FrameBufferBlitMask> i_mask)
{
    // Returning before the first GL call leaves the bindings untouched when there is nothing to
    // copy.
    if (i_source == i_destination || i_mask == Flags<FrameBufferBlitMask>())
        return;
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, i_source);
    if (!IsAvailable())
        throw std::runtime_error("Framebuffer blitting not available on GL ES 2.0");
    GLbitfield bits = 0;
    if ((i_mask & FrameBufferBlitMask::Color) == Flags<FrameBufferBlitMask>(FrameBufferBlitMask::Color))
        bits |= GL_COLOR_BUFFER_BIT;
    if ((i_mask & FrameBufferBlitMask::Depth) == Flags<FrameBufferBlitMask>(FrameBufferBlitMask::Depth))
        bits |= GL_DEPTH_BUFFER_BIT;
    if ((i_mask & FrameBufferBlitMask::Stencil) == Flags<FrameBufferBlitMask>(FrameBufferBlitMask::Stencil))
        bits |= GL_STENCIL_BUFFER_BIT;
    // GL takes corner coordinates, not sizes: a region at (10, 20) of 100 by 50 becomes left 10,
    // bottom 20, right 110, top 70.
    GLint const left = i_region.GetOriginX();
    GLint const bottom = i_region.GetOriginY();
    GLint const right = left + static_cast<GLint>(i_region.GetWidth());
    GLint const top = bottom + static_cast<GLint>(i_region.GetHeight());
    // Source and destination rectangles are identical, so nothing is scaled. GL accepts only
    // GL_NEAREST when depth or stencil is in the mask.
    gl.glBlitFramebuffer(left, bottom, right, top, left, bottom, right, top, bits, GL_NEAREST);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, i_destination);
}

bool GLFrameBufferBlit::IsAvailable()
{
    return !GetCurrentGLVersion().IsGLES();
}

void GLFrameBufferResolve::Resolve(unsigned int i_source, unsigned int i_destination, SizePixels const& i_size)
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, i_source);
    if (GetCurrentGLVersion().IsGLES()) {
        // The ES call takes no rectangle, so i_size matters only in the desktop branch, which
        // resolves by blitting the colour buffer.
        gl.esResolveMultisampleFramebuffer();
    } else {
        auto const width = static_cast<GLint>(i_size.GetWidth());
        auto const height = static_cast<GLint>(i_size.GetHeight());
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, i_destination);
}

} // namespace vek
