/*
 * Allocates GL render-buffer storage, possibly larger than the area in use, and attaches it to the
 * frame buffer that is bound at the time. Construction validates its arguments, makes the GL
 * object and then sends the first allocation through Resize, the path that later size changes take
 * too. The attach and detach calls share one helper that acts on GL_FRAMEBUFFER, so the caller
 * must bind the target frame buffer before them.
 */
#include "vek/gfx/RenderBuffer.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLRenderBuffer.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/logging/DefaultLog.h"

#include <stdexcept>

namespace vek {

namespace {

// Name 0 is GL's way to say "no render buffer", so the same call serves for attaching and
// detaching.
void AttachToCurrent(GLenum i_attachment, GLuint i_name)
{
    GetCurrentGLFunctions().glFramebufferRenderbuffer(GL_FRAMEBUFFER, i_attachment, GL_RENDERBUFFER, i_name);
}

void CheckSizes(SizePixels const& i_working_size, SizePixels const& i_allocation_size)
{
    if (i_working_size.IsEmpty())
        throw std::invalid_argument("i_working_size cannot be empty");
    if (!i_working_size.FitsWithin(i_allocation_size))
        throw std::invalid_argument("i_working_size does not fit within i_allocation_size");
}

} // namespace

std::shared_ptr<RenderBuffer> RenderBuffer::Create(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                                                   SizePixels const& i_allocation_size,
                                                   KnownPixelFormat i_external_format, unsigned long i_samples)
{
    // Only a failed allocation becomes an empty pointer. std::invalid_argument derives from
    // std::logic_error, not std::runtime_error, so argument errors pass this handler and reach the
    // caller.
    try {
        return std::make_shared<RenderBuffer>(std::move(ip_device), i_working_size, i_allocation_size,
                                              i_external_format, i_samples);
    } catch (std::runtime_error const&) {
        return nullptr;
    }
}

RenderBuffer::RenderBuffer(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                           SizePixels const& i_allocation_size, KnownPixelFormat i_external_format,
                           unsigned long i_samples)
    : mp_device(std::move(ip_device)), m_format(i_external_format), m_samples(i_samples)
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
    if (m_format == KnownPixelFormat::None)
        throw std::invalid_argument("i_external_format cannot be None");
    // Resize checks the sizes again, but a bad size must throw here, before the GL object exists:
    // the destructor does not run for a constructor that throws, so Release would be skipped.
    CheckSizes(i_working_size, i_allocation_size);
    mp_renderBuffer = std::make_unique<GLRenderBuffer>();
    if (!Resize(i_working_size, i_allocation_size)) {
        // The destructor will not run after the throw below, so the context state has to be told
        // about the dying GL object here.
        Release();
        throw std::runtime_error("Failed to allocate RenderBuffer storage!");
    }
}

RenderBuffer::~RenderBuffer()
{
    Release();
}

void RenderBuffer::Release() noexcept
{
    if (!mp_renderBuffer)
        return;
    // The binding state is told first because it needs the GL name, which can no longer be read
    // once the wrapper is reset. The reset also makes a second call return early.
    mp_device->GetContextState()->RenderBufferBinding.ReleaseObject(mp_renderBuffer->GetRenderBuffer());
    mp_renderBuffer.reset();
}

bool RenderBuffer::Resize(SizePixels const& i_working_size, SizePixels const& i_allocation_size)
{
    CheckSizes(i_working_size, i_allocation_size);
    // Only the storage size decides on reallocation. With 1024x768 storage, going from a working
    // size of 800x600 to 640x480 skips the allocation and just records the new working size.
    if (i_allocation_size != mp_renderBuffer->GetSize()) {
        unsigned int const internalFormat = GetGLRenderBufferFormat(m_format);
        if (!mp_renderBuffer->Allocate(*mp_device->GetContextState(), i_allocation_size, internalFormat, m_samples)) {
            DefaultLog::Start(Log::Error)
                << "RenderBuffer allocation failed (Dim=SizePixels(" << i_allocation_size.GetWidth() << ";"
                << i_allocation_size.GetHeight() << "); InternalFormat=" << internalFormat << "; Samples=" << m_samples
                << std::endl;
            return false;
        }
    }
    m_workingSize = i_working_size;
    return true;
}

SizePixels RenderBuffer::GetAllocationSize() const
{
    // Asked of the GL object rather than kept in a second member, so there is no copy to update
    // after Resize.
    return mp_renderBuffer->GetSize();
}

void RenderBuffer::AttachToCurrentFrameBufferColor()
{
    AttachToCurrent(GL_COLOR_ATTACHMENT0, mp_renderBuffer->GetRenderBuffer());
}

void RenderBuffer::DetachFromCurrentFrameBufferColor()
{
    // Clears the attachment point whatever it holds; nothing checks that this buffer is the one
    // attached there.
    AttachToCurrent(GL_COLOR_ATTACHMENT0, 0);
}

void RenderBuffer::AttachToCurrentFrameBufferDepth()
{
    AttachToCurrent(GL_DEPTH_ATTACHMENT, mp_renderBuffer->GetRenderBuffer());
}

void RenderBuffer::DetachFromCurrentFrameBufferDepth()
{
    AttachToCurrent(GL_DEPTH_ATTACHMENT, 0);
}

void RenderBuffer::AttachToCurrentFrameBufferStencil()
{
    // Depth and stencil are separate attachment points, so a packed depth-stencil buffer serves
    // both only after both attach calls.
    AttachToCurrent(GL_STENCIL_ATTACHMENT, mp_renderBuffer->GetRenderBuffer());
}

void RenderBuffer::DetachFromCurrentFrameBufferStencil()
{
    AttachToCurrent(GL_STENCIL_ATTACHMENT, 0);
}

} // namespace vek
