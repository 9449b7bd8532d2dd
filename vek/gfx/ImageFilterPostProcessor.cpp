/*
 * Runs a sequence of image filters from a source to an output by alternating between two slots,
 * each a frame buffer with its colour texture. Process puts source and output into the slots where
 * they qualify and working buffers into the rest, then brings the source image into slot 0 if it
 * isn't there yet. Working buffers are kept from one call to the next and belong to the current
 * render context, so a context change releases them.
 */
#include "vek/gfx/ImageFilterPostProcessor.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IUserFrameBuffer.h"
#include "vek/gfx/ImageFilter.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

ImageFilterPostProcessor::ImageFilterPostProcessor() : m_textureCopier(nullptr) {}

ImageFilterPostProcessor::~ImageFilterPostProcessor()
{
    try {
        // Takes the context away from the filters too, even those that other owners still hold.
        SetRenderContext(nullptr);
    } catch (...) {
        // A destructor lets nothing out; what could not be purged goes with its owners.
    }
}

void ImageFilterPostProcessor::SetRenderContext(std::shared_ptr<RenderContext> ip_context)
{
    if (ip_context == mp_context)
        return;
    for (std::shared_ptr<ImageFilter> const& p_filter : m_filters)
        p_filter->SetRenderContext(ip_context);
    m_textureCopier.SetRenderContext(ip_context);
    // Must come before the assignment: it makes the old context current through mp_context, and
    // with a null new context it would return without releasing anything.
    PurgeResources();
    mp_context = std::move(ip_context);
}

void ImageFilterPostProcessor::Append(std::shared_ptr<ImageFilter> ip_filter)
{
    if (!ip_filter)
        throw std::invalid_argument("ip_filter cannot be null");
    if (std::find(m_filters.begin(), m_filters.end(), ip_filter) != m_filters.end())
        throw std::logic_error("ip_filter is already present in the sequence");
    // The filter gets the current context, possibly null, when it joins; later changes reach it
    // through SetRenderContext.
    ip_filter->SetRenderContext(mp_context);
    m_filters.push_back(std::move(ip_filter));
}

void ImageFilterPostProcessor::Remove(std::shared_ptr<ImageFilter> const& ip_filter)
{
    if (!ip_filter)
        throw std::invalid_argument("ip_filter cannot be null");
    m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), ip_filter), m_filters.end());
}

// A null target counts as one without a colour texture, so two or more filters then ask for
// redirection.
bool ImageFilterPostProcessor::ShouldRedirectRendering(std::shared_ptr<IFrameBuffer> const& ip_target) const
{
    if (m_filters.empty())
        return false;
    if (m_filters.size() == 1)
        return true;
    return !GetColorTextureFromFramebuffer(ip_target);
}

void ImageFilterPostProcessor::Process(std::shared_ptr<IFrameBuffer> ip_source, std::shared_ptr<IFrameBuffer> ip_output)
{
    if (!ip_source || !ip_source->IsUsable())
        throw std::invalid_argument("ip_source cannot be null");
    if (!ip_output || !ip_output->IsUsable())
        throw std::invalid_argument("ip_output cannot be null");
    if (ip_source->GetWorkingSize() != ip_output->GetWorkingSize())
        throw std::logic_error("ip_source must have same working size as ip_output");
    if (!mp_context)
        throw std::domain_error("ImageFilterPostProcessor needs a RenderContext");
    std::shared_ptr<Device> const p_device = mp_context->GetDevice();
    if (ip_source->GetDevice() != p_device)
        throw std::domain_error("ip_source lives on a different device");
    if (ip_output->GetDevice() != p_device)
        throw std::domain_error("ip_output lives on a different device");

    // Covers the copy into slot 0 as well as the filters, so the scoped object has to live until
    // the end of the method.
    auto const depthTest = state::CreateScopedState(p_device->GetContextState()->DepthTest, false);
    std::size_t const count = m_filters.size();
    if (count == 0)
        throw std::domain_error("ImageFilterPostProcessor has no filters: can't process");

    std::shared_ptr<ITexture2D> const p_sourceTexture = GetColorTextureFromFramebuffer(ip_source);
    std::shared_ptr<ITexture2D> const p_outputTexture = GetColorTextureFromFramebuffer(ip_output);
    bool const outputCompatible = p_sourceTexture && p_outputTexture &&
                                  p_sourceTexture->GetFormat() == p_outputTexture->GetFormat() &&
                                  p_sourceTexture->GetAllocationSize() == p_outputTexture->GetAllocationSize();

    std::shared_ptr<IFrameBuffer> slotFrameBuffers[2];
    std::shared_ptr<ITexture2D> slotTextures[2];
    // A source with a colour texture is used directly, without a copy. With three or more filters
    // its contents are overwritten, because filter 1 writes slot 0. If source and output are the
    // same object, slot 0 stays free, or a single filter would read the buffer it writes.
    if (ip_source != ip_output && p_sourceTexture) {
        slotFrameBuffers[0] = ip_source;
        slotTextures[0] = p_sourceTexture;
    }
    // With an odd count the last filter reads slot 0, so the output can serve as slot 1. With two
    // filters the last one reads slot 1 and would read its own target. A single filter never reads
    // slot 1, so there the output needs no texture or matching format.
    if (count == 1 || (count % 2 == 1 && outputCompatible)) {
        slotFrameBuffers[1] = ip_output;
        slotTextures[1] = p_outputTexture;
    }
    std::size_t const emptySlots = (slotFrameBuffers[0] ? 0 : 1) + (slotFrameBuffers[1] ? 0 : 1);
    // Called even when no slot is empty, since it also releases the working buffers that this run
    // doesn't need.
    PrepareWorkingBuffers(emptySlots, ip_source->GetWorkingSize(), ip_source->GetAllocationSize(),
                          ip_source->GetColorBufferFormat());
    std::shared_ptr<FrameBuffer> const workingFrameBuffers[2] = {mp_workingFrameBuffer0, mp_workingFrameBuffer1};
    std::shared_ptr<Texture2D> const workingTextures[2] = {mp_workingTexture0, mp_workingTexture1};
    std::size_t nextWorking = 0;
    for (std::size_t slot = 0; slot < 2; ++slot) {
        if (slotFrameBuffers[slot])
            continue;
        slotFrameBuffers[slot] = workingFrameBuffers[nextWorking];
        slotTextures[slot] = workingTextures[nextWorking];
        ++nextWorking;
    }

    // Slot 0 is a working buffer here and needs the source image. A multisampled source is
    // resolved, which requires equal allocation sizes; the working buffers got theirs from the
    // source.
    if (slotTextures[0] != p_sourceTexture) {
        std::shared_ptr<IFrameBuffer> const& p_slot = slotFrameBuffers[0];
        if (ip_source->GetNumberOfSamples() != 0) {
            p_slot->ResolveFrom(ip_source);
        } else if (p_slot->CanBlitFrom(ip_source, FrameBufferBlitMask::Color)) {
            p_slot->BlitFrom(ip_source, FrameBufferBlitMask::Color);
        } else if (p_sourceTexture) {
            // The copier is given only a texture, so the slot is made the current frame buffer
            // around the call.
            auto const target = state::CreateScopedState(p_device->FrameBuffers, p_slot);
            m_textureCopier.Copy(p_sourceTexture);
        } else {
            // Empty slots are filled in order, so when slot 0 was empty its texture is working
            // texture 0.
            workingTextures[0]->CopyFromFramebuffer(ip_source);
        }
    }

    // With three filters the image goes from slot 0 to slot 1, back to slot 0, then to the output.
    // The last filter writes ip_output even when slot 1 is a working buffer.
    for (std::size_t i = 0; i < count; ++i)
        m_filters[i]->Run(slotTextures[i % 2], i == count - 1 ? ip_output : slotFrameBuffers[(i + 1) % 2]);
}

void ImageFilterPostProcessor::PurgeResources()
{
    // Working buffers are created only under a context, so without one there is nothing to
    // release.
    if (!mp_context)
        return;
    ScopedContextUser const user(mp_context->GetDevice()->GetContext());
    mp_workingFrameBuffer0.reset();
    mp_workingTexture0.reset();
    mp_workingFrameBuffer1.reset();
    mp_workingTexture1.reset();
}

// Returns null for a frame buffer that isn't a user frame buffer, for a missing colour attachment
// and for an attachment that isn't a 2D texture, such as a render buffer.
std::shared_ptr<ITexture2D>
ImageFilterPostProcessor::GetColorTextureFromFramebuffer(std::shared_ptr<IFrameBuffer> const& ip_frame_buffer)
{
    auto const p_user = std::dynamic_pointer_cast<IUserFrameBuffer>(ip_frame_buffer);
    if (!p_user)
        return nullptr;
    return std::dynamic_pointer_cast<ITexture2D>(p_user->GetColorAttachment());
}

// Keeps the first i_count working pairs ready and drops the others; with i_count 1, pair 0 is
// prepared and pair 1 released.
void ImageFilterPostProcessor::PrepareWorkingBuffers(std::size_t i_count, SizePixels i_working_size,
                                                     SizePixels i_allocation_size, KnownPixelFormat i_format)
{
    std::shared_ptr<FrameBuffer>* const frameBuffers[2] = {&mp_workingFrameBuffer0, &mp_workingFrameBuffer1};
    std::shared_ptr<Texture2D>* const textures[2] = {&mp_workingTexture0, &mp_workingTexture1};
    for (std::size_t j = 0; j < 2; ++j) {
        std::shared_ptr<FrameBuffer>& p_frameBuffer = *frameBuffers[j];
        std::shared_ptr<Texture2D>& p_texture = *textures[j];
        if (j >= i_count) {
            p_frameBuffer.reset();
            p_texture.reset();
            continue;
        }
        if (!mp_context)
            throw std::domain_error("ImageFilterPostProcessor needs a RenderContext");
        if (!p_frameBuffer)
            p_frameBuffer = FrameBuffer::Create(mp_context->GetDevice());
        // A texture of the right format is resized and keeps its attachment; a different format
        // needs a new texture, which must then be attached in place of the old one.
        if (p_texture && p_texture->GetFormat() == i_format) {
            if (!p_texture->Resize(i_working_size, i_allocation_size))
                throw std::runtime_error("working texture could not be resized");
        } else {
            p_texture = Texture2D::Create(mp_context->GetDevice(), i_working_size, i_allocation_size, i_format);
            p_frameBuffer->SetColorAttachment(p_texture);
        }
    }
}

} // namespace vek
