#pragma once

#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/IFrameBufferAttachment.h"

#include <memory>

namespace vek {

// A frame buffer assembled by the engine from attachments; each may be empty.
class VEKGFX_EXPORT IUserFrameBuffer : public IFrameBuffer
{
public:
    virtual std::shared_ptr<IFrameBufferAttachment> GetColorAttachment() const = 0;
    virtual std::shared_ptr<IFrameBufferAttachment> GetDepthAttachment() const = 0;
    virtual std::shared_ptr<IFrameBufferAttachment> GetStencilAttachment() const = 0;

    // False without a colour attachment; otherwise depth and stencil must match its sizes and sample count.
    bool SecondaryBuffersFitColorBuffer() const override;
};

} // namespace vek
