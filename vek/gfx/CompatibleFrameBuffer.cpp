/*
 * Keeps a frame buffer that mirrors another one in size and formats, with its own colour texture
 * but, where possible, the other's depth and stencil buffers. MakeCompatibleWith does the work: it
 * shares or replaces attachments on the inner frame buffer, then resizes those owned here. The
 * remaining methods forward to that inner frame buffer, so what they report depends on the last
 * such call. Call it again when the model's size, formats or attachments change.
 */
#include "vek/gfx/CompatibleFrameBuffer.h"

#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/Texture2D.h"

#include <stdexcept>

namespace vek {

std::shared_ptr<CompatibleFrameBuffer> CompatibleFrameBuffer::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<CompatibleFrameBuffer>(std::move(ip_device));
}

CompatibleFrameBuffer::CompatibleFrameBuffer(std::shared_ptr<Device> ip_device)
    : mp_inner(FrameBuffer::Create(std::move(ip_device)))
{
}

CompatibleFrameBuffer::~CompatibleFrameBuffer() = default;

void CompatibleFrameBuffer::MakeCompatibleWith(std::shared_ptr<IFrameBuffer const> const& ip_framebuffer)
{
    // All three checks come before the first change, so a rejected model leaves the attachments as
    // they were.
    if (!ip_framebuffer)
        throw std::invalid_argument("ip_framebuffer cannot be null");
    if (ip_framebuffer->GetDevice() != GetDevice())
        throw std::invalid_argument("ip_framebuffer lives on a different Device!");
    if (!ip_framebuffer->IsUsable())
        throw std::logic_error("cannot make framebuffer compatible with non-usable framebuffer");

    auto const p_user = std::dynamic_pointer_cast<IUserFrameBuffer const>(ip_framebuffer);
    // Only a user frame buffer exposes attachments to take over. A multisampled one is not shared,
    // because GL requires matching sample counts across attachments and the colour texture made
    // here is single-sampled. A model with 4 samples therefore gets separate depth and stencil
    // buffers.
    bool const shares = p_user && p_user->GetNumberOfSamples() == 0;
    if (shares) {
        // From here on, depth written through this frame buffer lands in the model's buffer, and
        // depth already there takes part in the tests.
        mp_inner->SetDepthAttachment(p_user->GetDepthAttachment());
        mp_inner->SetStencilAttachment(p_user->GetStencilAttachment());
        // Dropping our own buffers also keeps the Resize calls at the end away from the model's
        // attachments.
        mp_ownDepth.reset();
        mp_ownStencil.reset();
    }

    SizePixels const working = ip_framebuffer->GetWorkingSize();
    SizePixels const allocation = ip_framebuffer->GetAllocationSize();
    KnownPixelFormat const color = ip_framebuffer->GetColorBufferFormat();
    KnownPixelFormat const depth = ip_framebuffer->GetDepthBufferFormat();
    KnownPixelFormat const stencil = ip_framebuffer->GetStencilBufferFormat();
    auto const p_device = GetDevice();
    auto const createRenderBuffer = [&](KnownPixelFormat i_format) {
        return i_format == KnownPixelFormat::None ? nullptr
                                                  : RenderBuffer::Create(p_device, working, allocation, i_format, 0);
    };

    // Colour is never shared, so comparing formats is enough: a texture of the right format is
    // kept and only resized below.
    if (color != mp_inner->GetColorBufferFormat()) {
        mp_ownColor =
            color == KnownPixelFormat::None ? nullptr : Texture2D::Create(p_device, working, allocation, color);
        mp_inner->SetColorAttachment(mp_ownColor);
    }
    // Unless shared just now, an attachment that is not our own still belongs to an earlier model: it may
    // have another size, or be another target's depth buffer.
    bool const foreignDepth = !shares && mp_inner->GetDepthAttachment() &&
                              mp_inner->GetDepthAttachment() != std::shared_ptr<IFrameBufferAttachment>(mp_ownDepth);
    // A matching format alone does not settle it. If the last model was shared and the new one is
    // multisampled with the same depth format, the old model's buffer is still attached, and
    // foreignDepth forces a buffer of our own.
    if (depth != mp_inner->GetDepthBufferFormat() || foreignDepth) {
        mp_ownDepth = createRenderBuffer(depth);
        mp_inner->SetDepthAttachment(mp_ownDepth);
    }
    bool const foreignStencil =
        !shares && mp_inner->GetStencilAttachment() &&
        mp_inner->GetStencilAttachment() != std::shared_ptr<IFrameBufferAttachment>(mp_ownStencil);
    if (stencil != mp_inner->GetStencilBufferFormat() || foreignStencil) {
        // Equal formats mean one packed depth-stencil buffer can serve both slots, so the depth
        // buffer is reused; depth must therefore be settled first. If both formats are None, this
        // is null too.
        mp_ownStencil = stencil == depth ? mp_ownDepth : createRenderBuffer(stencil);
        mp_inner->SetStencilAttachment(mp_ownStencil);
    }

    // Buffers kept from an earlier call may still have the old size. New ones were created with
    // the right size, and shared ones are skipped because their own pointers are null.
    if (mp_ownColor)
        mp_ownColor->Resize(working, allocation);
    if (mp_ownDepth)
        mp_ownDepth->Resize(working, allocation);
    // With a packed buffer this is the same object as mp_ownDepth, given the same dimensions a
    // second time.
    if (mp_ownStencil)
        mp_ownStencil->Resize(working, allocation);
}

std::shared_ptr<IFrameBufferAttachment> CompatibleFrameBuffer::GetColorAttachment() const
{
    return mp_inner->GetColorAttachment();
}
std::shared_ptr<IFrameBufferAttachment> CompatibleFrameBuffer::GetDepthAttachment() const
{
    return mp_inner->GetDepthAttachment();
}
std::shared_ptr<IFrameBufferAttachment> CompatibleFrameBuffer::GetStencilAttachment() const
{
    return mp_inner->GetStencilAttachment();
}
std::shared_ptr<Device> CompatibleFrameBuffer::GetDevice() const
{
    return mp_inner->GetDevice();
}
SizePixels CompatibleFrameBuffer::GetWorkingSize() const
{
    return mp_inner->GetWorkingSize();
}
SizePixels CompatibleFrameBuffer::GetAllocationSize() const
{
    return mp_inner->GetAllocationSize();
}
unsigned long CompatibleFrameBuffer::GetNumberOfSamples() const
{
    return mp_inner->GetNumberOfSamples();
}
KnownPixelFormat CompatibleFrameBuffer::GetColorBufferFormat() const
{
    return mp_inner->GetColorBufferFormat();
}
KnownPixelFormat CompatibleFrameBuffer::GetDepthBufferFormat() const
{
    return mp_inner->GetDepthBufferFormat();
}
KnownPixelFormat CompatibleFrameBuffer::GetStencilBufferFormat() const
{
    return mp_inner->GetStencilBufferFormat();
}
bool CompatibleFrameBuffer::HasColorBuffer() const
{
    return mp_inner->HasColorBuffer();
}
bool CompatibleFrameBuffer::HasDepthBuffer() const
{
    return mp_inner->HasDepthBuffer();
}
bool CompatibleFrameBuffer::HasStencilBuffer() const
{
    return mp_inner->HasStencilBuffer();
}
unsigned CompatibleFrameBuffer::GetName() const
{
    return mp_inner->GetName();
}
void CompatibleFrameBuffer::DiscardContents(bool i_color, bool i_depth, bool i_stencil)
{
    // After sharing, depth and stencil here are the model's buffers, so discarding them concerns
    // the model as well.
    mp_inner->DiscardContents(i_color, i_depth, i_stencil);
}
bool CompatibleFrameBuffer::SecondaryBuffersFitColorBuffer() const
{
    return mp_inner->SecondaryBuffersFitColorBuffer();
}

} // namespace vek
