/*
 * Offers two kinds of render target behind related interfaces: one whose attachments can be
 * exchanged at run time, and one that only describes what the window system made. The first owns a
 * GL frame buffer object and shares ownership of its attachments, and its queries follow whatever
 * is attached at that moment. The second owns no GL object; its formats and sample count are fixed
 * at construction and only its size can change. Both keep their device alive.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IUserFrameBuffer.h"

#include <memory>

namespace vek {

class Device;
class GLFrameBuffer;

// An off-screen frame buffer assembled from attachments its user sets. Its sizes, sample count and colour
// format are those of its colour attachment.
class VEKGFX_EXPORT FrameBuffer final : public IUserFrameBuffer
{
public:
    static std::shared_ptr<FrameBuffer> Create(std::shared_ptr<Device> ip_device);
    // Throws std::invalid_argument for a null device.
    explicit FrameBuffer(std::shared_ptr<Device> ip_device);
    // Defined in the .cpp, because destroying mp_frameBuffer needs the complete GLFrameBuffer
    // type.
    ~FrameBuffer() override;

    // An empty pointer removes the attachment; setting the current one again does nothing.
    void SetColorAttachment(std::shared_ptr<IFrameBufferAttachment> ip_render_buffer);
    // The setters throw std::invalid_argument, and keep the current attachment, when the new one
    // belongs to another device or its format does not suit the point.
    void SetDepthAttachment(std::shared_ptr<IFrameBufferAttachment> ip_depth_buffer);
    void SetStencilAttachment(std::shared_ptr<IFrameBufferAttachment> ip_stencil_attachment);

    // Empty when nothing is attached, as for the depth and stencil getters.
    std::shared_ptr<IFrameBufferAttachment> GetColorAttachment() const override { return mp_color; }
    std::shared_ptr<IFrameBufferAttachment> GetDepthAttachment() const override { return mp_depth; }
    std::shared_ptr<IFrameBufferAttachment> GetStencilAttachment() const override { return mp_stencil; }

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    SizePixels GetWorkingSize() const override;
    SizePixels GetAllocationSize() const override;
    unsigned long GetNumberOfSamples() const override;
    KnownPixelFormat GetColorBufferFormat() const override;
    KnownPixelFormat GetDepthBufferFormat() const override;
    KnownPixelFormat GetStencilBufferFormat() const override;
    bool HasColorBuffer() const override { return mp_color != nullptr; }
    bool HasDepthBuffer() const override { return mp_depth != nullptr; }
    bool HasStencilBuffer() const override { return mp_stencil != nullptr; }
    unsigned GetName() const override;
    // Has an effect on OpenGL ES only; on desktop it does nothing.
    void DiscardContents(bool i_color, bool i_depth, bool i_stencil) override;

private:
    // Declared first and so released last, after the GL object and the attachments.
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<GLFrameBuffer> mp_frameBuffer;
    // Shared with the user: an attachment lives at least as long as it is set here.
    std::shared_ptr<IFrameBufferAttachment> mp_color;
    std::shared_ptr<IFrameBufferAttachment> mp_depth;
    std::shared_ptr<IFrameBufferAttachment> mp_stencil;
};

// The window system's frame buffer (GL name 0), as the window system described it.
class VEKGFX_EXPORT DefaultFrameBuffer final : public IFrameBuffer
{
public:
    // Depth and stencil may be None, meaning the buffer is absent. A null device or an unsuitable
    // format throws std::invalid_argument.
    static std::shared_ptr<DefaultFrameBuffer> Create(std::shared_ptr<Device> ip_device, KnownPixelFormat i_color,
                                                      KnownPixelFormat i_depth, KnownPixelFormat i_stencil,
                                                      SizePixels const& i_size, unsigned long i_samples);
    DefaultFrameBuffer(std::shared_ptr<Device> ip_device, KnownPixelFormat i_color, KnownPixelFormat i_depth,
                       KnownPixelFormat i_stencil, SizePixels const& i_size, unsigned long i_samples);

    // After the window was resized; no checks, no GL call.
    void SetWorkingSize(SizePixels const& i_size) { m_size = i_size; }

    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    SizePixels GetWorkingSize() const override { return m_size; }
    SizePixels GetAllocationSize() const override { return m_size; }
    unsigned long GetNumberOfSamples() const override { return m_samples; }
    KnownPixelFormat GetColorBufferFormat() const override { return m_color; }
    KnownPixelFormat GetDepthBufferFormat() const override { return m_depth; }
    KnownPixelFormat GetStencilBufferFormat() const override { return m_stencil; }
    bool HasColorBuffer() const override { return true; }
    bool HasDepthBuffer() const override { return m_depth != KnownPixelFormat::None; }
    bool HasStencilBuffer() const override { return m_stencil != KnownPixelFormat::None; }
    unsigned GetName() const override { return 0; }
    void DiscardContents(bool i_color, bool i_depth, bool i_stencil) override;
    // There is one size for the colour, depth and stencil buffers, so they cannot differ.
    bool SecondaryBuffersFitColorBuffer() const override { return true; }

private:
    std::shared_ptr<Device> mp_device;
    KnownPixelFormat m_color;
    KnownPixelFormat m_depth;
    KnownPixelFormat m_stencil;
    // The only member that changes after construction, through SetWorkingSize.
    SizePixels m_size;
    unsigned long m_samples;
};

} // namespace vek
