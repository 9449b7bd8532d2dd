/*
 * Owns a render buffer and gives it storage, choosing the pixel format by trial where none is
 * settled. The overload with PixelFormats picks candidates and passes each to the overload with a
 * single format, which makes the GL call and records format and size on success. A failed attempt
 * leaves both fields alone, so the next candidate starts from the same state.
 */
#include "vek/gfx/Internal/GLRenderBuffer.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLErrors.h"
#include "vek/gfx/PixelFormats.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/logging/DefaultLog.h"

namespace vek {

GLRenderBuffer::GLRenderBuffer()
{
    GetCurrentGLFunctions().glGenRenderbuffers(1, &m_name);
}

GLRenderBuffer::~GLRenderBuffer()
{
    GetCurrentGLFunctions().glDeleteRenderbuffers(1, &m_name);
}

bool GLRenderBuffer::Allocate(ContextState& io_state, SizePixels const& i_size, unsigned int i_format,
                              unsigned long i_samples)
{
    if (i_size == m_size)
        return true;
    DefaultLog::Start(Log::Info) << "Attempting to allocate GLRenderBuffer with size: SizePixels(" << i_size.GetWidth()
                                 << ";" << i_size.GetHeight() << ") pixel format: " << i_format << std::endl;
    auto const binding = state::CreateScopedState(io_state.RenderBufferBinding, m_name);
    GLFunctions const& gl = GetCurrentGLFunctions();
    // Earlier errors must be gone before the storage call, because the glGetError after it decides
    // whether this format is reported as usable.
    DrainPendingGLErrors("GLRenderBuffer::Allocate");
    auto const width = static_cast<GLsizei>(i_size.GetWidth());
    auto const height = static_cast<GLsizei>(i_size.GetHeight());
    // A sample count of 0 selects ordinary single-sampled storage.
    if (i_samples != 0)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(i_samples), i_format, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, i_format, width, height);
    GLenum const error = gl.glGetError();
    if (error != GL_NO_ERROR) {
        DefaultLog::Start(Log::Info) << "GLRenderBuffer allocation attempt failed... error " << error << std::endl;
        return false;
    }
    m_format = i_format;
    m_size = i_size;
    return true;
}

bool GLRenderBuffer::Allocate(ContextState& io_state, SizePixels const& i_size, PixelFormats& io_formats,
                              unsigned long i_samples)
{
    // After a first success the format sticks, so later size changes reuse it and don't search the
    // list again.
    if (m_format != 0)
        return Allocate(io_state, i_size, m_format, i_samples);
    if (io_formats.HasConfirmedFormat())
        return Allocate(io_state, i_size, io_formats.GetBestConfirmedFormat(), i_samples);
    // Formats are tried in list order: if the first fails and the second allocates, the second is
    // confirmed and the rest are never tried. The loop returns straight after ConfirmFormat, so it
    // doesn't go on iterating over a list owned by the object it has just changed.
    for (unsigned int const format : io_formats.GetWishlist()) {
        if (Allocate(io_state, i_size, format, i_samples)) {
            io_formats.ConfirmFormat(format);
            return true;
        }
    }
    return false;
}

} // namespace vek
