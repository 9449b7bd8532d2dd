/*
 * Declares a frame buffer that holds an inner FrameBuffer along with its own attachments: a 2D
 * texture for colour, and render buffers for depth and stencil. MakeCompatibleWith is the call
 * that takes a model frame buffer; the other overrides report attachments, sizes and formats or
 * discard contents.
 */
#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IUserFrameBuffer.h"

#include <memory>

namespace vek {

class Device;
class FrameBuffer;
class RenderBuffer;
class Texture2D;

// An off-screen frame buffer that follows another one's formats and sizes, re-creating its own attachments
// only when a format changes. Its attachments are single-sampled whatever the model's sample count.
class VEKGFX_EXPORT CompatibleFrameBuffer final : public IUserFrameBuffer
{
public:
    static std::shared_ptr<CompatibleFrameBuffer> Create(std::shared_ptr<Device> ip_device);
    explicit CompatibleFrameBuffer(std::shared_ptr<Device> ip_device);
    ~CompatibleFrameBuffer() override;

    // The model is passed as a pointer to const, so it serves as a pattern to read from. Sizes and
    // formats queried before this call may no longer hold after it.
    void MakeCompatibleWith(std::shared_ptr<IFrameBuffer const> const& ip_framebuffer);

    std::shared_ptr<IFrameBufferAttachment> GetColorAttachment() const override;
    std::shared_ptr<IFrameBufferAttachment> GetDepthAttachment() const override;
    std::shared_ptr<IFrameBufferAttachment> GetStencilAttachment() const override;
    std::shared_ptr<Device> GetDevice() const override;
    SizePixels GetWorkingSize() const override;
    SizePixels GetAllocationSize() const override;
    unsigned long GetNumberOfSamples() const override;
    KnownPixelFormat GetColorBufferFormat() const override;
    KnownPixelFormat GetDepthBufferFormat() const override;
    KnownPixelFormat GetStencilBufferFormat() const override;
    bool HasColorBuffer() const override;
    bool HasDepthBuffer() const override;
    bool HasStencilBuffer() const override;
    unsigned GetName() const override;
    void DiscardContents(bool i_color, bool i_depth, bool i_stencil) override;
    bool SecondaryBuffersFitColorBuffer() const override;

private:
    std::shared_ptr<FrameBuffer> mp_inner;
    // Colour lives in a texture so that a later pass can sample it; depth and stencil are render
    // buffers, which OpenGL can render to but a shader cannot sample.
    std::shared_ptr<Texture2D> mp_ownColor;
    std::shared_ptr<RenderBuffer> mp_ownDepth;
    std::shared_ptr<RenderBuffer> mp_ownStencil;
};

} // namespace vek
