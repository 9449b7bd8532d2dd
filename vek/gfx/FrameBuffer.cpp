/*
 * Manages the three attachments of an off-screen frame buffer and describes the window system's
 * own. Each setter hands its stored pointer and a constant AttachmentPoint to SetAttachment, which
 * checks the new attachment, binds the frame buffer and swaps old for new. The size, sample count
 * and format queries then answer from those pointers, or from stored values for the default frame
 * buffer. Both classes discard through one helper, differing in the GL name and attachment names
 * they pass. Binding goes through the FrameBufferBinding state of the device's context.
 */
#include "vek/gfx/FrameBuffer.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <stdexcept>
#include <vector>

namespace vek {

namespace {

using AttachmentCall = void (IFrameBufferAttachment::*)();

// What tells one attachment point from another, so that SetAttachment can serve colour, depth and
// stencil alike. The messages name the parameter of the public setter, which is what its caller
// knows.
struct AttachmentPoint
{
    char const* otherDevice;
    char const* notRenderable;
    bool (*renderable)(KnownPixelFormat);
    // Neither call takes a frame buffer, so the right one has to be bound first.
    AttachmentCall attach;
    AttachmentCall detach;
};

AttachmentPoint const c_color{"ip_render_buffer is tied to a different device",
                              "ip_render_buffer's format is not color-renderable", IsColorRenderable,
                              &IFrameBufferAttachment::AttachToCurrentFrameBufferColor,
                              &IFrameBufferAttachment::DetachFromCurrentFrameBufferColor};
AttachmentPoint const c_depth{"ip_depth_buffer is tied to a different device",
                              "ip_depth_buffer's format is not depth-renderable", IsDepthRenderable,
                              &IFrameBufferAttachment::AttachToCurrentFrameBufferDepth,
                              &IFrameBufferAttachment::DetachFromCurrentFrameBufferDepth};
AttachmentPoint const c_stencil{"ip_stencil_attachment is tied to a different device",
                                "ip_stencil_attachment's format is not stencil-renderable", IsStencilRenderable,
                                &IFrameBufferAttachment::AttachToCurrentFrameBufferStencil,
                                &IFrameBufferAttachment::DetachFromCurrentFrameBufferStencil};

// Tells OpenGL ES that the listed contents need not be kept. The version test must stay ahead of
// the call, because esDiscardFramebuffer is null on desktop.
void Discard(Device& io_device, unsigned i_frameBuffer, std::vector<GLenum> const& i_attachments)
{
    // An empty list leaves here too, before a binding is made for nothing.
    if (!io_device.GetContext().GetVersion().IsGLES() || i_attachments.empty())
        return;
    auto const binding = state::CreateScopedState(io_device.GetContextState()->FrameBufferBinding, i_frameBuffer);
    GetCurrentGLFunctions().esDiscardFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(i_attachments.size()),
                                                 i_attachments.data());
}

// Builds the list in the order colour, depth, stencil. Flags true, false, true give the colour and
// stencil names, two entries.
std::vector<GLenum> Selected(bool i_color, bool i_depth, bool i_stencil, GLenum i_colorName, GLenum i_depthName,
                             GLenum i_stencilName)
{
    std::vector<GLenum> list;
    if (i_color)
        list.push_back(i_colorName);
    if (i_depth)
        list.push_back(i_depthName);
    if (i_stencil)
        list.push_back(i_stencilName);
    return list;
}

} // namespace

std::shared_ptr<FrameBuffer> FrameBuffer::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<FrameBuffer>(std::move(ip_device));
}

FrameBuffer::FrameBuffer(std::shared_ptr<Device> ip_device) : mp_device(std::move(ip_device))
{
    // The parameter has been moved from, so the member is tested. The other methods rely on this
    // check and dereference mp_device without one of their own.
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
    mp_frameBuffer = std::make_unique<GLFrameBuffer>();
}

FrameBuffer::~FrameBuffer()
{
    // Members are destroyed after this body, so the GL name can still be read here and the binding
    // state hears of it before mp_frameBuffer goes.
    mp_device->GetContextState()->FrameBufferBinding.ReleaseObject(mp_frameBuffer->GetFramebuffer());
}

namespace {

// Replaces one attachment and records it in io_current. Both checks come before the binding and
// the detach, so a rejected attachment leaves the old one in place.
void SetAttachment(Device& io_device, unsigned i_frameBuffer, std::shared_ptr<IFrameBufferAttachment>& io_current,
                   std::shared_ptr<IFrameBufferAttachment> ip_new, AttachmentPoint const& i_point)
{
    // Also covers removing an attachment from a point that is already empty.
    if (ip_new == io_current)
        return;
    if (ip_new) {
        if (ip_new->GetDevice().get() != &io_device)
            throw std::invalid_argument(i_point.otherDevice);
        if (!i_point.renderable(ip_new->GetFormat()))
            throw std::invalid_argument(i_point.notRenderable);
    }
    // Held in a local until the function ends, so that the detach and attach below reach
    // i_frameBuffer and not whatever the caller had bound.
    auto const binding = state::CreateScopedState(io_device.GetContextState()->FrameBufferBinding, i_frameBuffer);
    // A first attachment skips the detach, and a removal skips the attach.
    if (io_current)
        ((*io_current).*i_point.detach)();
    if (ip_new)
        ((*ip_new).*i_point.attach)();
    // Stored last, since the detach above still needs the old object.
    io_current = std::move(ip_new);
}

} // namespace

void FrameBuffer::SetColorAttachment(std::shared_ptr<IFrameBufferAttachment> ip_render_buffer)
{
    SetAttachment(*mp_device, GetName(), mp_color, std::move(ip_render_buffer), c_color);
}

void FrameBuffer::SetDepthAttachment(std::shared_ptr<IFrameBufferAttachment> ip_depth_buffer)
{
    SetAttachment(*mp_device, GetName(), mp_depth, std::move(ip_depth_buffer), c_depth);
}

void FrameBuffer::SetStencilAttachment(std::shared_ptr<IFrameBufferAttachment> ip_stencil_attachment)
{
    SetAttachment(*mp_device, GetName(), mp_stencil, std::move(ip_stencil_attachment), c_stencil);
}

// With a depth attachment but no colour attachment the size is still empty.
SizePixels FrameBuffer::GetWorkingSize() const
{
    return mp_color ? mp_color->GetWorkingSize() : SizePixels();
}

SizePixels FrameBuffer::GetAllocationSize() const
{
    return mp_color ? mp_color->GetAllocationSize() : SizePixels();
}

unsigned long FrameBuffer::GetNumberOfSamples() const
{
    return mp_color ? mp_color->GetNumberOfSamples() : 0;
}

KnownPixelFormat FrameBuffer::GetColorBufferFormat() const
{
    return mp_color ? mp_color->GetFormat() : KnownPixelFormat::None;
}

KnownPixelFormat FrameBuffer::GetDepthBufferFormat() const
{
    return mp_depth ? mp_depth->GetFormat() : KnownPixelFormat::None;
}

KnownPixelFormat FrameBuffer::GetStencilBufferFormat() const
{
    return mp_stencil ? mp_stencil->GetFormat() : KnownPixelFormat::None;
}

unsigned FrameBuffer::GetName() const
{
    return mp_frameBuffer->GetFramebuffer();
}

void FrameBuffer::DiscardContents(bool i_color, bool i_depth, bool i_stencil)
{
    // The names follow the flags alone; whether an attachment is set is not looked at.
    Discard(*mp_device, GetName(),
            Selected(i_color, i_depth, i_stencil, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT));
}

std::shared_ptr<DefaultFrameBuffer> DefaultFrameBuffer::Create(std::shared_ptr<Device> ip_device,
                                                               KnownPixelFormat i_color, KnownPixelFormat i_depth,
                                                               KnownPixelFormat i_stencil, SizePixels const& i_size,
                                                               unsigned long i_samples)
{
    return std::make_shared<DefaultFrameBuffer>(std::move(ip_device), i_color, i_depth, i_stencil, i_size, i_samples);
}

DefaultFrameBuffer::DefaultFrameBuffer(std::shared_ptr<Device> ip_device, KnownPixelFormat i_color,
                                       KnownPixelFormat i_depth, KnownPixelFormat i_stencil, SizePixels const& i_size,
                                       unsigned long i_samples)
    : mp_device(std::move(ip_device)), m_color(i_color), m_depth(i_depth), m_stencil(i_stencil), m_size(i_size),
      m_samples(i_samples)
{
    if (!mp_device)
        throw std::invalid_argument("ip_device cannot be null");
    // Colour gets no exemption for None, unlike depth and stencil below; HasColorBuffer answers
    // true without a test.
    if (!IsColorRenderable(m_color))
        throw std::invalid_argument("invalid external color buffer format");
    if (m_depth != KnownPixelFormat::None && !IsDepthRenderable(m_depth))
        throw std::invalid_argument("invalid external depth buffer format");
    if (m_stencil != KnownPixelFormat::None && !IsStencilRenderable(m_stencil))
        throw std::invalid_argument("invalid external stencil buffer format");
}

void DefaultFrameBuffer::DiscardContents(bool i_color, bool i_depth, bool i_stencil)
{
    // Name 0 takes GL_COLOR, GL_DEPTH and GL_STENCIL, while the names ending in ATTACHMENT belong
    // to frame buffer objects.
    Discard(*mp_device, 0, Selected(i_color, i_depth, i_stencil, GL_COLOR, GL_DEPTH, GL_STENCIL));
}

} // namespace vek
