/*
 * Copies pixels between frame buffers and from a frame buffer into memory. Blits need equal sample
 * counts, a resolve goes from a multisampled source to a single-sampled target, and the read-backs
 * return padded rows, resolving colour first where needed. Each operation checks its preconditions
 * before touching GL state, then binds a frame buffer through a scoped state that restores the old
 * binding on return or exception. A separate check tells whether a user frame buffer's depth and
 * stencil match its colour buffer.
 */
#include "vek/gfx/IFrameBuffer.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IUserFrameBuffer.h"
#include "vek/gfx/Internal/GLErrors.h"
#include "vek/gfx/Internal/GLFrameBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/gl/ScopedState.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

namespace {

// Sizes and sample count must all agree; formats play no part.
bool Compatible(IFrameBufferAttachment const& i_one, IFrameBufferAttachment const& i_other)
{
    return i_one.GetWorkingSize() == i_other.GetWorkingSize() &&
           i_one.GetAllocationSize() == i_other.GetAllocationSize() &&
           i_one.GetNumberOfSamples() == i_other.GetNumberOfSamples();
}

// Reads the bound frame buffer's lower-left i_size; rows padded to GL's default pack alignment of 4.
std::shared_ptr<MemoryImageSource<unsigned char[]>> ReadBack(SizePixels const& i_size, KnownPixelFormat i_format)
{
    GLPixelTransfer const transfer = GetGLReadBackFormat(i_format);
    // Rounds the row up to a multiple of 4: 5 pixels of 3 bytes are 15 bytes, and (15 + 3) / 4 * 4
    // = 16. A smaller stride would let glReadPixels write past the end of the array.
    std::size_t const stride = (i_size.GetWidth() * GetBytesPerPixel(i_format) + 3) / 4 * 4;
    std::size_t const bytes = stride * i_size.GetHeight();
    std::unique_ptr<unsigned char[]> p_pixels(new unsigned char[bytes]);
    GLFunctions const& gl = GetCurrentGLFunctions();
    // Clears older errors first, so that the check after the read reports this read alone.
    DrainPendingGLErrors("IFrameBuffer read-back");
    gl.glReadPixels(0, 0, static_cast<GLsizei>(i_size.GetWidth()), static_cast<GLsizei>(i_size.GetHeight()),
                    transfer.format, transfer.type, p_pixels.get());
    // A failed read gives null instead of an exception, and callers pass that on; the pixel array
    // is freed here.
    if (gl.glGetError() != GL_NO_ERROR)
        return nullptr;
    return std::make_shared<MemoryImageSource<unsigned char[]>>(i_size, true, i_format, std::move(p_pixels), bytes,
                                                                stride);
}

} // namespace

bool IUserFrameBuffer::SecondaryBuffersFitColorBuffer() const
{
    // Colour is the reference and must exist; depth and stencil may be missing, but when present
    // each must match it.
    auto const p_color = GetColorAttachment();
    if (!p_color)
        return false;
    auto const p_depth = GetDepthAttachment();
    if (p_depth && !Compatible(*p_depth, *p_color))
        return false;
    auto const p_stencil = GetStencilAttachment();
    return !p_stencil || Compatible(*p_stencil, *p_color);
}

bool IFrameBuffer::CanBlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from,
                               Flags<FrameBufferBlitMask> i_mask) const
{
    if (!GLFrameBufferBlit::IsAvailable() || i_mask == Flags<FrameBufferBlitMask>() || !ip_from)
        return false;
    if (!IsUsable() || !ip_from->IsUsable())
        return false;
    // Equal counts only; going from multisampled to single-sampled is the job of ResolveFrom.
    if (GetNumberOfSamples() != ip_from->GetNumberOfSamples())
        return false;
    // A format matters only if the mask asks for that buffer and this target has one. A depth bit
    // on a target without depth is no obstacle, for instance.
    if ((i_mask & FrameBufferBlitMask::Color) == FrameBufferBlitMask::Color && HasColorBuffer() &&
        GetColorBufferFormat() != ip_from->GetColorBufferFormat())
        return false;
    if ((i_mask & FrameBufferBlitMask::Depth) == FrameBufferBlitMask::Depth && HasDepthBuffer() &&
        GetDepthBufferFormat() != ip_from->GetDepthBufferFormat())
        return false;
    if ((i_mask & FrameBufferBlitMask::Stencil) == FrameBufferBlitMask::Stencil && HasStencilBuffer() &&
        GetStencilBufferFormat() != ip_from->GetStencilBufferFormat())
        return false;
    // The blit covers the target's working size, so the source must be at least that large: 800 x
    // 600 can be filled from 1024 x 768, but not the reverse.
    return GetWorkingSize().FitsWithin(ip_from->GetWorkingSize());
}

void IFrameBuffer::BlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from, Flags<FrameBufferBlitMask> i_mask)
{
    if (!CanBlitFrom(ip_from, i_mask))
        throw std::invalid_argument("Blit not possible");
    ContextState& state = *GetDevice()->GetContextState();
    auto const binding = state::CreateScopedState(state.FrameBufferBinding, GetName());
    // The scissor test also clips blits: make GL's the one the state stack holds.
    state.ScissorTest.Commit();
    GLFrameBufferBlit::Blit(ip_from->GetName(), GetName(), GetWorkingSize(), i_mask);
}

void IFrameBuffer::BlitFrom(std::shared_ptr<IFrameBuffer const> const& ip_from, Flags<FrameBufferBlitMask> i_mask,
                            RectPixels const& i_region)
{
    // Checked ahead of the region, so an impossible blit throws even when the region turns out
    // empty.
    if (!CanBlitFrom(ip_from, i_mask))
        throw std::invalid_argument("Blit not possible");
    SizePixels const size = GetWorkingSize();
    // Cuts the region to the target. With a target width of 100, x = -10 and width 50 give left =
    // 0 and right = 40. Using left and bottom as lower limits for right and top keeps the
    // differences from going negative before they become unsigned sizes.
    long const left = std::clamp<long>(i_region.GetOriginX(), 0, long(size.GetWidth()));
    long const bottom = std::clamp<long>(i_region.GetOriginY(), 0, long(size.GetHeight()));
    long const right = std::clamp<long>(i_region.GetOriginX() + long(i_region.GetWidth()), left, long(size.GetWidth()));
    long const top =
        std::clamp<long>(i_region.GetOriginY() + long(i_region.GetHeight()), bottom, long(size.GetHeight()));
    if (right == left || top == bottom)
        return;
    ContextState& state = *GetDevice()->GetContextState();
    auto const binding = state::CreateScopedState(state.FrameBufferBinding, GetName());
    // Off, unlike in the full blit: the region alone decides what is copied, and a scissor
    // rectangle set by the caller would cut it further.
    auto const scissor = state::CreateScopedState(state.ScissorTest, false);
    GLFrameBufferBlit::Blit(ip_from->GetName(), GetName(),
                            RectPixels(int(left), int(bottom), std::size_t(right - left), std::size_t(top - bottom)),
                            i_mask);
}

void IFrameBuffer::ResolveFrom(std::shared_ptr<IFrameBuffer const> const& ip_from)
{
    // Faults of the source alone throw std::invalid_argument; faults of this target, or a size
    // mismatch between the two, throw std::domain_error.
    if (!ip_from)
        throw std::invalid_argument("ip_from cannot be a null pointer");
    if (!ip_from->IsUsable())
        throw std::invalid_argument("ip_from must be a usable (complete) framebuffer");
    if (ip_from->GetNumberOfSamples() == 0)
        throw std::invalid_argument("ip_from must be multisampled");
    if (!IsUsable())
        throw std::domain_error("cannot resolve to a non-usable (incomplete) framebuffer");
    if (GetNumberOfSamples() != 0)
        throw std::domain_error("cannot resolve to a multisampled framebuffer");
    // The resolve copies the whole allocation, not just the working area, so these sizes have to
    // be equal.
    if (ip_from->GetAllocationSize() != GetAllocationSize())
        throw std::domain_error("ip_from must have the same allocation size as this framebuffer");
    ContextState& state = *GetDevice()->GetContextState();
    auto const binding = state::CreateScopedState(state.FrameBufferBinding, GetName());
    // The scissor test clips a resolve too, so GL must have the state stack's value before the
    // call.
    state.ScissorTest.Commit();
    GLFrameBufferResolve::Resolve(ip_from->GetName(), GetName(), GetAllocationSize());
}

std::shared_ptr<MemoryImageSource<unsigned char[]>> IFrameBuffer::GetColorBufferCopy() const
{
    if (!IsUsable())
        throw std::domain_error("cannot copy color buffer from a non-usable (incomplete) framebuffer");
    // Declared before the binding below, so the temporary frame buffer is destroyed only after the
    // old binding is back.
    std::shared_ptr<FrameBuffer> p_resolved;
    // glReadPixels cannot read a multisampled frame buffer, so the colour is first resolved into a
    // temporary single-sampled one.
    if (GetNumberOfSamples() != 0) {
        p_resolved = FrameBuffer::Create(GetDevice());
        // The allocation size is passed for both sizes because ResolveFrom compares and copies
        // allocations.
        auto p_color =
            RenderBuffer::Create(GetDevice(), GetAllocationSize(), GetAllocationSize(), GetColorBufferFormat(), 0);
        if (!p_color)
            return nullptr;
        p_resolved->SetColorAttachment(p_color);
        // shared_from_this requires that this object is already owned by a shared_ptr.
        p_resolved->ResolveFrom(shared_from_this());
    }
    ContextState& state = *GetDevice()->GetContextState();
    auto const binding =
        state::CreateScopedState(state.FrameBufferBinding, p_resolved ? p_resolved->GetName() : GetName());
    // Only the working area is returned, even when the resolve copied a larger allocation.
    return ReadBack(GetWorkingSize(), GetColorBufferFormat());
}

std::shared_ptr<MemoryImageSource<unsigned char[]>> IFrameBuffer::GetDepthBufferCopy() const
{
    if (!HasDepthBuffer())
        throw std::logic_error("no depth buffer attached");
    if (!IsUsable())
        throw std::domain_error("cannot copy depth buffer from a non-usable (incomplete) framebuffer");
    // Depth has no resolve step here, so multisampled buffers are refused, whereas the colour copy
    // accepts them.
    if (GetNumberOfSamples() != 0)
        throw std::domain_error("cannot copy depth buffer from a multisampled framebuffer");
    ContextState& state = *GetDevice()->GetContextState();
    auto const binding = state::CreateScopedState(state.FrameBufferBinding, GetName());
    return ReadBack(GetWorkingSize(), GetDepthBufferFormat());
}

} // namespace vek
